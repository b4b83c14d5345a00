// The police station's register of its officers, its patrol pairs, its
// losses, its alarm and its chiefs' slots.
#include <gtest/gtest.h>

#include "game/families/PoliceStationBusiness.h"
#include "game/units/civilians/NewspaperBoy.h"
#include "tests/game/units/police/PoliceTestSupport.h"

using PoliceTestSupport::PoliceFixture;

namespace
{
class PoliceStationBusinessTest : public PoliceFixture
{
};

// Five officers guard the station; from the sixth on, every second one that
// comes in pairs with the one waiting.
TEST_F(PoliceStationBusinessTest, OfficersPairUpFromTheSixthAtTheStation)
{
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
    EXPECT_EQ(cops[6]->GetWorkState(), StreetCop::AT_STATION);
    EXPECT_EQ(cops[5]->GetWorkState(), StreetCop::FOLLOWING);
    EXPECT_EQ(cops[5]->GetFollowCopID(), cops[6]->GetID());
    EXPECT_EQ(mStation->GetPendingPartner(), -1);
    EXPECT_EQ(mStation->GetStationOfficers().size(), 7u);

    // Out on the street an officer leaves the station's list.
    mStation->RegisterOfficer(0, cops[0]->GetID());
    EXPECT_EQ(mStation->GetStationOfficers().size(), 6u);
    EXPECT_EQ(mStation->GetStreetOfficers(), std::vector<int>{cops[0]->GetID()});
    mStation->RegisterOfficer(2, cops[1]->GetID());
    EXPECT_EQ(mStation->GetStationOfficers().size(), 6u) << "other modes change nothing";
}

TEST_F(PoliceStationBusinessTest, TheSixthLossMakesTheNewsOnceAndBringsTheAgents)
{
    NewspaperBoy::ClearHeadlines();
    for (int i = 0; i < 7; ++i)
    {
        mStation->RegisterOfficer(1, 300 + i);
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

    walker->SetWorkState(StreetCop::PATROLLING);
    walker->SetRunHome(false);
    Advance(30000 / gGameTime.GetStepLength());
    mStation->AlertStreetOfficers();
    EXPECT_EQ(walker->GetWorkState(), StreetCop::PATROLLING) << "within 30 s";
    Advance(1);
    mStation->AlertStreetOfficers();
    EXPECT_EQ(walker->GetWorkState(), StreetCop::RETURNING_HOME);
}

TEST_F(PoliceStationBusinessTest, TheChiefSlotsFollowTheBuildingsSafehouses)
{
    EXPECT_EQ(mStation->GetGuardedSafehouse(0), mSafehouse->GetId());
    EXPECT_EQ(mStation->GetGuardedSafehouse(1), -1);
    EXPECT_EQ(mStation->GetGuardedSafehouse(2), -1);
    mStation->SetChiefId(1, 17);
    EXPECT_EQ(mStation->GetChiefId(1), 17);
    mStation->SetChiefId(2, 17);
    EXPECT_EQ(mStation->GetChiefId(2), -1);
    mStation->SetChiefId(1, -1);
    EXPECT_EQ(mStation->GetChiefRespawnTime(1), Now() + 180000);
    EXPECT_FALSE(mStation->HasManyStreetOfficers());
    for (int i = 0; i < 5; ++i)
        mStation->RegisterOfficer(0, 400 + i);
    EXPECT_TRUE(mStation->HasManyStreetOfficers());
}
} // namespace
