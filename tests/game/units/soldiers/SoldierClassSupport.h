#pragma once

#include <array>
#include <memory>
#include <vector>

#include "game/characters/CharacterFactory.h"
#include "game/characters/CharacterProperties.h"
#include "game/sim/Archive.h"
#include "tests/game/units/UnitGridSupport.h"

namespace SoldierClassSupport
{
// No looks of the caller's: the class chooses.
const ECharacterType kNoLooks = static_cast<ECharacterType>(-1);

// The unit grid with the soldier classes as the factory makes them, and the
// property records of the soldier types given speeds of their own, so that a
// unit's speeds tell which record it read.
class SoldierClassTest : public UnitGridSupport::UnitGridTest
{
protected:
    void SetUp() override
    {
        UnitGridTest::SetUp();
        for (int type = 0; type < CHARACTER_TYPE_COUNT; ++type)
        {
            mSaved[static_cast<size_t>(type)] = gCharacterProperties[type];
            gCharacterProperties[type].mWalkSpeed = 100 + type;
            gCharacterProperties[type].mRunSpeed = 300 + type;
        }
    }
    void TearDown() override
    {
        UnitGridTest::TearDown();
        for (int type = 0; type < CHARACTER_TYPE_COUNT; ++type)
            gCharacterProperties[type] = mSaved[static_cast<size_t>(type)];
    }

public:
    // A unit of the type from the factory, standing at (x, y), in the family
    // (-1 none); the test owns it.
    template <typename T = Soldier> T* Made(ECharacterType type, float x, float y, int family)
    {
        Character* character = CreateCharacter(type, 7, kNoLooks);
        character->SetPos(x, y);
        CharacterGridSupport::Register(character, static_cast<int>(mUnits.size()));
        T* unit = dynamic_cast<T*>(character);
        EXPECT_NE(unit, nullptr) << "type " << static_cast<int>(type);
        if (unit != nullptr && family >= 0)
            gFamilies[family].AddSoldier(unit);
        mUnits.emplace_back(character);
        return unit;
    }

    // A unit of the class itself, not the factory's.
    template <typename T> T* Plain(ECharacterType type, float x, float y, int family)
    {
        return Unit<T>(type, x, y, family);
    }

protected:
    // One step of the unit: the clock moves on and it updates.
    static void Step(Character* unit, int steps = 1)
    {
        for (int i = 0; i < steps; ++i)
        {
            Tick();
            unit->Update();
        }
    }

    std::array<CharacterProperties, CHARACTER_TYPE_COUNT> mSaved;
};
} // namespace SoldierClassSupport
