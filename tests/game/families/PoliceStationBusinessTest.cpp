// The police station's register of its officers, its patrol pairs, its
// losses, its alarm and its chiefs' slots.
#include <gtest/gtest.h>

#include <string>

#include "game/sim/Archive.h"
#include "game/sim/DeterministicRandom.h"
#include "game/families/PoliceStationBusiness.h"
#include "game/units/civilians/NewspaperBoy.h"
#include "tests/game/units/police/PoliceTestSupport.h"

using PoliceTestSupport::PoliceFixture;

namespace
{
// Drives the police station held in the fixture's mStation and checks what its lists, chief slots,
// timers and officers' work states show afterwards. Officers enter by RegisterOfficer, where mode
// 1 puts an id on the station's list and mode 0 on the street's, and leave by OnOfficerLost.
// Registering can pair officers at once, while hiring and the making of chiefs are checked after a
// call to Update. Game time moves by Advance, so a timed rule is tried up to its limit and again
// just past it. Tests that only look at lists or counts use bare numbers as ids; those that look
// at work states or positions make real officers.
class PoliceStationBusinessTest : public PoliceFixture
{
};

// Five officers guard the station; from the sixth on, every second one that
// comes in pairs with the one waiting.
TEST_F(PoliceStationBusinessTest, OfficersPairUpFromTheSixthAtTheStation)
{
    // After the opening steps a pair stays at the station.
    Advance(2);
    // Kept in the order of registration, so cops[5] is the sixth officer and cops[6] the seventh.
    std::vector<StreetCop*> cops;
    for (int i = 0; i < 7; ++i)
    {
        cops.push_back(AddCop(InStation()));
        mStation->RegisterOfficer(1, cops.back()->GetID());
        if (i < 5)
        {
            EXPECT_EQ(mStation->GetPendingPartner(), -1) << i;
        }
    }
    // The officer who completes the pair leads it: the seventh keeps the station state and the
    // sixth, who was waiting, follows him. Both still count at the station, hence seven on its
    // list.
    EXPECT_EQ(cops[6]->GetWorkState(), StreetCop::AT_STATION);
    EXPECT_EQ(cops[5]->GetWorkState(), StreetCop::FOLLOWING);
    EXPECT_EQ(cops[5]->GetFollowCopID(), cops[6]->GetID());
    EXPECT_EQ(mStation->GetPendingPartner(), -1);
    EXPECT_EQ(mStation->GetStationOfficers().size(), 7u);

    // Out on the street an officer leaves the station's list.
    mStation->RegisterOfficer(0, cops[0]->GetID());
    // Mode 0 moves the id from one list to the other, so seven become six here and the street
    // holds just this officer.
    EXPECT_EQ(mStation->GetStationOfficers().size(), 6u);
    EXPECT_EQ(mStation->GetStreetOfficers(), std::vector<int>{cops[0]->GetID()});
    mStation->RegisterOfficer(2, cops[1]->GetID());
    EXPECT_EQ(mStation->GetStationOfficers().size(), 6u) << "other modes change nothing";
}

TEST_F(PoliceStationBusinessTest, TheSixthLossMakesTheNewsOnceAndBringsTheAgents)
{
    // The headlines are static and outlive a test, so they are cleared before counting and again
    // at the end.
    NewspaperBoy::ClearHeadlines();
    for (int i = 0; i < 7; ++i)
    {
        mStation->RegisterOfficer(1, 300 + i);
        // Each id is lost right after it is registered, so i = 5 is the sixth loss and brings the
        // headline; the seventh adds no second one.
        mStation->OnOfficerLost(300 + i);
        EXPECT_EQ(NewspaperBoy::GetHeadlines().size(), i < 5 ? 0u : 1u) << i;
    }
    EXPECT_EQ(NewspaperBoy::GetHeadlines()[0].mHeadline, 71);
    EXPECT_EQ(mStation->GetOfficerTypeToHire(), FBIAGENT);
    EXPECT_TRUE(mStation->GetStationOfficers().empty());
    NewspaperBoy::ClearHeadlines();
}

// The alarm calls every street officer home at a run but the chasing ones,
// at most once in 30 s.
TEST_F(PoliceStationBusinessTest, TheAlarmCallsTheStreetHomeOnceInThirtySeconds)
{
    StreetCop* walker = AddCop(VX::Vec2f(80.0f, 80.0f));
    StreetCop* chaser = AddCop(VX::Vec2f(82.0f, 80.0f));
    mStation->RegisterOfficer(0, walker->GetID());
    mStation->RegisterOfficer(0, chaser->GetID());
    walker->SetWorkState(StreetCop::PATROLLING);
    chaser->SetWorkState(StreetCop::CHASING);
    Advance(1);
    mStation->AlertStreetOfficers();
    EXPECT_EQ(walker->GetWorkState(), StreetCop::RETURNING_HOME);
    EXPECT_TRUE(walker->IsRunHome());
    EXPECT_EQ(chaser->GetWorkState(), StreetCop::CHASING);

    // Undoes what the first alarm did to the walker, so that a later change can only come from a
    // later alarm.
    walker->SetWorkState(StreetCop::PATROLLING);
    walker->SetRunHome(false);
    // The division rounds down, so the clock stands at most 30 s after the first alarm, and an
    // alarm at that point is still ignored. The ignored call does not start the wait anew: one
    // step later the next alarm works.
    Advance(30000 / gGameTime.GetStepLength());
    mStation->AlertStreetOfficers();
    EXPECT_EQ(walker->GetWorkState(), StreetCop::PATROLLING) << "within 30 s";
    Advance(1);
    mStation->AlertStreetOfficers();
    EXPECT_EQ(walker->GetWorkState(), StreetCop::RETURNING_HOME);
}

TEST_F(PoliceStationBusinessTest, TheChiefSlotsFollowTheGuardedSafehouses)
{
    // The valid slots are 0 and 1, and the fixture's safehouse already holds slot 0. Index 2 reads
    // as -1, and setting a chief there is ignored.
    EXPECT_EQ(mStation->GetGuardedSafehouse(0), mSafehouse->GetId());
    EXPECT_EQ(mStation->GetGuardedSafehouse(1), -1);
    EXPECT_EQ(mStation->GetGuardedSafehouse(2), -1);
    EXPECT_TRUE(mStation->AddGuardedSafehouse(mShop->GetId()));
    EXPECT_FALSE(mStation->AddGuardedSafehouse(mShop->GetId())) << "both slots taken";
    EXPECT_EQ(mStation->GetGuardedSafehouse(1), mShop->GetId());
    mStation->SetChiefId(1, 17);
    EXPECT_EQ(mStation->GetChiefId(1), 17);
    mStation->SetChiefId(2, 17);
    EXPECT_EQ(mStation->GetChiefId(2), -1);
    // Setting a chief to -1 reports him gone and starts his slot's delay of 180000 ms.
    mStation->SetChiefId(1, -1);
    EXPECT_EQ(mStation->GetChiefRespawnTime(1), Now() + 180000);
    EXPECT_FALSE(mStation->HasManyStreetOfficers());
    for (int i = 0; i < 5; ++i)
        mStation->RegisterOfficer(0, 400 + i);
    EXPECT_TRUE(mStation->HasManyStreetOfficers());
}

// The opening steps staff the station with ten officers, ten hires a step;
// later one officer comes every 20 s while fewer than ten serve.
TEST_F(PoliceStationBusinessTest, TheStationHiresTenInTheOpeningStepsThenOneEveryTwentySeconds)
{
    // Counts both lists, because an officer sent out in a pair moves to the street's list but
    // still serves.
    auto officers = [this] { return mStation->GetStationOfficers().size() + mStation->GetStreetOfficers().size(); };
    mStation->Update();
    EXPECT_EQ(officers(), 10u) << "ten hires in step 0";
    Advance(1);
    mStation->Update();
    EXPECT_EQ(officers(), 10u) << "step 1 hires none above ten";
    for (int id : mStation->GetStationOfficers())
    {
        EXPECT_EQ(StreetCop::AsStreetCop(Character::FromID(id))->GetPoliceStationID(), mStationBuilding->GetId());
        EXPECT_EQ(Character::FromID(id)->GetType(), STREETCOP);
    }
    EXPECT_TRUE(mStationBuilding->IsBackBuilt()) << "the station builds its back at once";

    // Two officers are lost; from step 2 on one comes per 20 s.
    const int first = mStation->GetStationOfficers()[0];
    const int second = mStation->GetStationOfficers()[1];
    mStation->OnOfficerLost(first);
    mStation->OnOfficerLost(second);
    Advance(1);
    mStation->Update();
    // Ten less two lost is eight, and this update hires one.
    EXPECT_EQ(officers(), 9u);
    EXPECT_EQ(mStation->GetNextHireTime(), Now() + 20000);
    Advance(1);
    mStation->Update();
    EXPECT_EQ(officers(), 9u) << "the next hire waits 20 s";
    // With the single step before it, this passes the hire time set at step 2, so exactly one more
    // officer comes.
    Advance(20000 / World::kStepLength);
    mStation->Update();
    EXPECT_EQ(officers(), 10u);
}

// The pairs of the opening steps start on the street: the row's draw, then
// the column's, of the civilians' generator, until the tile is on the map.
TEST_F(PoliceStationBusinessTest, OpeningPairsStartOnARandomTileDrawnRowFirst)
{
    std::vector<StreetCop*> cops;
    for (int i = 0; i < 6; ++i)
    {
        cops.push_back(AddCop(InStation()));
        mStation->RegisterOfficer(1, cops.back()->GetID());
    }
    StreetCop* seventh = AddCop(InStation());
    // A copy taken just before the seventh officer completes the pair, so it can repeat the
    // station's draws without using up any of the shared generator's.
    DeterministicRandom expected = gRandomCivilians;
    mStation->RegisterOfficer(1, seventh->GetID());

    const VX::Vec2f middle = mStationBuilding->LocalToWorld(VX::Vec2f(5.0f, 5.0f));
    VX::Vec2i tile;
    do
    {
        const float v = expected.NextFloat();
        // Tiles are 5 units wide, hence the factor 0.2. With middle.y at 103 and a draw of 0.5,
        // (15 + 103) * 0.2 is 23.6, which is cut to tile 23. The offset is added to the middle,
        // not spread around it.
        tile.y = static_cast<int>((v * 30.0f + middle.y) * 0.2f);
        const float u = expected.NextFloat();
        tile.x = static_cast<int>((u * 30.0f + middle.x) * 0.2f);
    } while (!gMap->IsLegal(tile));
    // A legal tile may still not be accessible, so the nearest accessible one is used. The point
    // is the tile's centre: tile 23 gives 117.5.
    const VX::Vec2i nearest = gMap->GetNearestAccesible(tile, 3);
    const VX::Vec2f point(nearest.x * 5.0f + 2.5f, nearest.y * 5.0f + 2.5f);
    // Equal next values show that both generators stand at the same place in their sequence.
    EXPECT_EQ(gRandomCivilians.NextFloat(), expected.NextFloat()) << "no draw more or less";
    for (StreetCop* cop : {cops[5], seventh})
    {
        EXPECT_EQ(cop->GetPosX(), point.x);
        EXPECT_EQ(cop->GetPosY(), point.y);
    }
    // No step has passed, so the pair goes straight out and its leader patrols, whereas after the
    // opening steps he stays at the station.
    EXPECT_EQ(seventh->GetWorkState(), StreetCop::PATROLLING);
    EXPECT_EQ(cops[5]->GetWorkState(), StreetCop::FOLLOWING);
    EXPECT_EQ(cops[5]->GetFollowCopID(), seventh->GetID());
}

TEST_F(PoliceStationBusinessTest, AChiefComesForAGuardedSafehouseAndAgain180SecondsAfterHisLoss)
{
    Advance(2);
    mStation->Update();
    const int chief = mStation->GetChiefId(0);
    ASSERT_NE(chief, -1);
    ChiefOfPolice* police = ChiefOfPolice::AsChief(Character::FromID(chief));
    ASSERT_NE(police, nullptr);
    EXPECT_EQ(police->GetStationSlot(), 0);
    EXPECT_EQ(police->GetPoliceStationID(), mStationBuilding->GetId());
    EXPECT_EQ(mStation->GetChiefId(1), -1) << "slot 1 guards nothing";

    // Removing the character and clearing the slot are done separately here; it is clearing the
    // slot that starts the respawn delay.
    mWorld->DeActivateCharacter(chief, false);
    mStation->SetChiefId(0, -1);
    const int back = mStation->GetChiefRespawnTime(0);
    EXPECT_EQ(back, Now() + 180000);
    // Reaches the respawn time at most, where the slot must still be empty; the chief needs one
    // step more.
    Advance(180000 / World::kStepLength);
    mStation->Update();
    EXPECT_EQ(mStation->GetChiefId(0), -1) << "not before the time is past";
    Advance(1);
    mStation->Update();
    EXPECT_NE(mStation->GetChiefId(0), -1);
}

// The map tells the station whether its chiefs demand money: only a
// CopExtortion of 1 does, and a map that does not say keeps the demand.
TEST_F(PoliceStationBusinessTest, TheMapDecidesWhetherTheStationsChiefsExtort)
{
    const struct
    {
        const char* logic;
        bool extorts;
    } cases[] = {
        {"", true},
        {"CopExtortion=1\n", true},
        {"CopExtortion=0\n", false},
        {"CopExtortion=2\n", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.logic);
        UseMap(std::string("[Logic]\n") + c.logic);
        mStation->SetChiefId(0, -1);
        // Clearing the slot started the delay, and the extra step takes the clock past it, so the
        // update makes a new chief under this round's map.
        Advance(PoliceStationBusiness::kChiefRespawnDelay / World::kStepLength + 1);
        mStation->Update();
        ChiefOfPolice* chief = ChiefOfPolice::AsChief(Character::FromID(mStation->GetChiefId(0)));
        ASSERT_NE(chief, nullptr);
        EXPECT_EQ(chief->Extorts(), c.extorts);
        // Takes this round's chief out of the world before the next round clears his slot.
        mWorld->DeActivateCharacter(chief->GetID(), false);
    }
}

TEST_F(PoliceStationBusinessTest, TheLossesTravelInTheBuildingRecord)
{
    // These ids were never registered, yet each one counts as a loss.
    for (int i = 0; i < 3; ++i)
        mStation->OnOfficerLost(900 + i);
    mStation->RegisterOfficer(1, 31);
    mStation->RegisterOfficer(0, 32);
    EXPECT_EQ(mStation->GetOfficersLost(), 3);
    EXPECT_EQ(mStation->GetStationOfficers(), std::vector<int>{31});
    EXPECT_EQ(mStation->GetStreetOfficers(), std::vector<int>{32});

    // The building record keeps the losses.
    Archive record;
    mStationBuilding->Store(record);
    // Raises the count to four after the record was stored, so the three read back can only come
    // from the record.
    mStation->OnOfficerLost(40);
    Archive back(record.GetStoredBytes().data(), static_cast<int>(record.GetStoredBytes().size()));
    mStationBuilding->Load(back);
    EXPECT_EQ(mStation->GetOfficersLost(), 3);
}
} // namespace
