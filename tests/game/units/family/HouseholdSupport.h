#pragma once

// The capo's household without a city: the buildings' flat test map with a
// safehouse of family 0, a church and a shop on it, two players (family 0
// on this machine, family 1 a rival), and the household's units brought
// into play through the world's own activation.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/characters/LocomotionController.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/BusinessProperties.h"
#include "game/families/Family.h"
#include "game/core/UnitNotices.h"
#include "game/units/civilians/Priest.h"
#include "game/units/family/FamilySoldier.h"
#include "game/units/family/Spouse.h"
#include "tests/game/families/BuildingTestSupport.h"

namespace HouseholdSupport
{
const ECharacterType kAnyLook = static_cast<ECharacterType>(-1);

class HouseholdFixture : public BuildingTestSupport::BuildingFixture
{
protected:
    void SetUp() override
    {
        BuildingFixture::SetUp();
        UnitNotices::Clear();
        // The household's lines as a player reads them.
        std::filesystem::create_directory_symlink(std::filesystem::path(TARNWICK_GAME_DIR) / "data" / "locale",
                                                  "data/locale");
        mSavedLanguage = LocaleTable::Get().GetLanguage();
        LocaleTable::Get().SetLanguage("english");
        AddFloors();
        NewGame(std::string(WorldTestSupport::PlainMap()));
    }

    void TearDown() override
    {
        LocaleTable::Get().SetLanguage(mSavedLanguage);
        UnitNotices::Clear();
        BuildingFixture::TearDown();
    }

    // The safehouse and the church stand on the shop's floor; the church's
    // manager is a priest.
    static void AddFloors()
    {
        BusinessLevelProperties front;
        front.mBuildingMapFile = "plan/front.cst";
        front.mWalkMapFile = "plan/none.wmap";
        BusinessProperties::Add(EBusinessType::SAFEHOUSE_1, 0, front);
        front.mStoreManagerType = PRIEST;
        BusinessProperties::Add(EBusinessType::CHURCH_CATHOLIC, 0, front);
        BusinessLevelProperties back;
        back.mBuildingMapFile = "plan/back.cst";
        back.mWalkMapFile = "plan/none.wmap";
        BusinessProperties::Add(EBusinessType::SAFEHOUSE_BACK_1, 0, back);
        BusinessProperties::Add(EBusinessType::CHURCH_CATHOLIC_BACK, 0, back);
    }

    // A new game on the map ini text, the city made again.
    void NewGame(const std::string& mapIni, bool rivalIsComputer = false)
    {
        mWorld->Clear();
        Building::DeleteAll();
        gBusinessVisitors.Clear();
        EndGame();
        UseMap(mapIni);
        AddSetup("Anna", 0, 0);
        AddSetup("Bert", 1, 1, rivalIsComputer);
        mWorld->SetLocalSlot(0);
        testing::internal::CaptureStdout();
        mWorld->Init(true, true);
        testing::internal::GetCapturedStdout();
        for (int i = 0; i < Family::kNumFamilies; ++i)
            gFamilies[i].mIndex = i;
        gGameTime.SetStep(10);
        mSafehouse = MakeBuilding(EBuildingType::SAFEHOUSE_1, VX::Vec2i(1, 1));
        mChurch = MakeBuilding(EBuildingType::CHURCH_CATHOLIC, VX::Vec2i(5, 1));
        mShop = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(9, 1));
        mSafehouse->SetOwner(&gFamilies[0]);
    }

    template <typename T> T* Activate(ECharacterType type, const VX::Vec2f& at, ECharacterType look = kAnyLook)
    {
        Character* character = mWorld->ActivateCharacter(type, nullptr, false, look, -1);
        T* made = dynamic_cast<T*>(character);
        EXPECT_NE(made, nullptr) << "type " << static_cast<int>(type);
        if (character != nullptr)
            character->SetPos(at.x, at.y);
        return made;
    }

    // The family's capo, a household unit.
    FamilySoldier* Capo(int family, const VX::Vec2f& at)
    {
        FamilySoldier* capo = Activate<FamilySoldier>(FAMILYHENCHMAN, at);
        gFamilies[family].SetCapo(capo);
        return capo;
    }

    Spouse* Wife(int family, ECharacterType look, bool married, const VX::Vec2f& at)
    {
        Spouse* wife = Activate<Spouse>(SPOUSE, at, look);
        wife->SetFamily(&gFamilies[family]);
        wife->SetMarried(married);
        gFamilies[family].SetSpouse(wife);
        return wife;
    }

    Priest* ChurchPriest()
    {
        return Activate<Priest>(PRIEST, Inside(mChurch), PRIEST);
    }

    // Steps of the whole world, each at the next step of the clock.
    void Play(int steps)
    {
        for (int i = 0; i < steps; ++i)
        {
            gGameTime.SetStep(gGameTime.GetStep() + 1);
            for (int id : std::vector<int>(gActiveCharacterIDs.begin(), gActiveCharacterIDs.end()))
            {
                Character* character = Character::FromID(id);
                if (character != nullptr)
                    character->Update();
            }
        }
    }

    // Plays until the test holds, at most the steps given; false when it never did.
    template <typename Test> bool PlayUntil(Test test, int steps)
    {
        for (int i = 0; i < steps && !test(); ++i)
            Play(1);
        return test();
    }

    static void Advance(int ms) { gGameTime.SetStep(gGameTime.GetStep() + ms / gGameTime.GetStepLength() + 1); }

    static bool HasNotice(const std::string& line)
    {
        for (const std::string& notice : UnitNotices::GetNotices())
            if (notice == line)
                return true;
        return false;
    }

    std::string mSavedLanguage;
    Building* mSafehouse = nullptr;
    Building* mChurch = nullptr;
    Building* mShop = nullptr;
};
} // namespace HouseholdSupport
