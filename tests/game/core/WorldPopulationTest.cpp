#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/characters/Character.h"
#include "game/characters/CharacterSpeech.h"
#include "game/sim/DeterministicRandom.h"
#include "game/core/GameStatistics.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/families/BusinessProperties.h"
#include "game/families/Family.h"
#include "game/objects/Vehicle.h"
#include "game/units/civilians/Civilian.h"
#include "game/units/Mafioso.h"
#include "tests/game/core/PopulationTestSupport.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/support/StepRecord.h"

using PopulationTestSupport::AddBusinessBuilding;
using PopulationTestSupport::DrawsSince;
using PopulationTestSupport::ScopedMap;
using PopulationTestSupport::XY;
using WorldTestSupport::Insert;
using WorldTestSupport::PlainMap;
using WorldTestSupport::WorldFixture;

namespace
{
const ECharacterType kNone = static_cast<ECharacterType>(-1);

class WorldPopulationTest : public WorldFixture
{
protected:
    // An empty game with its character tables, as a loaded game has them.
    void StartWorld(const std::string& mapIni = PlainMap())
    {
        UseMap(mapIni);
        mWorld->Init(true, true);
    }

    void TearDown() override
    {
        BusinessProperties::Clear();
        mWorld->SetHosting(false, false);
        WorldFixture::TearDown();
    }

