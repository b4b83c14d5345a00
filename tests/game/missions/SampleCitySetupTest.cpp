// The sample city started as a game starts it, with the map's own set-up
// script: every family finds its boss, two gunmen, a safehouse of its own,
// the same purse and bullets and medkits to fight with, and two plays of the same start agree at every step.
#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterProperties.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/MapIniFile.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/BusinessProperties.h"
#include "game/families/BusinessVisitorRegistry.h"
#include "game/families/Family.h"
#include "game/play/MapLoader.h"
#include "game/players/LocalPlayer.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/game/map/SampleCityFixture.h"
#include "tests/support/StepRecord.h"

namespace
{
const int kSteps = 300;
const int kFamilies = 4;

// Who is in play and who owns each building after the step.
struct CityStep : StepRecord
{
    std::vector<int> characters;
    std::vector<int> owners;
    bool operator==(const CityStep& o) const
    {
        return StepRecord::operator==(o) && characters == o.characters && owners == o.owners;
    }
};

// What the set-up script left each family.
struct Start
{
    std::string capoType;
    int gunmen = 0;
    int safehouses = 0;
    bool capoAtSafehouse = false;
    // What the family has to spend and to fight with before the first step.
    int money = 0;
    int bullets = 0;
    int medkits = 0;
    VX::Vec2f capoAt;
};

class SampleCitySetupTest : public TestSupport::SampleCityFixture
{
protected:
    SampleCitySetupTest() : SampleCityFixture("setup_city") {}

    void SetUp() override
    {
        SampleCityFixture::SetUp();
        if (HasFatalFailure())
            return;
        LoadCharacterProperties();
        ASSERT_NO_FATAL_FAILURE(LoadBusinessTables());
        // The shipped map settings, without computer players' thinking: the
        // start is what is checked, not their plans.
        TestSupport::WriteFile("setupcity.ini",
                               TestSupport::ReadFile("data/maps/samplecity/samplecity.ini") + "\n[AIPlayers]\nDisabled=1\n");
    }

    void TearDown() override
    {
        gBusinessVisitors.Clear();
        BusinessProperties::Clear();
        UnloadCharacterProperties();
        for (Family& family : gFamilies)
            family.Init();
        gGameTime.SetStep(0);
        SampleCityFixture::TearDown();
    }

