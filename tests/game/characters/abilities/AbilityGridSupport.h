#pragma once

#include <functional>

#include "game/characters/CharacterProperties.h"
#include "game/objects/WeaponProperties.h"
#include "tests/game/units/UnitGridSupport.h"

namespace AbilityGridSupport
{
// The unit grid city with a pistol of range 10 for the gunmen, whose units
// stand in for the classes that carry the abilities.
class AbilityGridTest : public UnitGridSupport::UnitGridTest
{
protected:
    void SetUp() override
    {
        UnitGridTest::SetUp();
        mSavedWeapons = gCharacterProperties[GUNMAN].mAvailableWeapons;
        gCharacterProperties[GUNMAN].mAvailableWeapons = {5};
        WeaponProperties pistol;
        pistol.mWeaponType = WEAPONTYPE_BULLET;
        // Ranges are kept in tenths of a world unit: 10 units.
        pistol.mRange = 100.0f;
        CharacterGridSupport::SetWeapon(5, pistol);
    }
    void TearDown() override
    {
        gCharacterProperties[GUNMAN].mAvailableWeapons = mSavedWeapons;
        UnitGridTest::TearDown();
    }

    // A gunman of the family with its pistol in hand.
    Soldier* Armed(float x, float y, int family)
    {
        Soldier* unit = Unit(GUNMAN, x, y, family);
        unit->SetCurrentWeapon(0);
        // Nobody fires on his own here: the checks give every shot.
        unit->SetWillAutoAttack(false);
        return unit;
    }

    // Whole world steps of every unit until the test holds; false when it
    // never did within the steps.
    bool StepUntil(const std::function<bool()>& done, int steps)
    {
        for (int i = 0; i < steps; ++i)
        {
            if (done())
                return true;
            Tick();
            for (const std::unique_ptr<Character>& unit : mUnits)
                unit->Update();
        }
        return done();
    }

    std::vector<int> mSavedWeapons;
};
} // namespace AbilityGridSupport
