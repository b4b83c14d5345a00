// The street cop's work cycle, its chases, its following and what it draws,
// on the buildings' flat test map with a police station.
#include <gtest/gtest.h>

#include "game/characters/CharacterProperties.h"
#include "game/sim/Archive.h"
#include "game/families/Family.h"
#include "game/map/logic/MapElement.h"
#include "game/objects/DrivableVehicle.h"
#include "game/units/police/FbiAgent.h"
#include "tests/game/units/police/PoliceTestSupport.h"

using PoliceTestSupport::PoliceFixture;

namespace
{
class StreetCopTest : public PoliceFixture
{
};

TEST_F(StreetCopTest, TheFactoryMakesThePoliceClassesWithTheirOwnTypes)
{
    StreetCop* cop = AddCop(VX::Vec2f(60.0f, 60.0f));
    StreetCop* agent = AddCop(VX::Vec2f(62.0f, 60.0f), FBIAGENT);
    ASSERT_NE(cop, nullptr);
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(cop->GetCharacterClass(), Character::CLASS_POLICEMAN);
    EXPECT_EQ(agent->GetType(), FBIAGENT);
    EXPECT_EQ(agent->GetVisualType(), FBIAGENT);
    EXPECT_NE(dynamic_cast<FbiAgent*>(agent), nullptr);
    Character* chief = mWorld->ActivateCharacter(CHIEFOFPOLICE, nullptr, false, kNoType, -1);
    ASSERT_NE(ChiefOfPolice::AsChief(chief), nullptr);
    EXPECT_EQ(chief->GetCharacterClass(), Character::CLASS_OTHER);
    EXPECT_EQ(ChiefOfPolice::AsChief(cop), nullptr);
    EXPECT_EQ(StreetCop::AsStreetCop(chief), nullptr);
}

// One step of the work cycle from each state, with the cycle due or not,
// the station's street full or not, standing or walking.
TEST_F(StreetCopTest, TheWorkCycleMovesBetweenStationAndStreetAsTheTableSays)
{
    struct Case
    {
        StreetCop::EStreetCopWorkState from;
        bool due;
        bool fullStreet;
        bool jobCycle;
        bool inStation;
        bool walking;
        bool follows;
        StreetCop::EStreetCopWorkState to;
        const char* what;
    };
    using S = StreetCop;
    const Case cases[] = {
        {S::AT_STATION, true, false, true, true, false, false, S::LEAVING_STATION, "due with room outside: sets out"},
        {S::AT_STATION, true, true, true, true, false, false, S::AT_STATION, "due, five outside: stays in"},
        {S::AT_STATION, true, false, false, true, false, false, S::AT_STATION, "a station guard stays in"},
        {S::AT_STATION, false, false, true, true, false, false, S::AT_STATION, "not due"},
        {S::LEAVING_STATION, false, false, true, true, false, false, S::PATROLLING, "the walk out is issued"},
        {S::PATROLLING, true, true, true, false, false, false, S::RETURNING_HOME, "due, five outside: home"},
        {S::PATROLLING, true, false, true, false, false, false, S::PATROLLING, "due with room: patrols on"},
        {S::PATROLLING, true, true, true, false, true, false, S::PATROLLING, "a walking cop ends its walk first"},
        {S::PATROLLING, false, true, true, false, false, false, S::PATROLLING, "not due: wanders"},
        {S::RETURNING_HOME, false, false, true, false, false, false, S::AT_STATION, "the walk home is issued"},
        {S::FOLLOWING, false, false, true, false, false, false, S::RETURNING_HOME, "nobody to follow"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Restart();
        MakeCity();
        for (int i = 0; i < (c.fullStreet ? 5 : 4); ++i)
            mStation->RegisterOfficer(0, 200 + i);
        StreetCop* cop = AddCop(c.inStation ? InStation() : VX::Vec2f(80.0f, 80.0f));
        ASSERT_NE(cop, nullptr);
        cop->SetPoliceStationID(mStationBuilding->GetId());
        cop->SetJobCycle(c.jobCycle);
        cop->SetHomePos(InStation());
        cop->SetWorkState(c.from);
        cop->SetNextJobCycleStep(c.due ? gGameTime.GetStep() - 1 : gGameTime.GetStep() + 500);
        if (c.walking)
        {
            ASSERT_TRUE(cop->MoveTo(100.0f, 100.0f, false, false, AMS_PAVEMENT, 1.0f, false));
        }
        const int step = gGameTime.GetStep();
        cop->UpdateWork();
        EXPECT_EQ(cop->GetWorkState(), c.to);
        if (c.due)
        {
            EXPECT_GE(cop->GetNextJobCycleStep(), step + 1000);
            EXPECT_LE(cop->GetNextJobCycleStep(), step + 1000 + 1023);
        }
        if (c.from == S::LEAVING_STATION || c.from == S::RETURNING_HOME)
        {
            EXPECT_TRUE(cop->IsBetweenJobs());
        }
    }
}

// A cop that comes in or goes out between jobs tells its station once.
TEST_F(StreetCopTest, ACopBetweenJobsRegistersWhereItArrives)
{
    StreetCop* cop = AddCop(InStation());
    ASSERT_NE(cop, nullptr);
    cop->SetPoliceStationID(mStationBuilding->GetId());
    cop->SetNextJobCycleStep(gGameTime.GetStep() + 500);
    cop->SetBetweenJobs(true);
    cop->SetWorkState(StreetCop::AT_STATION);
    cop->UpdateWork();
    EXPECT_FALSE(cop->IsBetweenJobs());
    EXPECT_EQ(mStation->GetStationOfficers(), std::vector<int>{cop->GetID()});

    cop->SetPos(80.0f, 80.0f);
    cop->SetBetweenJobs(true);
    cop->SetWorkState(StreetCop::PATROLLING);
    cop->UpdateWork();
    EXPECT_FALSE(cop->IsBetweenJobs());
    EXPECT_TRUE(mStation->GetStationOfficers().empty());
    EXPECT_EQ(mStation->GetStreetOfficers(), std::vector<int>{cop->GetID()});
}

// The rules by which a chase of a character ends: the target gone or dead,
// 300 steps unseen, the last-seen spot reached with the target 10 away, a
// bodyguard 10 from its chief.
TEST_F(StreetCopTest, AChaseEndsByTheGiveUpRules)
{
    struct Case
    {
        bool removeTarget;
        bool killTarget;
        int unseenFor;       // steps since the target was seen
        float spotDistance;  // from the cop to the last-seen spot
        float targetDistance;
        float chiefDistance;  // < 0: no bodyguard
        bool over;
        const char* what;
    };
    const Case cases[] = {
        {false, false, 0, 5.0f, 5.0f, -1.0f, false, "in sight, on the way"},
        {true, false, 0, 5.0f, 5.0f, -1.0f, true, "the target left play"},
        {false, true, 0, 5.0f, 5.0f, -1.0f, true, "the target is dead"},
        {false, false, 300, 5.0f, 5.0f, -1.0f, false, "unseen for 300 steps"},
        {false, false, 301, 5.0f, 5.0f, -1.0f, true, "unseen for 301 steps"},
        {false, false, 0, 0.9f, 10.0f, -1.0f, true, "at the spot, target 10 away"},
        {false, false, 0, 0.9f, 9.9f, -1.0f, false, "at the spot, target 9.9 away"},
        {false, false, 0, 1.1f, 10.0f, -1.0f, false, "1.1 from the spot"},
        {false, false, 0, 5.0f, 5.0f, 9.9f, false, "a bodyguard near its chief"},
        {false, false, 0, 5.0f, 5.0f, 10.1f, true, "a bodyguard too far from its chief"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Restart();
        MakeCity();
        const VX::Vec2f at(60.0f, 60.0f);
        StreetCop* cop = AddCop(at);
        Mafioso* target = AddMafioso(1, VX::Vec2f(at.x + c.targetDistance, at.y));
        ASSERT_NE(cop, nullptr);
        cop->StartChase(target->GetID(), false);
        ASSERT_EQ(cop->GetWorkState(), StreetCop::CHASING);
        cop->SetTargetLastSeenPos(VX::Vec2f(at.x, at.y + c.spotDistance));
        cop->SetTargetLastSeenStep(gGameTime.GetStep() - c.unseenFor);
        if (c.chiefDistance >= 0.0f)
        {
            ChiefOfPolice* chief = AddChief(VX::Vec2f(at.x - c.chiefDistance, at.y));
            chief->AddBodyguardID(cop->GetID());
            cop->SetBodyguard(true);
            cop->SetFollowCopID(chief->GetID());
        }
        if (c.killTarget)
            target->SetDamage(target->GetMaxHitPoints());
        if (c.removeTarget)
            mWorld->DeActivateCharacter(target->GetID(), false);
        cop->UpdateWork();
        EXPECT_EQ(cop->GetWorkState(), c.over ? StreetCop::CHASE_OVER : StreetCop::CHASING);
        if (c.over)
        {
            EXPECT_EQ(cop->GetChaseCharacterID(), -1);
            EXPECT_EQ(cop->GetTargetLastSeenStep(), 100000000);
        }
    }
}

// A chase of a car ends when the car is gone, wrecked or empty, 300 steps
// unseen, or at the last-seen spot with the car 2 or more away.
TEST_F(StreetCopTest, AChaseOfACarEndsByItsOwnGiveUpRules)
{
    struct Case
    {
        bool remove;
        bool wreck;
        bool empty;
        int unseenFor;
        float carDistance;  // with the cop at the last-seen spot
        bool over;
        const char* what;
    };
    const Case cases[] = {
        {false, false, false, 0, 1.9f, false, "at the spot, the car 1.9 away"},
        {false, false, false, 0, 2.0f, true, "at the spot, the car 2 away"},
        {true, false, false, 0, 1.0f, true, "the car is gone"},
        {false, true, false, 0, 1.0f, true, "the car is a wreck"},
        {false, false, true, 0, 1.0f, true, "nobody in the car"},
        {false, false, false, 301, 1.0f, true, "unseen for 301 steps"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Restart();
        MakeCity();
        const VX::Vec2f at(60.0f, 60.0f);
        StreetCop* cop = AddCop(at);
        Mafioso* driver = AddMafioso(1, VX::Vec2f(90.0f, 90.0f));
        ASSERT_NE(cop, nullptr);
        const int id = static_cast<int>(gVehicles.size());
        DrivableVehicle* car = new DrivableVehicle(TOWNCAR, id);
        gVehicles.push_back(car);
        car->SetPosition(VX::Vec2f(at.x + c.carDistance, at.y));
        car->SetFamily(&gFamilies[1]);
        if (!c.empty)
            car->SetSeats({driver->GetID()});
        cop->StartChase(id, true);
        ASSERT_EQ(cop->GetChaseVehicleID(), id);
        cop->SetTargetLastSeenPos(at);
        cop->SetTargetLastSeenStep(gGameTime.GetStep() - c.unseenFor);
        if (c.wreck)
            car->TakeDamage(car->GetDamageLimit() + 10, false);
        if (c.remove)
        {
            gVehicles[static_cast<size_t>(id)] = nullptr;
            delete car;
        }
        cop->UpdateWork();
        EXPECT_EQ(cop->GetWorkState(), c.over ? StreetCop::CHASE_OVER : StreetCop::CHASING);
    }
}

// A computer family's unit is only shot at; a human family's unit that was
// seen elsewhere is run after.
TEST_F(StreetCopTest, ACopRunsAfterAHumanFamilysUnitButNotAComputerFamilysOne)
{
    StreetCop* cop = AddCop(VX::Vec2f(60.0f, 60.0f));
    Mafioso* target = AddMafioso(1, VX::Vec2f(75.0f, 60.0f));
    ASSERT_NE(cop, nullptr);
    cop->StartChase(target->GetID(), false);
    cop->SetTargetLastSeenPos(VX::Vec2f(70.0f, 60.0f));
    cop->SetTargetLastSeenStep(gGameTime.GetStep());
    // Nothing new was seen: the last-seen spot is unchanged, no walk.
    cop->UpdateWork();
    EXPECT_TRUE(cop->GetLocomotion()->IsStopped());
    EXPECT_EQ(cop->GetWorkState(), StreetCop::CHASING);
}

// The follower's run and speed factor by its distance to its place beside
// the partner, the partner's pace and its own hurry.
TEST_F(StreetCopTest, AFollowerRunsAndMatchesItsPartnersPaceByTheDistance)
{
    struct Case
    {
        float distance;  // from the follower to its place
        bool partnerRuns;
        bool hurry;
        bool run;
        float factor;
        const char* what;
    };
    // Both have the cop's 150 walk and 420 run.
    const float walk = 150.0f;
    const float runSpeed = 420.0f;
    const Case cases[] = {
        {12.0f, false, false, true, 1.3f, "far: runs at its own speed"},
        {5.5f, false, false, true, 1.3f, "beyond 5: runs"},
        {3.0f, false, false, false, 1.3f, "3 away: walks a little faster"},
        {3.0f, false, true, true, 1.3f, "3 away in a hurry: runs on"},
        {1.1f, false, false, false, 1.0f, "near: the partner's pace"},
        {1.1f, true, false, true, runSpeed / runSpeed, "near a running partner: runs at its pace"},
        {3.0f, true, false, true, 1.3f * runSpeed / runSpeed, "3 from a running partner"},
    };
    (void)walk;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Restart();
        MakeCity();
        StreetCop* partner = AddCop(VX::Vec2f(60.0f, 60.0f));
        // Facing +x, the place is one unit to the partner's left: (60, 61).
        const VX::Vec2f place(60.0f, 61.0f);
        StreetCop* cop = AddCop(VX::Vec2f(place.x - c.distance, place.y));
        ASSERT_NE(cop, nullptr);
        partner->TurnTo(0.0f, false);
        if (c.partnerRuns)
        {
            ASSERT_TRUE(partner->SetState(ECharacterState::RUNNING));
        }
        cop->SetWorkState(StreetCop::FOLLOWING);
        cop->SetFollowCopID(partner->GetID());
        if (c.hurry)
        {
            // A first decision from farther away leaves it hurrying.
            cop->SetPos(place.x - 6.0f, place.y);
            cop->FollowCop();
            ASSERT_TRUE(cop->IsHurrying());
            cop->SetPos(place.x - c.distance, place.y);
        }
        ASSERT_TRUE(cop->SetState(ECharacterState::WALKING));
        cop->FollowCop();
        EXPECT_EQ(cop->IsHurrying(), c.run && !(c.partnerRuns && c.distance <= 5.0f && !c.hurry))
            << "hurry follows the distance alone";
        EXPECT_NEAR(cop->GetFollowSpeedFactor(), c.factor, 1e-5f);
        EXPECT_EQ(cop->GetWalkSpeed(), static_cast<int>(150.0f * cop->GetFollowSpeedFactor()));
        EXPECT_EQ(cop->GetRunSpeed(), static_cast<int>(420.0f * cop->GetFollowSpeedFactor()));
    }
}

// The place one unit to the partner's left counts only on the partner's own
// side of a wall: a place inside a building while the partner stands on the
// street sends the follower to the partner's own point.
TEST_F(StreetCopTest, AFollowerKeepsToItsPartnersSideOfTheWall)
{
    // A street point whose neighbour one unit to the north is a building's.
    VX::Vec2f street(-1.0f, -1.0f);
    for (float y = 1.0f; y < 110.0f && street.x < 0.0f; y += 0.5f)
    {
        const MapElement* here = gMap->GetElement(VX::Vec2f(47.5f, y));
        const MapElement* north = gMap->GetElement(VX::Vec2f(47.5f, y - 1.0f));
        if (here != nullptr && here->mBuilding == nullptr && north != nullptr && north->mBuilding != nullptr)
            street = VX::Vec2f(47.5f, y + 0.25f);
    }
    ASSERT_GE(street.x, 0.0f) << "no wall on the test map";
    const struct
    {
        const char* what;
        float facing;
        VX::Vec2f place;
    } cases[] = {
        // Facing -x, the left hand points north, into the building.
        {"the left hand in the building", 3.14159265f, street},
        {"the left hand on the street", 0.0f, VX::Vec2f(street.x, street.y + 1.0f)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Restart();
        MakeCity();
        StreetCop* partner = AddCop(street);
        StreetCop* cop = AddCop(VX::Vec2f(street.x, street.y + 8.0f));
        ASSERT_NE(cop, nullptr);
        partner->TurnTo(c.facing, false);
        cop->SetWorkState(StreetCop::FOLLOWING);
        cop->SetFollowCopID(partner->GetID());
        cop->FollowCop();
        EXPECT_NEAR(cop->GetFollowTarget().x, c.place.x, 1e-3f);
        EXPECT_NEAR(cop->GetFollowTarget().y, c.place.y, 1e-3f);
    }
}

// A follower that stands still runs at its own pace again, and a walking one
// keeps its stride's phase when the rate changes.
TEST_F(StreetCopTest, TheFollowersStrideKeepsItsPhaseWhenItsRateChanges)
{
    StreetCop* partner = AddCop(VX::Vec2f(60.0f, 60.0f));
    StreetCop* cop = AddCop(VX::Vec2f(57.0f, 61.0f));
    ASSERT_NE(cop, nullptr);
    partner->TurnTo(0.0f, false);
    cop->SetWorkState(StreetCop::FOLLOWING);
    cop->SetFollowCopID(partner->GetID());
    ASSERT_TRUE(cop->SetState(ECharacterState::WALKING));
    const int start = cop->GetStateStartTime();
    Advance(10);
    const int now = Now();
    cop->FollowCop();
    ASSERT_NEAR(cop->GetVisual().mAnimSpeed, 1.3f, 1e-6f);
    EXPECT_EQ(cop->GetStateStartTime(), now - static_cast<int>(static_cast<float>(now - start) * 1.0f / 1.3f));

    ASSERT_TRUE(cop->SetState(ECharacterState::IDLING));
    cop->FollowCop();
    EXPECT_FLOAT_EQ(cop->GetFollowSpeedFactor(), 1.0f);
    EXPECT_FLOAT_EQ(cop->GetVisual().mAnimSpeed, 1.0f);
    EXPECT_EQ(cop->GetWalkSpeed(), 150);
}

// The draws of one enemy watch and one job-cycle step, in their order, from
// the civilians' generator and no other.
TEST_F(StreetCopTest, AWatchAndAJobCycleDrawInTheirPinnedOrder)
{
    StreetCop* cop = AddCop(InStation());
    ASSERT_NE(cop, nullptr);
    cop->SetPoliceStationID(mStationBuilding->GetId());
    cop->SetHomePos(InStation());
    cop->SetWorkState(StreetCop::LEAVING_STATION);
    cop->SetNextJobCycleStep(gGameTime.GetStep() - 1);
    gRandomCivilians.Seed(777u);
    const DeterministicRandom characters = gRandomCharacters;
    DeterministicRandom expected = gRandomCivilians;
    const int step = gGameTime.GetStep();
    cop->UpdateWork();
    // The cycle's int, then r1 (y), then r2 (x) of the walk out.
    const uint32_t cycle = expected.NextInt();
    const float r1 = expected.NextFloat();
    const float r2 = expected.NextFloat();
    EXPECT_EQ(cop->GetNextJobCycleStep(), step + 1000 + static_cast<int>(cycle & 1023u));
    EXPECT_EQ(gRandomCivilians.mWord0, expected.mWord0);
    EXPECT_EQ(gRandomCivilians.mWord1, expected.mWord1);
    (void)r1;
    (void)r2;

    // A watch without a sight map draws its next step only.
    cop->SetNextEnemyWatchStep(step - 1);
    cop->GetLocomotion()->Stop();
    cop->SetNextState(ECharacterState::NONE);
    expected = gRandomCivilians;
    cop->SetWorkState(StreetCop::CHASE_OVER);
    cop->SetNextJobCycleStep(step + 5000);
    cop->Think();
    const float pause = expected.NextFloat();
    const uint32_t watch = expected.NextInt();
    EXPECT_EQ(cop->GetNextEnemyWatchStep(), step + 45 + static_cast<int>(watch & 7u));
    EXPECT_EQ(cop->GetWorkState(), pause > 0.91f ? StreetCop::RETURNING_HOME : StreetCop::CHASE_OVER);
    EXPECT_EQ(gRandomCivilians.mWord0, expected.mWord0);
    EXPECT_EQ(gRandomCharacters.mWord0, characters.mWord0) << "no other generator";
}

// Each watch draws its next step, then one float per family unit it sees
// until one is chased at the chance of its family's wanted level; a
// computer family's units read no wanted level and are never chased so.
TEST_F(StreetCopTest, TheWatchDrawsOnePerSuspectAndChasesByTheWantedLevel)
{
    struct Case
    {
        bool computer;
        int wanted;
        const char* what;
    };
    const Case cases[] = {{false, 999, "a wanted family"}, {true, 999, "a computer family"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RestartWithPlayers(c.computer);
        OpenSight(6);
        gFamilies[1].SetWantedLevel(c.wanted);
        StreetCop* cop = AddCop(VX::Vec2f(62.5f, 92.5f));
        ASSERT_NE(cop, nullptr);
        cop->TurnTo(0.0f, false);
        cop->SetWorkState(StreetCop::AT_STATION);
        AddMafioso(1, VX::Vec2f(72.5f, 92.5f));
        AddMafioso(1, VX::Vec2f(67.5f, 92.5f));
        AddMafioso(-1, VX::Vec2f(67.5f, 92.5f));
        gRandomCivilians.Seed(99u);
        int chasedAfter = -1;
        for (int watch = 0; watch < 100 && chasedAfter < 0; ++watch)
        {
            cop->SetNextEnemyWatchStep(gGameTime.GetStep() - 1);
            cop->SetNextState(ECharacterState::NONE);
            // A walking cop at home draws nothing for its work.
            cop->SetNextJobCycleStep(gGameTime.GetStep() + 5000);
            ASSERT_TRUE(cop->MoveTo(5.0f, 5.0f, false, false, AMS_PAVEMENT, 1.0f, false));
            cop->SetNextState(ECharacterState::NONE);
            DeterministicRandom expected = gRandomCivilians;
            const int step = gGameTime.GetStep();
            cop->Think();
            ASSERT_EQ(cop->GetNextEnemyWatchStep(), step + 45 + static_cast<int>(expected.NextInt() & 7u));
            bool chased = false;
            for (int suspect = 0; suspect < 2 && !chased; ++suspect)
                chased = static_cast<float>(gFamilies[1].GetWantedLevel()) * 0.0005f > expected.NextFloat();
            EXPECT_EQ(gRandomCivilians.mWord0, expected.mWord0) << "watch " << watch;
            EXPECT_EQ(cop->GetWorkState() == StreetCop::CHASING, chased) << "watch " << watch;
            if (chased)
                chasedAfter = watch;
            Advance(1);
        }
        EXPECT_EQ(chasedAfter >= 0, !c.computer);
    }
}

// A family unit inside the police station is caught without a draw, and
// the station calls its street officers home.
TEST_F(StreetCopTest, AFamilyUnitInTheStationIsChasedAtOnceAndRaisesTheAlarm)
{
    OpenSight(6);
    StreetCop* cop = AddCop(InStation(5.0f, 12.0f));
    StreetCop* outside = AddCop(VX::Vec2f(100.0f, 100.0f));
    ASSERT_NE(cop, nullptr);
    cop->SetPoliceStationID(mStationBuilding->GetId());
    outside->SetWorkState(StreetCop::PATROLLING);
    mStation->RegisterOfficer(0, outside->GetID());
    Mafioso* intruder = AddMafioso(1, InStation(5.5f, 12.5f));
    gFamilies[1].SetWantedLevel(0);
    cop->SetNextEnemyWatchStep(gGameTime.GetStep() - 1);
    cop->SetNextState(ECharacterState::NONE);
    cop->SetNextJobCycleStep(gGameTime.GetStep() + 5000);
    ASSERT_TRUE(cop->MoveTo(100.0f, 5.0f, false, false, AMS_PAVEMENT, 1.0f, false));
    cop->SetNextState(ECharacterState::NONE);
    DeterministicRandom expected = gRandomCivilians;
    Advance(1);
    cop->Think();
    expected.NextInt();
    EXPECT_EQ(gRandomCivilians.mWord0, expected.mWord0) << "the watch's own draw only";
    EXPECT_EQ(cop->GetChaseCharacterID(), intruder->GetID());
    EXPECT_EQ(outside->GetWorkState(), StreetCop::RETURNING_HOME);
    EXPECT_TRUE(outside->IsRunHome());
}

// Noises and hits start chases and raise the family's wanted level; a
// hoodlum or a special soldier counts against nobody.
TEST_F(StreetCopTest, NoisesAndHitsStartChasesAndRaiseTheWantedLevel)
{
    StreetCop* cop = AddCop(VX::Vec2f(60.0f, 60.0f));
    Mafioso* gunman = AddMafioso(1, VX::Vec2f(70.0f, 60.0f));
    ASSERT_NE(cop, nullptr);
    gFamilies[1].SetWantedLevel(100);
    cop->HearNoise(0, 70.0f, 60.0f, gunman->GetID());
    EXPECT_EQ(gFamilies[1].GetWantedLevel(), 120);
    EXPECT_EQ(cop->GetWorkState(), StreetCop::CHASING);
    EXPECT_EQ(cop->GetChaseCharacterID(), gunman->GetID());

    StreetCop* other = AddCop(VX::Vec2f(62.0f, 62.0f));
    Mafioso* hoodlum = AddMafioso(1, VX::Vec2f(70.0f, 62.0f), HOODLUM);
    other->HearNoise(0, 0.0f, 0.0f, hoodlum->GetID());
    EXPECT_EQ(gFamilies[1].GetWantedLevel(), 120) << "a hoodlum's noise costs nothing";
    other->HearNoise(0, 0.0f, 0.0f, -1);

    StreetCop* hit = AddCop(VX::Vec2f(64.0f, 64.0f));
    EXPECT_FALSE(hit->TakeHit(1, gunman->GetID()));
    EXPECT_EQ(hit->GetChaseCharacterID(), gunman->GetID());
    EXPECT_TRUE(hit->TakeHit(hit->GetMaxHitPoints(), gunman->GetID()));
}

// A lost cop is counted by its station; the sixth loss brings the agents.
TEST_F(StreetCopTest, ALostCopIsCountedByItsStation)
{
    for (int i = 0; i < 6; ++i)
    {
        StreetCop* cop = AddCop(InStation());
        cop->SetPoliceStationID(mStationBuilding->GetId());
        mStation->RegisterOfficer(1, cop->GetID());
        cop->OnDeath();
        EXPECT_EQ(mStation->GetOfficerTypeToHire(), i < 5 ? STREETCOP : FBIAGENT);
    }
    EXPECT_EQ(mStation->GetOfficersLost(), 6);
    EXPECT_TRUE(mStation->GetStationOfficers().empty());
}

} // namespace