    Character* Activate(ECharacterType type = GUNMAN)
    {
        return mWorld->ActivateCharacter(type, nullptr, false, kNone, -1);
    }
};

// y is drawn before x, each with its own margin, then the offset inside the
// cell in x and then in y: the exact position pins the order.
TEST_F(WorldPopulationTest, RandomPositionDrawsYThenXThenTheOffsetsInsideTheCell)
{
    StartWorld();
    ScopedMap map(40, 23);
    DeterministicRandom copy = gRandomGeneral;
    const uint32_t y = (copy.NextInt() >> 1) % 18u + 3u;
    const uint32_t x = (copy.NextInt() >> 1) % 34u + 3u;
    const float offsetX = copy.NextFloat() * 5.0f;
    const float offsetY = copy.NextFloat() * 5.0f;

    Character* character = Activate();

    EXPECT_EQ(XY(character->GetPos()), XY(VX::Vec2f(x * 5.0f + offsetX, y * 5.0f + offsetY)));
}

TEST_F(WorldPopulationTest, RandomPositionDrawsFourNumbersOrNoneOnMapsTooSmall)
{
    struct Case
    {
        int width;
        int height;
        int draws;
    };
    // The margins leave nothing to draw from at 6 wide or 5 high: the
    // character stays where it is, and nothing is drawn.
    const Case cases[] = {{40, 30, 4}, {7, 6, 4}, {6, 30, 0}, {40, 5, 0}, {0, 0, 0}, {-3, 8, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        StartWorld();
        ScopedMap map(c.width, c.height);
        const DeterministicRandom before = gRandomGeneral;
        Character* character = Activate();
        EXPECT_EQ(DrawsSince(before, gRandomGeneral), c.draws);
        if (c.draws == 0)
        {
            EXPECT_EQ(XY(character->GetPos()), XY(VX::Vec2f(0.0f, 0.0f)));
        }
        mWorld->Clear();
    }
    StartWorld();
    const DeterministicRandom before = gRandomGeneral;
    Activate();
    EXPECT_EQ(DrawsSince(before, gRandomGeneral), 0) << "no city map";
}

TEST_F(WorldPopulationTest, RandomPositionTakesTheNearestPavement)
{
    StartWorld();
    ScopedMap map(30, 20, 0);
    map.Get().GetElementTilePos(VX::Vec2i(12, 9))->mCost = 1;
    map.Get().GetElementTilePos(VX::Vec2i(13, 9))->mCost = 3; // road: not for walkers
    for (int i = 0; i < 10; ++i)
    {
        const VX::Vec2f pos = Activate()->GetPos();
        EXPECT_EQ(static_cast<int>(pos.x / 5.0f), 12) << i;
        EXPECT_EQ(static_cast<int>(pos.y / 5.0f), 9) << i;
    }
}

// While the set-up scatters its civilians, a cell with seven or more
// characters on the 5 x 5 cells around it is drawn again, up to 20 times;
// afterwards the first cell is taken at once.
TEST_F(WorldPopulationTest, CrowdingCheckRedrawsAroundSevenCharactersOnlyDuringTheSetUp)
{
    StartWorld("[Environment]\nStartHour=12\n[Logic]\nSetup=\nInternationalPool=?\nNumCivilians=400\n");
    ScopedMap map(20, 16, 0);
    map.Get().GetElementTilePos(VX::Vec2i(10, 8))->mCost = 1;
    // Three cells away: outside the 5 x 5 block, so not counted.
    for (int i = 0; i < 9; ++i)
    {
        Character* bystander = new Character(GUNMAN);
        Insert(bystander);
        bystander->SetPos(13 * 5.0f + 1.0f, 8 * 5.0f + 1.0f);
    }
    const DeterministicRandom before = gRandomGeneral;
    mWorld->SpawnNPCs();
    const int placed = mWorld->GetNumWantedCivilians() + mWorld->GetNumWantedCivilians() / 20;
    ASSERT_GT(placed, 7);
    // Seven fit (4 x 6 is below 25); every later one draws 20 cells and two offsets.
    EXPECT_EQ(DrawsSince(before, gRandomGeneral), 7 * 4 + (placed - 7) * 42);

    const DeterministicRandom after = gRandomGeneral;
    Activate();
    EXPECT_EQ(DrawsSince(after, gRandomGeneral), 4) << "the check ends with the set-up";
}

TEST_F(WorldPopulationTest, LeavingPlayDrawsRespawnBuildingsWhateverTheCharacter)
{
    struct Case
    {
        const char* name;
        bool civilian;
        bool queueRespawn;
        int buildings;
        bool owned;
        bool residential;
        int draws;
        size_t queued;
    };
    const Case cases[] = {
        {"civilian, free building", true, true, 1, false, false, 1, 1},
        {"unit, free building", false, true, 1, false, false, 1, 0},
        {"civilian, owned residence", true, true, 1, true, true, 41, 1},
        {"unit, owned residence", false, true, 1, true, true, 41, 0},
        {"civilian, owned shop", true, true, 1, true, false, 70, 0},
        {"no buildings", true, true, 0, false, false, 0, 0},
        {"no respawn", true, false, 1, false, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartWorld();
        for (int i = 0; i < c.buildings; ++i)
        {
            Building* building = AddBusinessBuilding(
                c.residential ? EBusinessKind::RESIDENTIAL : EBusinessKind::RESTAURANT, VX::Vec2i(i, 0));
            if (c.owned)
                building->SetOwner(&gFamilies[1]);
        }
        Character* character = c.civilian ? static_cast<Character*>(mWorld->ActivateCivilian(VX::Vec2f(7.0f, 9.0f),
                                                                                            nullptr))
                                          : Activate();
        ASSERT_NE(character, nullptr);
        const int counter = mWorld->GetActivationCounter();
        const DeterministicRandom before = gRandomGeneral;
        mWorld->DeActivateCharacter(character->GetID(), c.queueRespawn);
        EXPECT_EQ(DrawsSince(before, gRandomGeneral), c.draws);
        EXPECT_EQ(mWorld->GetCivilianSpawnQueue().size(), c.queued);
        if (c.queued != 0)
        {
            EXPECT_EQ(XY(mWorld->GetCivilianSpawnQueue().back()), XY(VX::Vec2f(7.0f, 9.0f)));
        }
        EXPECT_EQ(mWorld->GetActivationCounter(), counter - 1);
        mWorld->Clear();
    }
}

TEST_F(WorldPopulationTest, LeavingPlayWithAnEmptyOrStrangeIdChangesNothing)
{
    StartWorld();
    AddBusinessBuilding(EBusinessKind::RESIDENTIAL, VX::Vec2i(0, 0));
    Activate();
    const DeterministicRandom before = gRandomGeneral;
    for (int id : {-1, 0, 2998, 3000, 1 << 30})
        mWorld->DeActivateCharacter(id, true);
    EXPECT_EQ(DrawsSince(before, gRandomGeneral), 0);
    EXPECT_EQ(mWorld->GetActivationCounter(), 1);
    EXPECT_EQ(gActiveCharacterIDs.size(), 1u);
}

// Every character that comes into play can speak, as itself: the component
// finds its speaker by the id it was given.
TEST_F(WorldPopulationTest, ACharacterComesIntoPlayWithItsSpeech)
{
    StartWorld();
    for (ECharacterType type : {GUNMAN, CIVILIAN_MALE, PELNO})
    {
        Character* character = Activate(type);
        ASSERT_NE(character, nullptr);
        ASSERT_NE(character->GetSpeech(), nullptr) << GetCharacterTypeName(type);
        EXPECT_EQ(character->GetSpeech()->GetOwnerID(), character->GetID());
        EXPECT_EQ(character->GetSpeech()->GetCurrentLine(), -1);
    }
}

TEST_F(WorldPopulationTest, ASpouseOrUnitLeavingPlayLeavesItsFamily)
{
    StartWorld();
    Character* spouse = Activate(SPOUSE);
    Character* unit = Activate(HENCHMAN);
    gFamilies[2].SetSpouse(spouse);
    gFamilies[2].AddSoldier(unit);
    mWorld->DeActivateCharacter(spouse->GetID(), false);
    mWorld->DeActivateCharacter(unit->GetID(), false);
    EXPECT_EQ(gFamilies[2].GetSpouse(), nullptr);
    EXPECT_TRUE(gFamilies[2].GetSoldiers().empty());
}

// The statistics read the world's own families: the capo is the boss whose
// death is timed, and a character leaving play takes its record with it.
TEST_F(WorldPopulationTest, TheStatisticsCountAKilledBossAndForgetACharacterLeavingPlay)
{
    StartWorld();
    gGameStatistics.Reset();
    gGameTime.SetStep(100);
    Mafioso* killer = dynamic_cast<Mafioso*>(Activate(GUNMAN));
    // The family's named lieutenant and its boss, ranked as the family ranks them.
    Mafioso* soldier = dynamic_cast<Mafioso*>(Activate(TUSKY));
    Mafioso* boss = dynamic_cast<Mafioso*>(Activate(PELNO));
    ASSERT_NE(killer, nullptr);
    ASSERT_NE(soldier, nullptr);
    ASSERT_NE(boss, nullptr);
    killer->SetFamilyIndex(0);
    soldier->SetFamilyIndex(1);
    soldier->SetRank(4);
    boss->SetFamilyIndex(1);
    gFamilies[1].SetCapo(boss);

    gGameStatistics.ReportKill(soldier->GetID(), killer->GetID());
    gGameStatistics.ReportKill(boss->GetID(), killer->GetID());
    EXPECT_EQ(gGameStatistics.GetStat(0, 9), 1);
    EXPECT_EQ(gGameStatistics.GetStat(0, 8), 1);
    EXPECT_EQ(gGameStatistics.GetStat(0, 19), 2);
    EXPECT_EQ(gGameStatistics.GetStat(1, 34), 2);
    EXPECT_EQ(gGameStatistics.GetBossDeathTime(1), gGameTime.GetTime());
    EXPECT_GT(gGameStatistics.GetBossDeathTime(1), 0);
    const int killerId = killer->GetID();
    EXPECT_TRUE(gGameStatistics.IsHighscoreHolder(killerId, GUNMAN));

    mWorld->DeActivateCharacter(killerId, false);
    EXPECT_FALSE(gGameStatistics.IsHighscoreHolder(killerId, GUNMAN));
    gGameStatistics.Reset();
}

TEST_F(WorldPopulationTest, TheThreeThousandAndFirstActivationFails)
{
    StartWorld();
    for (int i = 0; i < 3000; ++i)
        ASSERT_NE(Activate(), nullptr) << i;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Activate(), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("character activation failed: 3000"), std::string::npos);
    EXPECT_EQ(mWorld->GetActivationCounter(), 3000);
}

TEST_F(WorldPopulationTest, ACharacterAtABusinessStandsInsideOrAtTheDoorFacingIn)
{
    StartWorld();
    Building* building = AddBusinessBuilding(EBusinessKind::RESTAURANT, VX::Vec2i(4, 6), EBusinessType::GARAGE,
                                             VX::Vec2f(2.5f, 9.0f));
    Character* inside = mWorld->ActivateCharacter(GUNMAN, building->GetBusiness(), true, kNone, -1);
    EXPECT_EQ(XY(inside->GetPos()), XY(VX::Vec2f(22.5f, 39.0f)));
    Character* atDoor = mWorld->ActivateCharacter(GUNMAN, building->GetBusiness(), false, kNone, -1);
    EXPECT_EQ(XY(atDoor->GetPos()), XY(VX::Vec2f(22.5f, 35.0f)));
    EXPECT_FLOAT_EQ(atDoor->GetAngle(), 1.57079633f) << "the inside point lies straight along +y";
}

// The gangs of unowned businesses: leader (or guard) first, then the drawn
// number of hoodlums; the size is drawn for every gang building, placed or not.
TEST_F(WorldPopulationTest, GangsOfUnownedBusinesses)
{
    struct Case
    {
        const char* name;
        int maxHoodlums;
        ECharacterType hoodlumType;
        int ownership; // 0 free, 1 owned, 2 extorted, 3 not an NPC building
    };
    const Case cases[] = {
        {"no gang", 0, kNone, 0},
        {"leader only", 1, kNone, 0},
        {"one guard", 1, SECURITYGUARD, 0},
        {"three: too few to grow", 3, kNone, 0},
        {"six", 6, kNone, 0},
        {"nine", 9, kNone, 0},
        {"six guards", 6, SECURITYGUARD, 0},
        {"six, owned", 6, kNone, 1},
        {"six, extorted", 6, kNone, 2},
        {"six, not an NPC building", 6, kNone, 3},
    };
    // The looks a hoodlum without looks of its own draws from.
    static const ECharacterType kDrawnLooks[4] = {GUNMAN, STREETGIRL, HENCHMAN, BOUNCER};
    const EBusinessType type = EBusinessType::GARAGE;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartWorld("[Logic]\nSetup=\nInternationalPool=?\nNumCivilians=0\nNumVehicles=0\n");
        BusinessLevelProperties properties;
        properties.mMaxHoodlums = c.maxHoodlums;
        properties.mHoodlumType = c.hoodlumType;
        BusinessProperties::Add(type, 0, properties);
        Building* building = AddBusinessBuilding(EBusinessKind::RESTAURANT, VX::Vec2i(2, 2), type);
        if (c.ownership == 1)
            building->SetOwner(&gFamilies[0]);
        if (c.ownership == 2)
            building->SetExtortioner(&gFamilies[0]);
        if (c.ownership == 3)
            building->SetNPC(false);
        Business* business = building->GetBusiness();
        business->SetGangSize(-7);
        business->SetHoodlumTimer(-5);

        // The general generator as the gang takes it: the leader's drawn look
        // (a guard's weapon) on coming in, the size, then each hoodlum's look
        // (a guard's weapon), drawn by the world or by the hoodlum itself.
        DeterministicRandom copy = gRandomGeneral;
        int expectedDraws = 0;
        auto draw = [&]() {
            ++expectedDraws;
            return copy.NextInt();
        };
        const int h = c.maxHoodlums;
        const bool placed = c.ownership == 0 && h > 0;
        const bool guards = c.hoodlumType == SECURITYGUARD;
        std::vector<int> expectedTypes;
        std::vector<int> expectedLooks;
        if (placed)
        {
            draw();
            expectedTypes.push_back(guards ? HOODLUM : HOODLUMLEADER);
            expectedLooks.push_back(guards ? SECURITYGUARD : HOODLUMLEADER);
        }
        int m = 1;
        if (h - 1 > 0)
            m = (h - 1) / 2 + static_cast<int>((draw() & 255u) % static_cast<uint32_t>((h - 1) - (h - 1) / 2));
        const int gang = m > 1 ? m : 1;
        int streetGirls = 0;
        int henchmen = 0;
        for (int i = 1; placed && i < m; ++i)
        {
            ECharacterType look = SECURITYGUARD;
            if (guards)
                draw();
            else if (streetGirls > 1 || henchmen > 1)
                look = static_cast<ECharacterType>((draw() & 1u) * 2u);
            else
                look = kDrawnLooks[draw() & 3u];
            streetGirls += look == STREETGIRL ? 1 : 0;
            henchmen += look == HENCHMAN ? 1 : 0;
            expectedTypes.push_back(HOODLUM);
            expectedLooks.push_back(look);
        }
        const DeterministicRandom before = gRandomGeneral;

        mWorld->SpawnNPCs();

        EXPECT_EQ(DrawsSince(before, gRandomGeneral), expectedDraws);
        EXPECT_EQ(business->GetGangSize(), h > 0 ? gang : -7);
        EXPECT_EQ(business->GetHoodlumTimer(), placed && m > 1 ? m * 1000 : -5);
        EXPECT_GE(m, (h - 1) / 2);
        std::vector<int> types;
        std::vector<int> looks;
        for (int id : gActiveCharacterIDs)
        {
            Character* member = gCharacterTable[static_cast<size_t>(id)];
            types.push_back(member->GetType());
            looks.push_back(member->GetVisualType());
            EXPECT_EQ(XY(member->GetPos()), XY(VX::Vec2f(11.0f, 12.0f))) << "inside the business";
        }
        EXPECT_EQ(types, expectedTypes);
        EXPECT_EQ(looks, expectedLooks);
        mWorld->Clear();
        BusinessProperties::Clear();
    }
}

TEST_F(WorldPopulationTest, TrafficDrawsAPointForEverySlotUpToFifty)
{
    struct Case
    {
        const char* numVehicles;
        int width;
        int height;
        int slots;
    };
    // The spot search finds no road spot, so every slot draws and none is filled.
    const Case cases[] = {{"80", 40, 30, 50}, {"0", 40, 30, 0}, {"12", 40, 30, 12}, {"-666", 40, 30, 6},
                          {"-666", 100, 150, 50}, {"-5", 40, 30, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.numVehicles) + " on " + std::to_string(c.width) + " x " + std::to_string(c.height));
        ScopedMap map(c.width, c.height);
        UseMap(std::string("[Logic]\nSetup=\nInternationalPool=?\nNumCivilians=0\nNumVehicles=") + c.numVehicles +
               "\n");
        AddSetup("Anna", -1, 0);
        DeterministicRandom::SeedGame(99);
        const DeterministicRandom before = gRandomGeneral;
        DeterministicRandom start = before;
        mWorld->Init(true, false);
        EXPECT_EQ(mWorld->GetMaxTraffic(), c.slots);
        EXPECT_EQ(mWorld->GetCurrentTraffic(), 0);
        // The family's boss and bouncer take four draws each before the traffic.
        for (int i = 0; i < 8; ++i)
            start.NextInt();
        // Then y and x for each slot, then the first step's synchronisation value.
        EXPECT_EQ(DrawsSince(start, gRandomGeneral), 2 * c.slots + 1);
        EndGame();
    }
}
} // namespace

