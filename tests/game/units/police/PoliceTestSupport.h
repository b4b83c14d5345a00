#pragma once

// The police without a city: the buildings' flat test map with a police
// station, a safehouse and a shop on it, the World's own activation, and
// family units placed by the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/characters/Character.h"
#include "game/characters/LocomotionController.h"
#include "game/sim/Command.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/families/PoliceStationBusiness.h"
#include "game/map/logic/Map.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/core/UnitNotices.h"
#include "game/units/police/ChiefOfPolice.h"
#include "game/units/police/StreetCop.h"
#include "tests/game/core/OrderSupport.h"
#include "tests/game/families/BuildingTestSupport.h"
#include "tests/game/map/OpenSightSupport.h"

namespace PoliceTestSupport
{
using OrderSupport::Order;

class PoliceFixture : public BuildingTestSupport::BuildingFixture
{
protected:
    void SetUp() override
    {
        BuildingFixture::SetUp();
        // The station's and the safehouse's floors are the shop's.
        for (EBusinessType type : {EBusinessType::SAFEHOUSE_1, EBusinessType::POLICESTATION_FRONT})
        {
            BusinessLevelProperties front;
            front.mBuildingMapFile = "plan/front.cst";
            front.mWalkMapFile = "plan/none.wmap";
            BusinessProperties::Add(type, 0, front);
        }
        for (EBusinessType type : {EBusinessType::SAFEHOUSE_BACK_1, EBusinessType::POLICESTATION_BACK})
        {
            BusinessLevelProperties back;
            back.mBuildingMapFile = "plan/back.cst";
            back.mWalkMapFile = "plan/none.wmap";
            BusinessProperties::Add(type, 0, back);
        }
        MakeCity();
        UnitNotices::Clear();
        // The chief's lines as a player reads them.
        std::filesystem::create_directory_symlink(std::filesystem::path(TARNWICK_GAME_DIR) / "data" / "locale",
                                                  "data/locale");
        mSavedLanguage = LocaleTable::Get().GetLanguage();
        LocaleTable::Get().SetLanguage("english");
    }

    void TearDown() override
    {
        gVisibilityMap = nullptr;
        mVisibility.reset();
        LocaleTable::Get().SetLanguage(mSavedLanguage);
        UnitNotices::Clear();
        BuildingFixture::TearDown();
    }

    // The station at the map's corner, a safehouse of family 1 beside it and
    // a shop of the family further on; the station guards the safehouse in
    // its first slot.
    void MakeCity()
    {
        mStationBuilding = MakeBuilding(EBuildingType::POLICESTATION, VX::Vec2i(1, 1));
        mSafehouse = MakeBuilding(EBuildingType::SAFEHOUSE_1, VX::Vec2i(5, 1));
        mShop = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(9, 1));
        gFamilies[1].mIndex = 1;
        mSafehouse->SetOwner(&gFamilies[1]);
        mShop->SetOwner(&gFamilies[1]);
        mStation = PoliceStationBusiness::OfBuilding(mStationBuilding->GetId());
        ASSERT_NE(mStation, nullptr);
        mStation->AddGuardedSafehouse(mSafehouse->GetId());
    }

    StreetCop* AddCop(const VX::Vec2f& at, ECharacterType type = STREETCOP)
    {
        StreetCop* cop = StreetCop::AsStreetCop(mWorld->ActivateCharacter(type, nullptr, false, kNoType, -1));
        EXPECT_NE(cop, nullptr);
        if (cop != nullptr)
            cop->SetPos(at.x, at.y);
        return cop;
    }

    ChiefOfPolice* AddChief(const VX::Vec2f& at)
    {
        ChiefOfPolice* chief =
            ChiefOfPolice::AsChief(mWorld->ActivateCharacter(CHIEFOFPOLICE, nullptr, false, kNoType, -1));
        EXPECT_NE(chief, nullptr);
        if (chief != nullptr)
        {
            chief->SetPos(at.x, at.y);
            chief->SetPoliceStationID(mStationBuilding->GetId());
            chief->SetStationSlot(0);
            mStation->SetChiefId(0, chief->GetID());
        }
        return chief;
    }

    // A new game of two players, the second (family 1) playing on this
    // machine, the city made again.
    void RestartWithPlayers(bool secondIsComputer = false)
    {
        mWorld->Clear();
        Building::DeleteAll();
        gBusinessVisitors.Clear();
        EndGame();
        AddSetup("Anna", 0, 0);
        AddSetup("Bert", 1, 1, secondIsComputer);
        mWorld->SetLocalSlot(1);
        testing::internal::CaptureStdout();
        mWorld->Init(true, true);
        testing::internal::GetCapturedStdout();
        mWorld->SetLocalSlot(0);
        MakeCity();
    }

    // A sight map in which every tile sees every other within the range, as
    // an open square would.
    void OpenSight(int range)
    {
        mVisibility = OpenSightSupport::LoadOpenSight(range);
        ASSERT_NE(mVisibility, nullptr);
        gVisibilityMap = mVisibility.get();
    }

    // The clock moved on by whole steps.
    static void Advance(int steps) { gGameTime.SetStep(gGameTime.GetStep() + steps); }
    static int Now() { return gGameTime.GetTime(); }

    VX::Vec2f InStation(float x = 5.0f, float y = 12.0f) const
    {
        return mStationBuilding->LocalToWorld(VX::Vec2f(x, y));
    }

    static std::vector<std::string> Messages() { return UnitNotices::GetMessages(); }

    std::string mSavedLanguage;
    std::unique_ptr<VisibilityMap> mVisibility;
    static constexpr ECharacterType kNoType = static_cast<ECharacterType>(-1);
    Building* mStationBuilding = nullptr;
    Building* mSafehouse = nullptr;
    Building* mShop = nullptr;
    PoliceStationBusiness* mStation = nullptr;
};
} // namespace PoliceTestSupport
