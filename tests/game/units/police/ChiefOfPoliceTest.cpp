// The chief of police's evening, his answers, his raids and his guards, on
// the buildings' flat test map with a police station guarding family 1's
// safehouse.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <list>

#include "game/characters/PathFollower.h"
#include "game/sim/Archive.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/orders/FamilyOrders.h"
#include "game/sim/orders/OrderWriter.h"
#include "game/families/Business.h"
#include "game/map/logic/MapElement.h"
#include "game/units/civilians/NewspaperBoy.h"
#include "tests/game/units/police/PoliceTestSupport.h"

using PoliceTestSupport::Order;
using PoliceTestSupport::PoliceFixture;

namespace
{
class ChiefOfPoliceTest : public PoliceFixture
{
protected:
    // A chief standing where his walk to the safehouse ends, about to arrive.
    ChiefOfPolice* ArrivingChief()
    {
        ChiefOfPolice* chief = AddChief(InStation());
        if (chief == nullptr)
            return nullptr;
        chief->SetHomePos(InStation());
        chief->SetOppressed(&gFamilies[1], mSafehouse);
        const VX::Vec2f front = mSafehouse->LocalToWorld(VX::Vec2f(5.0f, 12.0f));
        chief->SetPos(front.x, front.y);
        chief->SetWalkTarget(front);
        chief->SetCopWorkState(ChiefOfPolice::GOING_TO_SAFEHOUSE);
        return chief;
    }

