/*
 * Builds a small open map for unit tests and removes what they leave in global state. SetUp
 * prepares the grid and family indices; a test then adds units and, if it needs players, calls
 * MakeWorld. TearDown undoes this in reverse, treating a non-null mWorld as the sign that
 * MakeWorld ran.
 */
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"
#include "game/core/LocaleTable.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/units/Soldier.h"
#include "game/core/UnitNotices.h"
#include "tests/game/characters/CharacterGridSupport.h"
#include "tests/game/core/OrderSupport.h"
#include "tests/game/units/FortifySpotSupport.h"

namespace UnitGridSupport
{
using OrderSupport::Order;

// The character grid city with family units the test owns, and on demand a
// world whose local player is family 0 (family 1 a rival) and a language of
// the test's own, so that every text shows as its key.
class UnitGridTest : public CharacterGridSupport::CharacterGridTest
{
protected:
    void SetUp() override
    {
        CharacterGridTest::SetUp();
        Build({"..........", "..........", "..........", "..........", ".........."});
        for (int i = 0; i < Family::kNumFamilies; ++i)
            gFamilies[i].mIndex = i;
        UnitNotices::Clear();
    }
    void TearDown() override
    {
        // The units are destroyed while the world and the base fixture's grid still exist.
        mUnits.clear();
        UnitNotices::Clear();
        if (mWorld != nullptr)
        {
            // g_pWorld still points at the world while it clears, and is nulled before the object
            // is deleted.
            mWorld->Clear();
            g_pWorld = nullptr;
            mWorld.reset();
            for (bool& taken : gStartPositionTaken)
                taken = false;
            LocaleTable::Get().SetLanguage(mSavedLanguage);
        }
        CharacterGridTest::TearDown();
    }

    // The fixture owns the returned unit, so a test must not delete it. A negative family leaves
    // the unit in none.
    template <typename T = Soldier> T* Unit(ECharacterType type, float x, float y, int family)
    {
        T* unit = CharacterGridSupport::Make<T>(type, x, y);
        // The id is the unit's coming index in mUnits: the first gets 0, the second 1. Registering
        // after the emplace_back would shift each by one.
        CharacterGridSupport::Register(unit, static_cast<int>(mUnits.size()));
        if (family >= 0)
            gFamilies[family].AddSoldier(unit);
        mUnits.emplace_back(unit);
        return unit;
    }

    void MakeWorld()
    {
        mWorld.reset(new World());
        g_pWorld = mWorld.get();
        g_pWorld->GetPlayerSetups().push_back(PlayerSetup("me", 5, false, 0, 3, 0));
        g_pWorld->GetPlayerSetups().push_back(PlayerSetup("rival", 5, false, 0, 5, 1));
        // Whatever AddPlayer prints is captured and dropped, keeping it out of the test log.
        testing::internal::CaptureStdout();
        g_pWorld->AddPlayer("me", false, true, false);
        g_pWorld->AddPlayer("rival", false, false, false);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(g_pWorld->GetLocalPlayerNumber(), 0);
        mSavedLanguage = LocaleTable::Get().GetLanguage();
        LocaleTable::Get().SetLanguage("unitgridtest");
    }

    std::vector<std::unique_ptr<Character>> mUnits;
    std::unique_ptr<World> mWorld;
    std::string mSavedLanguage;
};
} // namespace UnitGridSupport
