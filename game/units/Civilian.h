#pragma once

#include "game/characters/Character.h"

// A civilian of the city. The class counts the civilians alive, which the
// world's spawning compares with the civilians wanted at the hour.
class Civilian : public Character
{
public:
    explicit Civilian(ECharacterType type);
    ~Civilian() override;

    int GetCharacterClass() const override { return CLASS_CIVILIAN; }

    // Where the civilian comes back into play; (-1, -1) for nowhere.
    void SetSpawnPosition(const VX::Vec2f& position) { mSpawnPosition = position; }
    const VX::Vec2f& GetSpawnPosition() const { return mSpawnPosition; }

    static int GetCount() { return sCount; }

private:
    VX::Vec2f mSpawnPosition;
    static int sCount;
};