    std::vector<CityStep> Play(std::vector<Start>& starts, std::string& console)
    {
        std::vector<CityStep> records;
        Load();
        gMapIniFile = VX::IniFile::Open("setupcity.ini", false);
        EXPECT_EQ(gMapIniFile->GetValue("Logic", "Setup", ""), "data/lua/mapsetup/stdsetup.lua");
        World world;
        g_pWorld = &world;
        gGameTime.SetStep(0);
        for (Family& family : gFamilies)
            family.Init();
        const char* const names[kFamilies] = {"Anna", "Bert", "Carla", "Dino"};
        for (int i = 0; i < kFamilies; ++i)
            world.GetPlayerSetups().push_back(PlayerSetup(names[i], 5, i != 0, 0, -1, i));
        world.SetLocalSlot(0);
        for (int i = 0; i < DeterministicRandom::kSyncCount; ++i)
            DeterministicRandom::GetSyncGenerator(i).Reset();
        DeterministicRandom::SeedGame(4242);
        delete gHumanPlayer;
        gHumanPlayer = new LocalPlayer();
        testing::internal::CaptureStdout();
        world.Init(true, false);
        console = testing::internal::GetCapturedStdout();

        starts.assign(kFamilies, Start());
        for (int f = 0; f < kFamilies; ++f)
        {
            const Family& family = gFamilies[f];
            Start& start = starts[static_cast<size_t>(f)];
            const Character* capo = family.GetCapo();
            start.money = family.GetMoney();
            start.bullets = family.mAmmoPools.Get(0);
            start.medkits = family.mAmmoPools.Get(3);
            if (capo != nullptr)
                start.capoAt = capo->GetPos();
            start.capoType = capo != nullptr ? GetCharacterTypeName(capo->GetType()) : "";
            for (const Character* soldier : family.GetSoldiers())
                start.gunmen += soldier != nullptr && soldier != capo && soldier->GetType() == GUNMAN;
            for (const Building* building : gBuildings)
            {
                if (building == nullptr || building->GetOwner() != &family || building->GetBusiness() == nullptr ||
                    building->GetBusiness()->GetBusinessKind() != EBusinessKind::SAFEHOUSE)
                    continue;
                ++start.safehouses;
                VX::Vec2f door;
                building->GetDoorPosition(door);
                start.capoAtSafehouse = capo != nullptr && capo->GetPos().Dist(door) < 15.0f;
            }
        }

        testing::internal::CaptureStdout();
        for (int step = 0; step < kSteps; ++step)
        {
            if (!WorldTestSupport::StepWithHostPacket(world))
            {
                ADD_FAILURE() << "the world stopped at step " << step;
                break;
            }
            CityStep record;
            record.Fill(gGameTime.GetStep(), world.GetDigest());
            record.characters.assign(gActiveCharacterIDs.begin(), gActiveCharacterIDs.end());
            for (const Building* building : gBuildings)
                record.owners.push_back(building != nullptr && building->GetOwner() != nullptr
                                            ? building->GetOwner()->mIndex
                                            : -1);
            records.push_back(record);
        }
        console += testing::internal::GetCapturedStdout();

        world.Clear();
        g_pWorld = nullptr;
        delete gHumanPlayer;
        gHumanPlayer = nullptr;
        VX::IniFile::Close(gMapIniFile);
        gMapIniFile = nullptr;
        MapLoader::Unload();
        return records;
    }
};

TEST_F(SampleCitySetupTest, EveryFamilyStartsWithItsBossTwoGunmenAndASafehouseAlikeTwice)
{
    std::vector<Start> starts;
    std::string console;
    const std::vector<CityStep> first = Play(starts, console);
    ASSERT_EQ(first.size(), static_cast<size_t>(kSteps)) << console;
    EXPECT_EQ(console.find("No Capo"), std::string::npos) << console;
    EXPECT_EQ(console.find("Lua runtime error"), std::string::npos) << console;
    for (int f = 0; f < kFamilies; ++f)
    {
        const Start& start = starts[static_cast<size_t>(f)];
        EXPECT_EQ(start.capoType, "PELNO") << "family " << f;
        EXPECT_EQ(start.gunmen, 2) << "family " << f;
        EXPECT_EQ(start.safehouses, 1) << "family " << f;
        EXPECT_TRUE(start.capoAtSafehouse) << "family " << f;
        // The purse pays the chief of police's first demand, $3,000, and the
        // men have bullets to load and medkits before any arms dealer is held.
        EXPECT_GE(start.money, 3000) << "family " << f;
        EXPECT_GE(start.bullets, 100) << "family " << f;
        EXPECT_GT(start.medkits, 0) << "family " << f;
    }
    // The city's safehouses face each other in pairs across its road: the
    // second and third families start across the city from the first, whose
    // neighbour across the road is the fourth.
    for (int f = 1; f < 3; ++f)
    {
        EXPECT_GT(starts[static_cast<size_t>(f)].capoAt.Dist(starts[0].capoAt), 60.0f) << "family " << f;
    }
    // Every family alike, human or computer.
    for (int f = 1; f < kFamilies; ++f)
    {
        EXPECT_EQ(starts[static_cast<size_t>(f)].money, starts[0].money) << "family " << f;
        EXPECT_EQ(starts[static_cast<size_t>(f)].bullets, starts[0].bullets) << "family " << f;
        EXPECT_EQ(starts[static_cast<size_t>(f)].medkits, starts[0].medkits) << "family " << f;
    }

    std::vector<Start> again;
    std::string secondConsole;
    const std::vector<CityStep> second = Play(again, secondConsole);
    ASSERT_EQ(second.size(), first.size());
    for (size_t step = 0; step < first.size(); ++step)
        ASSERT_TRUE(first[step] == second[step]) << "the plays part at step " << step;
}
} // namespace
