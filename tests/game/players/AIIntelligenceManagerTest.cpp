/*
 * Sets a computer player in slot 1 before hand-made scenes and checks what its intelligence
 * manager remembers of characters, tracked targets and vehicles, and which exploration squads it
 * forms. A test writes its settings through Start, places units and vehicles, and then moves the
 * clock to chosen steps with Think or ThinkIntelligence. What the family can see is also arranged
 * by hand, mostly by adding and removing visible characters and vehicles on gFamilies[1], so a
 * sighting can be left to age at will. Results are read from the manager's own lists or from the
 * orders queued during a think.
 */
#include <functional>
#include <map>

#include "game/characters/CharacterProperties.h"
#include "game/families/Building.h"
#include "game/objects/DrivableVehicle.h"
#include "game/players/AIIntelligenceManager.h"
#include "tests/game/players/AITestSupport.h"

namespace
{
using AITestSupport::AIFixture;
using AITestSupport::Order;
using AITestSupport::OrdersSince;

// Start has to run before Intelligence or Think, because mAI is null until the hosted game exists.
// The pointer is borrowed from that game and is not deleted here.
class AIIntelligenceManagerTest : public AIFixture
{
protected:
    void TearDown() override
    {
        // The run speeds live in a global table shared by all tests in the process, so the value
        // changed by FastStreetGirls is put back even for tests that never changed it.
        gCharacterProperties[STREETGIRL].mRunSpeed = mSavedRunSpeed;
        AIFixture::TearDown();
    }

    void Start(const std::string& settings, const std::string& map = "")
    {
        // The settings file is written before the game starts so that the computer player finds it
        // when it is set up. The text passed in lands under the one section header, so it holds
        // plain key lines.
        TestSupport::WriteFile("data/text/aisettings/normal.ini", "[IntelligenceManager]\n" + settings);
        // The map text follows the Startup section, so extra sections can be added by opening them
        // with their own header.
        StartHostedGame(3, 1, "[Startup]\nSimulationSteps=0\n" + map);
        mAI = Computer(1);
        ASSERT_NE(mAI, nullptr);
    }

    AIIntelligenceManager& Intelligence() { return mAI->GetIntelligenceManager(); }

    std::vector<Order> Think(int step)
    {
        const size_t before = Queued();
        // Moves the step up to the next one that leaves remainder 1 when divided by 4, as slot 1
        // does: 200 becomes 201, 204 becomes 205, and 201 stays. A think therefore comes at most 3
        // steps, or 192 ms, later than asked.
        ThinkAt(*mAI, step + ((1 - step) & 3));
        return OrdersSince(before);
    }

    // The manager's own turn alone: the attack manager of the same think
    // tracks, forgets and draws on its own account.
    void ThinkIntelligence(int step)
    {
        gGameTime.SetStep(step + ((1 - step) & 3));
        Intelligence().Update();
    }

    // Fast units explore: the street girls of these tests run at 410.
    void FastStreetGirls() { gCharacterProperties[STREETGIRL].mRunSpeed = 410; }