namespace
{
// A burned-out wreck frees its slot; the slot is handed out again, and drawn
// for by the traffic, only once 20000 ms have passed.
TEST_F(WorldPopulationTest, AWreckFreesItsSlotForTrafficTwentySecondsLater)
{
    // Two rival families with their bosses keep the game running.
    ScopedMap map(40, 30);
    UseMap(PlainMap());
    AddSetup("Anna", -1, 0);
    AddSetup("Bruno", -1, 1);
    mWorld->Init(true, false);
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(mWorld->ActivateVehicle(TOWNCAR, 0.0f, VX::Vec2f(10.0f, 10.0f))->GetID(), i);
    EXPECT_EQ(mWorld->ActivateVehicle(TOWNCAR, 0.0f, VX::Vec2f(-6.0f, 10.0f)), nullptr) << "off the map";
    gVehicles[7]->SetRemoved(true);
    ASSERT_TRUE(StepWithHostPacket());
    EXPECT_EQ(gVehicles[7], nullptr);
    EXPECT_EQ(mWorld->GetCurrentTraffic(), -1) << "every vehicle counts, traffic or not";
    const int wrecked = gGameTime.GetTime();

    Vehicle* early = mWorld->ActivateVehicle(MINI, 0.0f, VX::Vec2f(10.0f, 10.0f));
    EXPECT_EQ(early->GetID(), 8) << "slot 7 is not available yet";

    // Each step draws one synchronisation value; the traffic passes, one a
    // second, draw a point for slot 7 once it has come free, and a car brought
    // in may draw its first way on at once. The cars here stand parked, so
    // the driver draws no way on for them.
    int pointSteps = 0;
    while (gGameTime.GetTime() - wrecked <= 22000)
    {
        for (Vehicle* vehicle : gVehicles)
            if (vehicle != nullptr)
                vehicle->GetRoute().mState = TrafficRoute::STOPPED;
        const DeterministicRandom before = gRandomGeneral;
        ASSERT_TRUE(StepWithHostPacket());
        const int draws = DrawsSince(before, gRandomGeneral);
        ASSERT_TRUE(draws == 1 || draws >= 3) << draws;
        if (draws >= 3)
        {
            ++pointSteps;
            EXPECT_GT(gGameTime.GetTime() - wrecked, 20000);
        }
    }
    EXPECT_GE(pointSteps, 1);
    EXPECT_LE(pointSteps, 2);
    Vehicle* late = mWorld->ActivateVehicle(MINI, 0.0f, VX::Vec2f(10.0f, 10.0f));
    EXPECT_EQ(late->GetID(), 7);
}

// Two machines, a host and a client, start the same game on the same city:
// every step they must agree on the six synchronisation values and on the
// world digest, with full and simple starts, gangs, civilians, traffic slots
// and characters leaving play.
class TwinWorldTest : public WorldPopulationTest
{
protected:
    std::vector<StepRecord> Play(bool host)
    {
        mWorld->SetHosting(host, false);
        ScopedMap map(60, 50);
        for (int x = 0; x < 60; x += 4)
            for (int y = 0; y < 50; ++y)
                map.Get().GetElementTilePos(VX::Vec2i(x, y))->mCost = 0;
        UseMap("[Environment]\nStartHour=12\n[Logic]\nSetup=\nInternationalPool=?\nNumCivilians=80\n"
               "NumVehicles=9\n[AIPlayers]\nDisabled=1\n");
        AddSetup("Anna", 0, 0);
        AddSetup("Carlo", 4, 1, true);
        AddSetup("Bruno", 1, 2);
        AddBusinessBuilding(EBusinessKind::SAFEHOUSE, VX::Vec2i(4, 10));
        AddBusinessBuilding(EBusinessKind::RESIDENTIAL, VX::Vec2i(6, 12));
        AddBusinessBuilding(EBusinessKind::SAFEHOUSE, VX::Vec2i(12, 15));
        AddBusinessBuilding(EBusinessKind::RESIDENTIAL, VX::Vec2i(14, 18));
        AddBusinessBuilding(EBusinessKind::RESTAURANT, VX::Vec2i(30, 30), EBusinessType::GARAGE);
        AddBusinessBuilding(EBusinessKind::RESTAURANT, VX::Vec2i(40, 30), EBusinessType::GARAGE)
            ->SetOwner(&gFamilies[2]);
        BusinessLevelProperties gang;
        gang.mMaxHoodlums = 9;
        BusinessProperties::Add(EBusinessType::GARAGE, 0, gang);

        DeterministicRandom::SeedGame(DeterministicRandom::SessionSeed(777));
        gTileEngineRandom->Reset();
        mWorld->Init(true, false);
        std::vector<StepRecord> records;
        for (int step = 0; step < 60; ++step)
        {
            if (step % 9 == 4 && !gActiveCharacterIDs.empty())
                mWorld->DeActivateCharacter(gActiveCharacterIDs.front(), true);
            if (step == 20)
                mWorld->ActivateCivilian(VX::Vec2f(33.0f, 44.0f), nullptr);
            StepWithHostPacket();
            records.push_back(StepRecord::Take(gGameTime.GetStep(), mWorld->GetDigest()));
        }
        EXPECT_GT(gActiveCharacterIDs.size(), 40u);
        // Each keeps its safehouse; the residence is let go on the third step,
        // its henchmen standing beyond a building of one tile.
        EXPECT_EQ(gFamilies[0].mOwnedBuildings.size(), 1u);
        EXPECT_EQ(gFamilies[1].mOwnedBuildings.size(), 1u);
        EXPECT_EQ(gFamilies[2].mOwnedBuildings.size(), 0u) << "no free safehouse left: a simple start";
        EndGame();
        BusinessProperties::Clear();
        gGameTime.SetStep(0);
        mWorld->SetHosting(false, false);
        return records;
    }
};

TEST_F(TwinWorldTest, HostAndClientAgreeAtEveryStep)
{
    const std::vector<StepRecord> host = Play(true);
    const std::vector<StepRecord> client = Play(false);
    ASSERT_EQ(host.size(), client.size());
    for (size_t step = 0; step < host.size(); ++step)
        ASSERT_TRUE(host[step] == client[step]) << "apart from step " << step;
    // And the game did move.
    EXPECT_NE(host.front().digest, host.back().digest);
}
} // namespace

