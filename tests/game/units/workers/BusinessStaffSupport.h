#pragma once

// A shop of the building fixture with the city's sight over it, the staff
// made by the game's own factory and a clock the test sets, so each case
// shows the staff's rule it is about.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "game/characters/CharacterSpeech.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/objects/WeaponProperties.h"
#include "game/units/Soldier.h"
#include "tests/game/families/BuildingTestSupport.h"
#include "tests/game/map/OpenSightSupport.h"

namespace BusinessStaffSupport
{
const ECharacterType kNoLooks = static_cast<ECharacterType>(-1);

class StaffFixture : public BuildingTestSupport::BuildingFixture
{
protected:
    void SetUp() override
    {
        BuildingFixture::SetUp();
        mSight = OpenSightSupport::LoadOpenSight(8);
        ASSERT_NE(mSight, nullptr);
        mSavedSight = gVisibilityMap;
        gVisibilityMap = mSight.get();
        for (int i = 0; i < Family::kNumFamilies; ++i)
            gFamilies[i].mIndex = i;
        gGameTime.SetStep(100);
        // The staff's reach is their weapon's.
        LoadWeaponProperties();
    }
    void TearDown() override
    {
        gVisibilityMap = mSavedSight;
        BuildingFixture::TearDown();
        FreeWeaponProperties();
        mSight.reset();
    }

    // The game time of the step now played.
    static int Now() { return gGameTime.GetTime(); }
    // The clock at the time (step lengths divide it).
    static void SetTime(int ms) { gGameTime.SetStep(ms / gGameTime.GetStepLength()); }
    static void Advance(int ms) { SetTime(Now() + ms); }

    // A character of the type through the world, standing at the point.
    // With a business it comes in as its building brings it, inside.
    template <typename T>
    T* Activate(ECharacterType type, const VX::Vec2f& at, ECharacterType looks = kNoLooks, Business* business = nullptr)
    {
        Character* character = mWorld->ActivateCharacter(type, business, business != nullptr, looks, -1);
        EXPECT_NE(character, nullptr);
        if (character == nullptr)
            return nullptr;
        character->SetPos(at.x, at.y);
        T* made = dynamic_cast<T*>(character);
        EXPECT_NE(made, nullptr) << "type " << static_cast<int>(type);
        return made;
    }

    // A family soldier of the game's own class (the gunman), at the point.
    Soldier* AddSoldier(int family, const VX::Vec2f& at, ECharacterType type = GUNMAN)
    {
        Soldier* soldier = Activate<Soldier>(type, at);
        if (soldier != nullptr && family >= 0)
            gFamilies[family].AddSoldier(soldier);
        return soldier;
    }

    // Seeds the generator so that its next float satisfies the test.
    static void SeedFor(DeterministicRandom& generator, const std::function<bool(float)>& wanted)
    {
        for (uint32_t seed = 1; seed < 100000; ++seed)
        {
            generator.Seed(seed);
            DeterministicRandom peek = generator;
            if (wanted(peek.NextFloat()))
            {
                generator.Seed(seed);
                return;
            }
        }
        ADD_FAILURE() << "no seed gives the draw";
    }

    std::unique_ptr<VisibilityMap> mSight;
    VisibilityMap* mSavedSight = nullptr;
};
} // namespace BusinessStaffSupport
