#pragma once

#include <vector>

#include "engine/render/RenderColor.h"
#include "engine/render/SceneObject.h"

class Character;

// The health bars and level stars over the characters the local player has
// selected or points at: the characters are collected while they are drawn
// and decorated in one pass after them. Drawing only; nothing here is
// lockstep state.
class LevelUpStar : public SceneObject
{
public:
    // Builds the bar and loads the star models; a missing model leaves its star out.
    LevelUpStar();
    ~LevelUpStar() override;

    VX::Vec3f GetCenter() override;
    void Render(SceneRenderContext& context) override;
    // Always in the view.
    void CalcBoundingSphere(VX::Vec3f* centre, float* radius) override;

    // A character may be added more than once in a frame.
    void AddCharacter(Character* character) { mCharacters.push_back(character); }
    // Queues the pass after the characters.
    void AddToScene();
    const std::vector<Character*>& GetCharacters() const { return mCharacters; }

    // The share of the bar filled: hit points over the maximum, or the
    // stamina, always within 0 to 1; 0 without a maximum.
    static float Ratio(const Character& character, bool stamina);
    static VX::RenderColor FillColour(float ratio, bool selected, bool stamina);
    // While the player holds the stamina key and the console is closed.
    static bool IsStaminaMode();
    // The star of a level, null for a level without one.
    VX::RenderObject* StarOf(int level) const;

    VX::RenderObject* mBar;
    VX::RenderObject* mStar1 = nullptr;
    VX::RenderObject* mStar2 = nullptr;
    VX::RenderObject* mDoubleStar1 = nullptr;
    VX::RenderObject* mDoubleStar2 = nullptr;
    VX::RenderObject* mDoubleStar3 = nullptr;

private:
    std::vector<Character*> mCharacters;
};

// The pass of the running game, from its start to its stop.
extern LevelUpStar* gLevelUpStar;