    // Steps the chief's work until the predicate holds; the time it held at,
    // or -1 within the limit.
    template <class Predicate>
    int RunUntil(ChiefOfPolice* chief, Predicate done, int limitMs)
    {
        const int end = Now() + limitMs;
        while (Now() <= end)
        {
            Advance(1);
            chief->UpdateWork();
            if (done())
                return Now();
        }
        return -1;
    }
};

TEST_F(ChiefOfPoliceTest, TheEveningWindowIsOpenOnlyStrictlyBetweenItsHoursWhileIdleInTheStation)
{
    struct Case
    {
        float hour;
        bool inStation;
        bool owned;
        ChiefOfPolice::ECopWorkState to;
        const char* what;
        bool extorts = true;
    };
    using C = ChiefOfPolice;
    const Case cases[] = {
        {16.85f, true, true, C::AT_STATION, "before the window"},
        {17.0f, true, true, C::GATHERING_ESCORT, "inside the window"},
        {17.35f, true, true, C::AT_STATION, "after the window"},
        {17.0f, false, true, C::AT_STATION, "out of his station"},
        {17.0f, true, false, C::AT_STATION, "the safehouse has no owner"},
        {17.0f, true, true, C::AT_STATION, "a chief who does not extort", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Restart();
        MakeCity();
        if (!c.owned)
            mSafehouse->ClearOwner(false);
        ChiefOfPolice* chief = AddChief(c.inStation ? InStation() : VX::Vec2f(100.0f, 100.0f));
        ASSERT_NE(chief, nullptr);
        chief->SetExtorts(c.extorts);
        gGameTime.SetHourOfDay(c.hour);
        chief->UpdateWork();
        EXPECT_EQ(chief->GetCopWorkState(), c.to);
    }
}

// Four guards come, one every 20 steps, and then he sets out for the front
// of the safehouse; a failed call brings no guard that never came.
TEST_F(ChiefOfPoliceTest, HeGathersFourGuardsOneEveryTwentyStepsAndThenSetsOut)
{
    ChiefOfPolice* chief = AddChief(InStation());
    ASSERT_NE(chief, nullptr);
    chief->SetCopWorkState(ChiefOfPolice::GATHERING_ESCORT);
    std::vector<int> calledAt;
    for (int i = 0; i < 100 && chief->GetCopWorkState() == ChiefOfPolice::GATHERING_ESCORT; ++i)
    {
        Advance(1);
        const size_t before = chief->GetBodyguardIDs().size();
        chief->UpdateWork();
        if (chief->GetBodyguardIDs().size() != before)
            calledAt.push_back(gGameTime.GetStep());
    }
    ASSERT_EQ(calledAt.size(), 4u);
    for (size_t i = 1; i < calledAt.size(); ++i)
        EXPECT_EQ(calledAt[i] - calledAt[i - 1], 21);
    EXPECT_EQ(chief->GetCopWorkState(), ChiefOfPolice::GOING_TO_SAFEHOUSE);
    EXPECT_EQ(chief->GetFamilyOppressed(), &gFamilies[1]);
    for (int id : chief->GetBodyguardIDs())
    {
        StreetCop* guard = StreetCop::AsStreetCop(Character::FromID(id));
        ASSERT_NE(guard, nullptr);
        EXPECT_TRUE(guard->IsBodyguard());
        EXPECT_EQ(guard->GetFollowCopID(), chief->GetID());
        EXPECT_EQ(guard->GetWorkState(), StreetCop::FOLLOWING);
    }

    // No free character: the call fails and lists nobody.
    ChiefOfPolice* second = AddChief(InStation());
    second->SetCopWorkState(ChiefOfPolice::GATHERING_ESCORT);
    const std::list<int> free = gFreeCharacterIDs;
    gFreeCharacterIDs.clear();
    Advance(30);
    testing::internal::CaptureStdout();
    second->UpdateWork();
    testing::internal::GetCapturedStdout();
    gFreeCharacterIDs = free;
    EXPECT_TRUE(second->GetBodyguardIDs().empty());
}

// With no answer: the impatience 30 s after he arrived, 1000 on the wanted
// level (999 at most) at 50 s, 40 s of oppression, then the next building.
TEST_F(ChiefOfPoliceTest, WithoutAnAnswerHeGrowsImpatientThenOppressesTheFamilysBuildings)
{
    RestartWithPlayers();
    ASSERT_TRUE(gFamilies[1].IsLocalFamily());
    gFamilies[1].SetWantedLevel(500);
    ChiefOfPolice* chief = ArrivingChief();
    ASSERT_NE(chief, nullptr);
    chief->UpdateWork();
    ASSERT_EQ(chief->GetCopWorkState(), ChiefOfPolice::WAITING_IN_SAFEHOUSE);
    const int arrived = Now();
    EXPECT_EQ(chief->GetDeadline(), arrived + 50000);

    const int impatient = RunUntil(chief, [&] { return !chief->IsImpatienceDue(); }, 60000);
    EXPECT_GT(impatient - arrived, 30000);
    EXPECT_LE(impatient - arrived, 30000 + gGameTime.GetStepLength());
    const int oppressing =
        RunUntil(chief, [&] { return chief->GetCopWorkState() == ChiefOfPolice::OPPRESSING; }, 60000);
    EXPECT_GT(oppressing - arrived, 50000);
    EXPECT_LE(oppressing - arrived, 50000 + gGameTime.GetStepLength());
    EXPECT_EQ(gFamilies[1].GetWantedLevel(), 999);
    const std::vector<std::string> lines = Messages();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Chief of Police is waiting in your safehouse!");
    EXPECT_EQ(lines[1], "Chief of Police is getting impatient!");
    int sounds = 0;
    for (const std::string& notice : UnitNotices::GetNotices())
        sounds += notice == "sample data/sound/ui/police.wav";
    EXPECT_EQ(sounds, 2);

    // He stands idle outside the safehouse: 40 s on he punishes and moves on
    // to the family's shop.
    chief->GetLocomotion()->Stop();
    chief->SetNextState(ECharacterState::NONE);
    const int punishing =
        RunUntil(chief, [&] { return chief->GetCopWorkState() != ChiefOfPolice::OPPRESSING; }, 60000);
    EXPECT_GT(punishing - oppressing, 40000);
    EXPECT_LE(punishing - oppressing, 40000 + gGameTime.GetStepLength());
    EXPECT_EQ(chief->GetCopWorkState(), ChiefOfPolice::PUNISHING);
    Advance(1);
    chief->UpdateWork();
    EXPECT_EQ(chief->GetCopWorkState(), ChiefOfPolice::CHOOSING_BUILDING);
    Advance(1);
    chief->UpdateWork();
    EXPECT_EQ(chief->GetCopWorkState(), ChiefOfPolice::GOING_TO_BUILDING);
    EXPECT_EQ(chief->GetBuildingOppressed(), mShop) << "the safehouse is never chosen";
}

TEST_F(ChiefOfPoliceTest, AComputerFamilyOrOneWithABossIsLeftAfterFiftySeconds)
{
    struct Case
    {
        bool computer;
        int bossMode;
        bool impatient;  // the warning falls due (shown to none of them)
        const char* what;
    };
    const Case cases[] = {{true, 0, true, "a computer family"}, {false, 2, false, "a family under a boss"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RestartWithPlayers(c.computer);
        gFamilies[1].SetWantedLevel(300);
        gFamilies[1].SetBossMode(c.bossMode);
        ChiefOfPolice* chief = ArrivingChief();
        ASSERT_NE(chief, nullptr);
        chief->UpdateWork();
        const int arrived = Now();
        const int left =
            RunUntil(chief, [&] { return chief->GetCopWorkState() != ChiefOfPolice::WAITING_IN_SAFEHOUSE; }, 60000);
        EXPECT_GT(left - arrived, 50000);
        EXPECT_EQ(chief->GetCopWorkState(), ChiefOfPolice::RETURNING);
        EXPECT_EQ(chief->IsImpatienceDue(), !c.impatient) << "impatience only in boss mode 0";
        EXPECT_EQ(gFamilies[1].mWantedLevel, 300);
    }
}

// The family pays 3000 and sends him home, or refuses (or cannot pay) and
// gets 1000; another family's answer, and an answer with nobody waited
// for, change nothing.
TEST_F(ChiefOfPoliceTest, OnlyTheWaitedForFamilyAnswersAndItsMoneyDecides)
{
    struct Case
    {
        int from;
        int answer;  // 0 pays
        int money;
        bool waiting;
        ChiefOfPolice::ECopWorkState to;
        int moneyAfter;
        int wantedAfter;
        const char* what;
    };
    using C = ChiefOfPolice;
    const Case cases[] = {
        {1, 0, 5000, true, C::RETURNING, 2000, 100, "pays"},
        {1, 1, 5000, true, C::OPPRESSING, 5000, 999, "refuses"},
        {1, 0, 2999, true, C::OPPRESSING, 2999, 999, "cannot pay"},
        {2, 0, 5000, true, C::WAITING_IN_SAFEHOUSE, 5000, 100, "another family pays"},
        {2, 1, 5000, true, C::WAITING_IN_SAFEHOUSE, 5000, 100, "another family refuses"},
        {1, 1, 5000, false, C::AT_STATION, 5000, 100, "nobody is waited for"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Restart();
        MakeCity();
        gFamilies[c.from].mIndex = c.from;
        gFamilies[c.from].mCash = c.money;
        gFamilies[c.from].mSavings = 0;
        gFamilies[1].SetWantedLevel(100);
        ChiefOfPolice* chief = AddChief(InStation());
        ASSERT_NE(chief, nullptr);
        chief->SetHomePos(InStation());
        if (c.waiting)
        {
            chief->SetOppressed(&gFamilies[1], mSafehouse);
            chief->SetCopWorkState(C::WAITING_IN_SAFEHOUSE);
        }
        // The answer comes as the family's own order.
        Command* order = OrderWriter(FamilyOrders::ANSWER_CHIEF_OF_POLICE, "ii")
                             .Int(c.answer)
                             .Int(chief->GetID())
                             .Take();
        EXPECT_TRUE(gFamilies[c.from].ExecuteOrder(*order));
        delete order;
        EXPECT_EQ(chief->GetCopWorkState(), c.to);
        EXPECT_EQ(gFamilies[c.from].GetMoney(), c.moneyAfter);
        EXPECT_EQ(gFamilies[1].GetWantedLevel(), c.wantedAfter);
    }
    // The order names no chief: it is used up and pays nobody.
    const int money = gFamilies[1].GetMoney();
    Command* order = OrderWriter(FamilyOrders::ANSWER_CHIEF_OF_POLICE, "ii").Int(0).Int(9999).Take();
    EXPECT_TRUE(gFamilies[1].ExecuteOrder(*order));
    EXPECT_EQ(gFamilies[1].GetMoney(), money);
    delete order;
}

// Raids cost 10000, then 20000, 40000; none is sold while the last one's
// cops live or within 20 s; only the ordering family pays, and only for a
// building of the city.
TEST_F(ChiefOfPoliceTest, RaidsDoubleInPriceAndWaitForTheLastOne)
{
    ChiefOfPolice* chief = AddChief(InStation());
    ASSERT_NE(chief, nullptr);
    gFamilies[2].mIndex = 2;
    gFamilies[2].mSavings = 100000;
    auto buy = [&](int building, int payer, int orderFamily) {
        chief->SetOrderFamily(orderFamily);
        Command order = Order({ChiefOfPolice::kRaidOrder, 0, building, payer});
        chief->DispatchCommand(order);
    };
    Advance(1);
    buy(mShop->GetId(), 2, 3);
    EXPECT_EQ(gFamilies[2].mSavings, 100000) << "another family's order";
    buy(gBuildings.size(), 2, 2);
    buy(-1, 2, 2);
    EXPECT_EQ(gFamilies[2].mSavings, 100000) << "no such building";
    EXPECT_TRUE(chief->GetRaidCopIDs().empty());

    DeterministicRandom expected = gRandomCivilians;
    buy(mShop->GetId(), 2, 2);
    EXPECT_EQ(gFamilies[2].mSavings, 90000);
    // The count first; then for each cop its first step in play (the job
    // cycle, the wander test, the watch) and its place, r1 giving y.
    const unsigned int n = 7u + expected.NextInt() % 5u;
    ASSERT_EQ(chief->GetRaidCopIDs().size(), n);
    for (int id : chief->GetRaidCopIDs())
    {
        expected.NextInt();
        expected.NextFloat();
        expected.NextInt();
        const float r1 = expected.NextFloat();
        const float r2 = expected.NextFloat();
        const Character* cop = Character::FromID(id);
        EXPECT_FLOAT_EQ(cop->GetPosX(), chief->GetPosX() + 10.0f * r2 - 5.0f);
        EXPECT_FLOAT_EQ(cop->GetPosY(), chief->GetPosY() + 10.0f * r1 - 5.0f);
    }
    const size_t cops = chief->GetRaidCopIDs().size();
    EXPECT_GE(cops, 7u);
    EXPECT_LE(cops, 11u);
    EXPECT_EQ(chief->GetRaidPrice(), 20000);
    EXPECT_EQ(chief->GetRaidBuilding(), mShop);
    for (int id : chief->GetRaidCopIDs())
    {
        StreetCop* cop = StreetCop::AsStreetCop(Character::FromID(id));
        ASSERT_NE(cop, nullptr);
        EXPECT_FALSE(cop->GetSavedFlag());
        EXPECT_LE(cop->GetPos().DistSquared(chief->GetPos()), 50.0f);
    }
    Advance(400);
    buy(mShop->GetId(), 2, 2);
    EXPECT_EQ(gFamilies[2].mSavings, 90000) << "the cops of the first still live";

    const std::vector<int> ids = chief->GetRaidCopIDs();
    for (int id : ids)
        mWorld->DeActivateCharacter(id, false);
    chief->Think();
    EXPECT_TRUE(chief->GetRaidCopIDs().empty());
    buy(mShop->GetId(), 2, 2);
    EXPECT_EQ(gFamilies[2].mSavings, 70000) << "20 s on, with no cop left";
    EXPECT_EQ(chief->GetRaidPrice(), 40000);
    const std::vector<int> again = chief->GetRaidCopIDs();
    for (int id : again)
        mWorld->DeActivateCharacter(id, false);
    chief->Think();
    Advance(1);
    buy(mShop->GetId(), 2, 2);
    EXPECT_EQ(gFamilies[2].mSavings, 70000) << "within 20 s of the last";
}

// A raid on a building with nobody inside but workers releases it as soon
// as a raid cop comes near.
TEST_F(ChiefOfPoliceTest, ARaidOnAnUndefendedBuildingReleasesItWhenTheCopsArrive)
{
    ChiefOfPolice* chief = AddChief(InStation());
    ASSERT_NE(chief, nullptr);
    AddMafioso(1, mShop->LocalToWorld(VX::Vec2f(5.0f, 12.0f)), PROSTITUTE);
    chief->StartRaid(mShop);
    ASSERT_FALSE(chief->GetRaidCopIDs().empty());
    StreetCop* first = StreetCop::AsStreetCop(Character::FromID(chief->GetRaidCopIDs().front()));
    const VX::Vec2f gate = mShop->LocalToWorld(VX::Vec2f(5.0f, 10.0f));
    first->SetPos(gate.x + 25.0f, gate.y);
    for (int id : chief->GetRaidCopIDs())
        Character::FromID(id)->SetPos(gate.x + 25.0f, gate.y);
    chief->Think();
    EXPECT_EQ(mShop->GetOwner(), &gFamilies[1]) << "25 units away";
    first->SetPos(gate.x + 19.0f, gate.y);
    chief->Think();
    EXPECT_EQ(mShop->GetOwner(), nullptr);
    EXPECT_TRUE(chief->GetRaidCopIDs().empty());
}

// The guards' places for one to four guards in each formation; a guard the
// chief does not know gets his own position and a console line.
TEST_F(ChiefOfPoliceTest, BodyguardsTakeTheirPlacesInEachFormation)
{
    struct Case
    {
        int n;
        ChiefOfPolice::ECopWorkState state;
        bool alarmed;
        std::vector<VX::Vec2f> places;
        const char* what;
    };
    using C = ChiefOfPolice;
    using V = VX::Vec2f;
    const float r = 1.6f;
    const float h = 1.6f * 0.8660254f;
    const std::vector<Case> cases = {
        {1, C::WAITING_IN_SAFEHOUSE, false, {V(49, 49.5f)}, "waiting, one"},
        {2, C::WAITING_IN_SAFEHOUSE, false, {V(49, 49), V(49, 50)}, "waiting, two"},
        {3, C::WAITING_IN_SAFEHOUSE, true, {V(49, 48.5f), V(49, 49.5f), V(49, 50.5f)}, "waiting beats the ring"},
        {4, C::WAITING_IN_SAFEHOUSE, false, {V(49, 48), V(49, 49), V(49, 50), V(49, 51)}, "waiting, four"},
        {1, C::GOING_TO_SAFEHOUSE, false, {V(49, 49.75f)}, "rows, one"},
        {2, C::GOING_TO_SAFEHOUSE, false, {V(48, 49.5f), V(49, 49.5f)}, "rows, two"},
        {3, C::GOING_TO_SAFEHOUSE, false, {V(48, 49.25f), V(49, 49.25f), V(49, 50.25f)}, "rows, three"},
        {4, C::GOING_TO_SAFEHOUSE, false, {V(48, 49), V(48, 50), V(49, 49), V(49, 50)}, "rows, four"},
        {1, C::GOING_TO_SAFEHOUSE, true, {V(50 + r, 50)}, "ring, one"},
        {2, C::GOING_TO_SAFEHOUSE, true, {V(50 + r, 50), V(50 - r, 50)}, "ring, two"},
        {3, C::RETURNING, true, {V(50 + r, 50), V(50 - 0.8f, 50 + h), V(50 - 0.8f, 50 - h)}, "ring, three"},
        {4, C::RETURNING, true, {V(50 + r, 50), V(50, 50 + r), V(50 - r, 50), V(50, 50 - r)}, "ring, four"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Restart();
        MakeCity();
        ChiefOfPolice* chief = AddChief(VX::Vec2f(50.0f, 50.0f));
        ASSERT_NE(chief, nullptr);
        chief->TurnTo(0.0f, false);
        chief->SetCopWorkState(c.state);
        chief->SetAlarmed(c.alarmed);
        for (int i = 0; i < c.n; ++i)
            chief->AddBodyguardID(100 + i);
        for (int i = 0; i < c.n; ++i)
        {
            const VX::Vec2f place = chief->GetBodyguardPosition(100 + i);
            EXPECT_NEAR(place.x, c.places[static_cast<size_t>(i)].x, 1e-4f) << i;
            EXPECT_NEAR(place.y, c.places[static_cast<size_t>(i)].y, 1e-4f) << i;
        }
        testing::internal::CaptureStdout();
        const VX::Vec2f stranger = chief->GetBodyguardPosition(7);
        const std::string line = testing::internal::GetCapturedStdout();
        EXPECT_NE(line.find("asssserrrt in COP::getbodyguard position (no matching id)"), std::string::npos);
        EXPECT_FLOAT_EQ(stranger.x, 50.0f);
        EXPECT_FLOAT_EQ(stranger.y, 50.0f);
    }
}

// The bounty on him is paid when he is killed, not at a hit he survives;
// a hit from a family's unit costs it 1000 wanted and alarms him for good.
TEST_F(ChiefOfPoliceTest, TheBountyIsPaidOnTheKillAndAHitCostsWantedLevel)
{
    ChiefOfPolice* chief = AddChief(InStation());
    ASSERT_NE(chief, nullptr);
    Mafioso* killer = AddMafioso(1, VX::Vec2f(80.0f, 80.0f));
    chief->SetContractMode(1);
    chief->SetContractFamily(&gFamilies[2]);
    chief->SetContractCost(500);
    gFamilies[1].mCash = 0;
    gFamilies[1].SetWantedLevel(0);
    EXPECT_FALSE(chief->TakeHit(1, killer->GetID()));
    EXPECT_EQ(gFamilies[1].mCash, 0) << "no bounty for a hit";
    EXPECT_EQ(chief->GetContractMode(), 1);
    EXPECT_EQ(gFamilies[1].GetWantedLevel(), 999);
    EXPECT_TRUE(chief->IsAlarmed());
    EXPECT_TRUE(chief->TakeHit(chief->GetMaxHitPoints(), killer->GetID()));
    EXPECT_EQ(gFamilies[1].mCash, 500);
}

// Noises from a family's unit raise its wanted level and turn him on it; a
// driver only makes him run for 15 s.
TEST_F(ChiefOfPoliceTest, ANoiseTurnsHimOnItsMaker)
{
    ChiefOfPolice* chief = AddChief(InStation());
    ASSERT_NE(chief, nullptr);
    Mafioso* gunman = AddMafioso(1, InStation(6.0f, 12.0f));
    gFamilies[1].SetWantedLevel(10);
    chief->HearNoise(0, 0.0f, 0.0f, -1);
    EXPECT_FALSE(chief->IsAlarmed());
    chief->HearNoise(0, 0.0f, 0.0f, gunman->GetID());
    EXPECT_EQ(gFamilies[1].GetWantedLevel(), 30);
    EXPECT_TRUE(chief->IsAlarmed());
    EXPECT_EQ(chief->GetActionKind(), ACTION_CHARACTER);
    EXPECT_EQ(chief->GetCharacterActionID(), gunman->GetID());
}

// What the inspector shows of the police: the groups after the Character's,
// their entries in order.
TEST_F(ChiefOfPoliceTest, TheInspectorShowsTheChiefsAndTheCopsGroups)
{
    ChiefOfPolice* chief = AddChief(InStation());
    StreetCop* cop = AddCop(InStation(6.0f, 12.0f));
    ASSERT_NE(chief, nullptr);
    ASSERT_NE(cop, nullptr);
    auto keysOf = [](Character* character, const std::string& group) {
        DebugPropertyList list;
        character->GetDebugProperties(list);
        std::vector<std::string> keys;
        bool inside = false;
        for (const auto& entry : list)
        {
            if (entry.first == "{" && entry.second == group)
                inside = true;
            else if (entry.first == "}" && entry.second == group)
                inside = false;
            else if (inside)
                keys.push_back(entry.first);
        }
        return keys;
    };
    EXPECT_EQ(keysOf(chief, "Official"), std::vector<std::string>{});
    EXPECT_EQ(keysOf(chief, "ChiefOfPolice"),
              (std::vector<std::string>{"NextEnemyWatchStep", "PoliceStationID", "CopWorkState",
                                        "VisitedBuildings.size()", "BodyguardIDs.size()", "FamilyOppressed",
                                        "BuildingOppressed", "Talking"}));
    EXPECT_EQ(keysOf(cop, "StreetCop"),
              (std::vector<std::string>{"NextEnemyWatchStep", "NextJobCycleStep", "PoliceStationID", "WorkState",
                                        "BetweenJobs", "JobCycle", "ChaseCharacterID", "TargetLastSeenPos",
                                        "RunHome", "FollowCopID"}));
}

// A driver's noise makes him run for 15 s, then walk again.
TEST_F(ChiefOfPoliceTest, ADriversNoiseMakesHimRunForFifteenSeconds)
{
    ChiefOfPolice* chief = AddChief(InStation());
    ASSERT_NE(chief, nullptr);
    chief->SetRunStartTime(Now());
    ASSERT_TRUE(chief->SetState(ECharacterState::WALKING));
    chief->Think();
    EXPECT_EQ(chief->GetState(), ECharacterState::RUNNING);
    Advance(15000 / gGameTime.GetStepLength() + 1);
    chief->Think();
    EXPECT_EQ(chief->GetState(), ECharacterState::WALKING);
    EXPECT_EQ(chief->GetRunStartTime(), -1);
}

// A fallen chief frees his station's slot for 180 s and makes the news.
TEST_F(ChiefOfPoliceTest, AFallenChiefFreesHisSlot)
{
    ChiefOfPolice* chief = AddChief(InStation());
    ASSERT_NE(chief, nullptr);
    EXPECT_EQ(mStation->GetChiefId(0), chief->GetID());
    NewspaperBoy::ClearHeadlines();
    chief->OnDeath();
    EXPECT_EQ(mStation->GetChiefId(0), -1);
    EXPECT_EQ(mStation->GetChiefRespawnTime(0), Now() + 180000);
    ASSERT_EQ(NewspaperBoy::GetHeadlines().size(), 1u);
    EXPECT_EQ(NewspaperBoy::GetHeadlines()[0].mHeadline, 72);
    NewspaperBoy::ClearHeadlines();
}
} // namespace

// His own watch, once it is due: a family unit in his station is attacked at
// once; on the street one draw per suspect decides by the wanted level. An
// attack raises his alarm and ends the step.
TEST_F(ChiefOfPoliceTest, HisOwnWatchAttacksInTheStationAtOnceAndOnTheStreetByTheWantedLevel)
{
    OpenSight(4);
    // On the street the chance is the wanted level x 0.0005 against one draw
    // of the civilians' generator; at the highest level (999) that is 0.4995,
    // so the cases fix the draw on either side of it.
    enum Draw
    {
        ANY_DRAW,
        DRAW_BELOW,
        DRAW_ABOVE
    };
    const struct
    {
        const char* what;
        bool inStation;
        int wanted;
        bool due;
        Draw draw;
        bool attacks;
    } cases[] = {
        {"in the station, not wanted", true, 0, true, ANY_DRAW, true},
        {"on the street, not wanted", false, 0, true, DRAW_BELOW, false},
        {"on the street, wanted, the draw below the chance", false, 2000, true, DRAW_BELOW, true},
        {"on the street, wanted, the draw above the chance", false, 2000, true, DRAW_ABOVE, false},
        {"on the street, the watch not due", false, 2000, false, DRAW_BELOW, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Restart();
        MakeCity();
        const VX::Vec2f at = c.inStation ? InStation() : VX::Vec2f(62.5f, 62.5f);
        ChiefOfPolice* chief = AddChief(at);
        ASSERT_NE(chief, nullptr);
        Mafioso* suspect = AddMafioso(1, VX::Vec2f(at.x + 0.5f, at.y + 0.5f));
        gFamilies[1].SetWantedLevel(c.wanted);
        const int step = gGameTime.GetStep() + 1;
        chief->SetNextEnemyWatchStep(c.due ? step - 1 : step + 10);
        Advance(1);
        if (c.draw != ANY_DRAW)
        {
            // The watch's own step draw comes first, then the suspect's.
            const float chance = 999.0f * 0.0005f;
            uint32_t seed = 1;
            for (;; ++seed)
            {
                DeterministicRandom next;
                next.Seed(seed);
                next.NextInt();
                const float r = next.NextFloat();
                if ((c.draw == DRAW_BELOW) == (r < chance))
                    break;
            }
            gRandomCivilians.Seed(seed);
        }
        chief->Think();
        EXPECT_EQ(chief->IsAlarmed(), c.attacks);
        EXPECT_EQ(chief->GetActionKind() == ACTION_CHARACTER && chief->GetCharacterActionID() == suspect->GetID(),
                  c.attacks);
        if (c.due)
        {
            EXPECT_GE(chief->GetNextEnemyWatchStep(), step + 45);
            EXPECT_LE(chief->GetNextEnemyWatchStep(), step + 52);
        }
        else
        {
            EXPECT_EQ(chief->GetNextEnemyWatchStep(), step + 10);
        }
    }
}

// Punishing: a building the family extorts is set free; one it owns with its
// store manager alive sees him attacked; then, idle again, he chooses the next
// building.
TEST_F(ChiefOfPoliceTest, PunishingFreesAnExtortedBuildingAndStrikesAnOwnersStoreManager)
{
    const struct
    {
        const char* what;
        bool extorted;
        bool manager;
        bool attacks;
        ChiefOfPolice::ECopWorkState after;
    } cases[] = {
        {"extorted", true, false, false, ChiefOfPolice::CHOOSING_BUILDING},
        {"owned with a store manager", false, true, true, ChiefOfPolice::PUNISHING},
        {"owned without one", false, false, false, ChiefOfPolice::CHOOSING_BUILDING},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Restart();
        MakeCity();
        ChiefOfPolice* chief = AddChief(mShop->LocalToWorld(VX::Vec2f(5.0f, 15.0f)));
        ASSERT_NE(chief, nullptr);
        Character* manager = nullptr;
        if (c.extorted)
        {
            mShop->SetOwner(nullptr);
            mShop->SetExtortioner(&gFamilies[1]);
        }
        if (c.manager)
        {
            manager = AddMafioso(-1, mShop->LocalToWorld(VX::Vec2f(5.0f, 12.0f)), BOUNCER);
            VX::Vec2f spot;
            int heading = 0;
            ASSERT_TRUE(mShop->GetBusiness()->AssignStoreManager(manager, spot, heading));
        }
        chief->SetOppressed(&gFamilies[1], mShop);
        chief->SetCopWorkState(ChiefOfPolice::PUNISHING);
        Advance(1);
        chief->UpdateWork();
        if (c.extorted)
        {
            EXPECT_EQ(mShop->GetExtortioner(), nullptr);
        }
        EXPECT_EQ(chief->GetActionKind() == ACTION_CHARACTER && manager != nullptr &&
                      chief->GetCharacterActionID() == manager->GetID(),
                  c.attacks);
        EXPECT_EQ(chief->GetCopWorkState(), c.after);
        if (c.manager)
            mShop->GetBusiness()->RemoveStoreManager(manager);
    }
}

// A defended building: the raid cops go for its defenders, each the nearest
// one, and the building stays the family's; once the last defender has
// fallen the cops stand down and the building is released.
TEST_F(ChiefOfPoliceTest, RaidCopsFightTheDefendersAndReleaseTheBuildingOnceTheyFall)
{
    ChiefOfPolice* chief = AddChief(InStation());
    ASSERT_NE(chief, nullptr);
    gFamilies[1].SetWantedLevel(0);
    Mafioso* defender = AddMafioso(1, mShop->LocalToWorld(VX::Vec2f(5.0f, 12.0f)));
    chief->StartRaid(mShop);
    ASSERT_FALSE(chief->GetRaidCopIDs().empty());
    const std::vector<int> cops = chief->GetRaidCopIDs();
    const VX::Vec2f gate = mShop->LocalToWorld(VX::Vec2f(5.0f, 10.0f));
    for (int id : cops)
        Character::FromID(id)->SetPos(gate.x + 10.0f, gate.y);
    chief->Think();
    EXPECT_EQ(chief->GetRaidTargets(), std::list<int>({defender->GetID()}));
    EXPECT_EQ(mShop->GetOwner(), &gFamilies[1]) << "a defended building is kept";
    // Out of shooting reach, every cop runs up to the defender.
    for (int id : cops)
    {
        Character* cop = Character::FromID(id);
        ASSERT_NE(cop, nullptr);
        EXPECT_TRUE(cop->GetLocomotion()->GetFollower()->mIsMoving) << id;
    }

    // The defender falls: the next round finds nobody at the gate and the
    // building goes free.
    defender->TakeHit(100000, -1);
    ASSERT_LE(defender->GetHitPoints(), 0);
    chief->Think();
    chief->Think();
    EXPECT_TRUE(chief->GetRaidCopIDs().empty());
    EXPECT_TRUE(chief->GetRaidTargets().empty());
    EXPECT_EQ(mShop->GetOwner(), nullptr);
}