    AIPlayer* mAI = nullptr;
    // Read when the fixture is constructed, which is before the test body can change the table.
    int mSavedRunSpeed = gCharacterProperties[STREETGIRL].mRunSpeed;
};

// Every character check draws once per candidate, in id order, from the
// computer players' own generator, which the game's seed starts; a draw
// above the chance leaves the enemy unnoticed.
TEST_F(AIIntelligenceManagerTest, EnemiesInSightAreNoticedByChanceOneDrawEach)
{
    Start("SeeCharacterChance=0.25\nSeeStealthCharacterChance=0.0\n");
    UseCity({1});
    Mafioso* enemy = Soldier(0, VX::Vec2f(50, 50));
    Mafioso* second = Soldier(2, VX::Vec2f(60, 50));
    Mafioso* own = Soldier(1, VX::Vec2f(70, 50));
    Mafioso* boss = Soldier(2, VX::Vec2f(80, 50), PELNO);
    gFamilies[2].SetCapo(boss);
    for (Mafioso* unit : {enemy, second, boss})
        gFamilies[1].AddVisibleCharacter(unit);
    // Slot 1 sees the three enemies and its own: three draws per check, in
    // ascending id.
    std::map<int, Mafioso*> byId = {{enemy->GetID(), enemy}, {second->GetID(), second}, {boss->GetID(), boss}};
    gRandomAI.Reset();
    // A copy taken right after the reset yields the same numbers as the manager will draw, without
    // advancing the manager's own generator. Both must end in the same state, so one draw too many
    // or too few shows up.
    DeterministicRandom replay = gRandomAI;
    int checks = 0;
    int noticedEnemy = 0;
    // Forty checks, 16 steps or 1024 ms apart.
    for (int step = 200; step < 200 + 16 * 40; step += 16)
    {
        ThinkIntelligence(step);
        ++checks;
        // The map is ordered by id, so the replay hands each draw to the same candidate as the
        // manager does. The boss and the second enemy must use up their draws too, or the enemy's
        // would slip.
        for (const auto& entry : byId)
        {
            const float draw = replay.NextFloat();
            if (entry.second == enemy && draw <= 0.25f)
                ++noticedEnemy;
        }
        EXPECT_EQ(0u, Intelligence().GetSeenCharacters().count(boss->GetID())) << "a boss is seen at the stealth chance";
    }
    EXPECT_EQ(replay.mWord0, gRandomAI.mWord0) << "one draw per candidate per check";
    EXPECT_EQ(replay.mWord1, gRandomAI.mWord1);
    // With 40 checks the count must lie from 6 to 19; a chance of 0.25 makes about 10 likely.
    EXPECT_GT(noticedEnemy, checks / 8);
    EXPECT_LT(noticedEnemy, checks / 2);
    EXPECT_EQ(1u, Intelligence().GetSeenCharacters().count(enemy->GetID()));
    EXPECT_EQ(0u, Intelligence().GetSeenCharacters().count(own->GetID()));
}

TEST_F(AIIntelligenceManagerTest, SightingsFadeAfterFortySecondsOrSeventyInsideABuilding)
{
    Start("SeeCharacterChance=1.0\n");
    UseCity({1});
    Building* building = new Building(EBuildingType::NONE, VX::Vec2i(30, 30));
    // Tiles are 5 wide, so the unit at (62.5, 52.5) stands on tile (12, 10) and counts as inside,
    // while the one at (52.5, 52.5) is on tile (10, 10) in the open.
    mMap.GetElementTilePos(VX::Vec2i(12, 10))->mBuilding = building;
    Mafioso* street = Soldier(0, VX::Vec2f(52.5f, 52.5f));
    Mafioso* inside = Soldier(0, VX::Vec2f(62.5f, 52.5f));
    for (Mafioso* unit : {street, inside})
        gFamilies[1].AddVisibleCharacter(unit);
    Think(200);
    ASSERT_EQ(2u, Intelligence().GetSeenCharacters().size());
    // Out of sight from now on: the sightings only age.
    gFamilies[1].RemoveVisibleCharacter(street);
    gFamilies[1].RemoveVisibleCharacter(inside);
    const int seenAt = Intelligence().GetSeenCharacters().at(street->GetID()).mTime;
    struct Case
    {
        int ms;
        bool street;
        bool inside;
    } cases[] = {{39000, true, true}, {41500, false, true}, {69000, false, true}, {71500, false, false}};
    for (const Case& c : cases)
    {
        // Thinks go to the slot's turn after the wanted age, so the ages stay clear of the limits.
        // With a sighting at step 201, 12864 ms, the first case asks for step 810 and thinks at
        // 813, at an age of 39168 ms.
        Think((seenAt + c.ms) / 64);
        EXPECT_EQ(c.street, Intelligence().GetSeenCharacters().count(street->GetID()) != 0) << c.ms;
        EXPECT_EQ(c.inside, Intelligence().GetSeenCharacters().count(inside->GetID()) != 0) << c.ms;
    }
    mMap.GetElementTilePos(VX::Vec2i(12, 10))->mBuilding = nullptr;
}

TEST_F(AIIntelligenceManagerTest, SquadsTakeFastUnitsAtAFallingPriorityAndOnlyWithACapo)
{
    Start("MinSoldiers=5\nAggressiveness=1.0\nGeneralPriority=0.6\nExplorationScale=1.0\nMinTeamSize=1\nMaxTeamSize=1\n");
    FastStreetGirls();
    Mafioso* slow = Soldier(1, VX::Vec2f(40, 40), GUNMAN);
    Soldier(1, VX::Vec2f(42, 40), STREETGIRL);
    Soldier(1, VX::Vec2f(44, 40), STREETGIRL);
    Think(200);
    EXPECT_TRUE(Intelligence().GetSquads().empty()) << "no capo, no squad";

    Mafioso* capo = Unit(PELNO);
    capo->SetPos(40, 40);
    gFamilies[1].SetCapo(capo);
    // One squad every 5621 ms (88 steps); 3 soldiers, 5 kept back: the
    // priority is GeneralPriority / (squads + 1).
    std::vector<float> priorities;
    // The thinks fall on steps 301, 393 and 485. A gap of 92 steps is 5888 ms, just over the 5621
    // ms between squads, so one squad is due each time.
    for (int step = 300; step < 300 + 3 * 92; step += 92)
        Think(step);
    for (const auto& squad : Intelligence().GetSquads())
    {
        priorities.push_back(squad->mPriority);
        ASSERT_EQ(1u, squad->mUnits.size());
        EXPECT_NE(slow->GetID(), (*squad->mUnits.begin())->mCharacterId) << "only fast units explore";
    }
    ASSERT_EQ(2u, priorities.size()) << "the third found no fast unit left and was dropped";
    EXPECT_FLOAT_EQ(0.6f, priorities[0]);
    EXPECT_FLOAT_EQ(0.3f, priorities[1]);
}

TEST_F(AIIntelligenceManagerTest, SquadsThatLoseTheirUnitsAreRetracted)
{
    Start("MinSoldiers=0\nMinTeamSize=1\nMaxTeamSize=2\n");
    FastStreetGirls();
    Mafioso* capo = Unit(PELNO);
    gFamilies[1].SetCapo(capo);
    Mafioso* scout = Soldier(1, VX::Vec2f(42, 40), STREETGIRL);
    Think(200);
    ASSERT_EQ(1u, Intelligence().GetSquads().size());
    scout->SetDamage(scout->GetMaxHitPoints());
    // The unit manager drops the unit and tells the squad; the next
    // exploration run retracts it.
    Think(204);
    // Step 225 is only 24 steps, 1536 ms, after the squad was formed, so the retraction does not
    // wait for the time of the next new squad. With the only scout dead no replacement can appear
    // either.
    Think(224);
    EXPECT_TRUE(Intelligence().GetSquads().empty());
}

TEST_F(AIIntelligenceManagerTest, SquadsAroundAnExplorationCentreGoInsideItsSquare)
{
    Start("MinSoldiers=0\nMinTeamSize=1\nMaxTeamSize=2\n",
          "[AIPlayers]\nExplorationCenterX=100\nExplorationCenterY=200\nExplorationRadius=50\n");
    UseCity({1});
    FastStreetGirls();
    Mafioso* capo = Unit(PELNO);
    gFamilies[1].SetCapo(capo);
    Soldier(1, VX::Vec2f(42, 40), STREETGIRL);
    Soldier(1, VX::Vec2f(44, 40), STREETGIRL);
    int moves = 0;
    for (int step = 200; step < 200 + 20 * 20; step += 20)
    {
        for (const Order& order : Think(step))
        {
            if (order.mKind != Message::KIND_CHARACTER || order.mOpcode != 0)
                continue;
            ++moves;
            EXPECT_EQ(1, order.mInts[0]) << "they run";
            // The square is 100 ± 50 by 200 ± 50, widened by 2.5, half a tile, on every side.
            EXPECT_GE(order.mFloats[0], 47.5f);
            EXPECT_LE(order.mFloats[0], 152.5f);
            EXPECT_GE(order.mFloats[1], 147.5f);
            EXPECT_LE(order.mFloats[1], 252.5f);
        }
    }
    // Without a minimum number of moves the range checks above could pass by never running.
    EXPECT_GE(moves, 10);
}

TEST_F(AIIntelligenceManagerTest, TargetsOutOfSightOrNeverTrackedHaveNoTime)
{
    Start("");
    UseCity({});
    Mafioso* target = Soldier(0, VX::Vec2f(52.5f, 52.5f));
    EXPECT_EQ(-1, Intelligence().GetLastSighting(target->GetID()).mTime);
    Intelligence().TrackTarget(target->GetID());
    // Tracking alone records the id but no time. The time is filled in by an update made while the
    // target's tile has a viewer of slot 1.
    EXPECT_EQ(-1, Intelligence().GetLastSighting(target->GetID()).mTime) << "out of sight";
    EXPECT_EQ(target->GetID(), Intelligence().GetLastSighting(target->GetID()).mCharacter);
    mMap.GetElementTilePos(VX::Vec2i(10, 10))->AddViewer(1);
    ThinkIntelligence(200);
    EXPECT_EQ(gGameTime.GetTime(), Intelligence().GetLastSighting(target->GetID()).mTime);
    EXPECT_FLOAT_EQ(52.5f, Intelligence().GetLastSighting(target->GetID()).mX);
    Intelligence().ForgetTarget(target->GetID());
    EXPECT_EQ(-1, Intelligence().GetLastSighting(target->GetID()).mCharacter);
}

// Vehicles in sight are noted with their owner; one that changes hands, is
// wrecked or is not seen again for 20 s is forgotten.
TEST_F(AIIntelligenceManagerTest, VehiclesAreForgottenWhenTheyChangeHandsOrBreak)
{
    Start("");
    UseCity({1});
    struct Case
    {
        const char* what;
        std::function<void(DrivableVehicle&)> change;
        // Counted in steps of 64 ms: 330 steps are 21120 ms and 290 are 18560 ms, on either side
        // of the 20 s limit even after rounding to the slot's turn.
        int thinkAfter;
        bool kept;
    };
    const Case cases[] = {
        {"unchanged", [](DrivableVehicle&) {}, 8, true},
        {"changed hands", [](DrivableVehicle& v) { v.SetFamily(&gFamilies[2]); }, 8, false},
        {"wrecked", [](DrivableVehicle& v) { v.TakeDamage(v.GetDamageLimit(), false); }, 8, false},
        {"out of sight for 20 s", [](DrivableVehicle& v) { gFamilies[1].RemoveVehicle(&v); }, 330, false},
        {"out of sight for 19 s", [](DrivableVehicle& v) { gFamilies[1].RemoveVehicle(&v); }, 290, true},
    };
    int step = 200;
    for (const Case& c : cases)
    {
        step += 8;
        // A vehicle's id is its index in gVehicles, so it must be taken before the push.
        const int id = static_cast<int>(gVehicles.size());
        DrivableVehicle* vehicle = new DrivableVehicle(TOWNCAR, id);
        gVehicles.push_back(vehicle);
        vehicle->SetPosition(VX::Vec2f(52.5f, 52.5f));
        vehicle->SetFamily(&gFamilies[0]);
        gFamilies[1].AddVehicle(vehicle);
        Think(step);
        // Kept as a copy, so it still describes the sighting from before the change.
        const AIIntelligenceManager::VehicleSighting seen = Intelligence().GetVehicleSighting(id);
        ASSERT_EQ(id, seen.mVehicle) << c.what;
        EXPECT_EQ(0, seen.mOwner) << c.what;
        EXPECT_EQ(1u, Intelligence().GetHostileVehicles().size()) << c.what;
        c.change(*vehicle);
        step += c.thinkAfter;
        Think(step);
        EXPECT_EQ(c.kept, Intelligence().GetVehicleSighting(id).mVehicle == id) << c.what;
        gFamilies[1].RemoveVehicle(vehicle);
        // The entry is emptied rather than erased, which keeps the indices of the other vehicles
        // and gives the next case a new id.
        gVehicles[static_cast<size_t>(id)] = nullptr;
        delete vehicle;
        // 400 steps are 25.6 s, enough for any sighting left over to lapse, so the next case again
        // finds exactly one hostile vehicle.
        step += 400;
        Think(step);
    }
    EXPECT_EQ(-1, Intelligence().GetVehicleSighting(0).mTime) << "never seen gives time -1";
}

} // namespace
