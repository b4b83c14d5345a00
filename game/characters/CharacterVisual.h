#pragma once

#include <vector>

#include "engine/render/Vec2f.h"

class Character;

// The on-screen side of a character: where the last step left it, for the
// frames between steps, and whether the local player has it selected. Nothing
// here feeds back into the simulation.
class CharacterVisual
{
public:
    CharacterVisual();
    ~CharacterVisual();
    CharacterVisual(const CharacterVisual&) = delete;
    CharacterVisual& operator=(const CharacterVisual&) = delete;

    void SetOwner(Character* owner) { mOwner = owner; }
    Character* GetOwner() const { return mOwner; }

    // Selects or deselects the owner; only a change touches the list of
    // selected characters.
    void SetVisible(bool selected);
    void Show(bool selected) { SetVisible(selected); }
    bool IsVisible() const { return mSelected; }

    // The position at the last step and the velocity (per ms) that carries it
    // to the current logical position within one step.
    VX::Vec2f mStepPos;
    VX::Vec2f mStepVel;
    // The ground-plane direction of the last bullet that hit, and when (game ms).
    VX::Vec2f mHitDirection;
    int mHitTime = 0;

private:
    Character* mOwner;
    bool mSelected;
};

// The local player's selected characters, in the order they were selected.
extern std::vector<Character*> gSelectedCharacters;