namespace
{
using PopulationTestSupport::TestBusiness;

TEST_F(WorldPopulationTest, RecruitsComeOutOfTheBusinessAndHeadForItsRecruitPoint)
{
    StartWorld();
    Building* building = AddBusinessBuilding(EBusinessKind::RESTAURANT, VX::Vec2i(4, 6));
    Business* business = building->GetBusiness();
    struct Case
    {
        ECharacterType type;
        bool second;
        bool recruits;
        float pointX;
    };
    // The door is at (22.5, 35): the test's recruit points are 1 and 2 past it.
    for (const Case& c : {Case{HENCHMAN, false, true, 23.5f}, Case{GUNMAN, true, true, 24.5f},
                          Case{CIVILIAN_MALE, false, false, 0.0f}})
    {
        Character* character = mWorld->RecruitCharacter(c.type, business, &gFamilies[3], c.second);
        ASSERT_NE(character, nullptr);
        EXPECT_EQ(XY(character->GetPos()), XY(VX::Vec2f(22.5f, 35.0f))) << "at the door";
        Mafioso* mafioso = dynamic_cast<Mafioso*>(character);
        EXPECT_EQ(mafioso != nullptr, c.recruits);
        if (mafioso != nullptr)
        {
            EXPECT_EQ(mafioso->GetRecruitingFamily(), &gFamilies[3]);
            EXPECT_EQ(XY(mafioso->GetRecruitPoint()), XY(VX::Vec2f(c.pointX, 35.0f)));
        }
    }
}

TEST_F(WorldPopulationTest, WorkersAreHiredOnlyWithAPlaceAndOneCollectorPerBusiness)
{
    UseMap(PlainMap());
    AddSetup("Anna", -1, 0);
    mWorld->Init(true, true);
    Building* building = AddBusinessBuilding(EBusinessKind::RESTAURANT, VX::Vec2i(4, 6));
    TestBusiness* business = static_cast<TestBusiness*>(building->GetBusiness());
    business->mFreeWorkPlaces = 1;
    Family& family = gFamilies[0];
    struct Case
    {
        const char* name;
        ECharacterType type;
        bool hired;
    };
    const Case cases[] = {
        {"the first collector", COLLECTER, true},
        {"a second collector", COLLECTER, false},
        {"a dancer with a place", DANCER, true},
        {"a dancer without one", DANCER, false},
        {"a gunman is no worker", GUNMAN, false},
    };
    size_t active = gActiveCharacterIDs.size();
    size_t workers = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Character* worker = mWorld->RecruitWorker(c.type, business, &family, nullptr);
        EXPECT_EQ(worker != nullptr, c.hired);
        EXPECT_EQ(gActiveCharacterIDs.size(), ++active) << "hired or not, it is in play";
        if (c.hired)
            ++workers;
        EXPECT_EQ(family.GetWorkers().size(), workers);
    }
    Character* collector = business->GetCollector();
    ASSERT_NE(collector, nullptr);
    EXPECT_EQ(mWorld->GetMessageQueue().size(), 0u) << "the collector's order is carried out at once";
    Mafioso* dancer = dynamic_cast<Mafioso*>(*std::next(family.GetWorkers().begin()));
    EXPECT_EQ(XY(dancer->GetWorkPlace()), XY(VX::Vec2f(7.0f, 8.0f)));
    EXPECT_EQ(dancer->GetWorkPlaceBusiness(), business);

    mWorld->DeActivateCharacter(collector->GetID(), false);
    EXPECT_EQ(business->GetCollector(), nullptr);
    EXPECT_EQ(family.GetWorkers().size(), 1u);
    EXPECT_NE(mWorld->RecruitWorker(COLLECTER, business, &family, nullptr), nullptr) << "the post is free again";
}
} // namespace
