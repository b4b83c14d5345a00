#include <memory>
#include <string>
#include <vector>

#include "game/sim/GameTime.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/map/logic/PathFinder.h"
#include "game/players/AIBusinessManager.h"
#include "game/players/BusinessDefenceRequest.h"
#include "tests/game/players/AITestSupport.h"

namespace
{
using AITestSupport::AIFixture;

class AIBusinessManagerTest : public AIFixture
{
protected:
    void SetUp() override
    {
        AIFixture::SetUp();
        TestSupport::WriteFile("data/text/aisettings/normal.ini",
                               "[IntelligenceManager]\nExplorationScale=0\n[BusinessManager]\nSafehouseScale=2\n"
                               "BizScale=1.5\nAmmoScale=0.5\nBaseArmsNeed=0.4\nBaseBizNeed=0.6\nDistToSafehouseCoeff=10\n");
        StartHostedGame(3, 1, "[Startup]\nSimulationSteps=0\n");
        UseCity({1, 2});
        mAI = Computer(1);
        ASSERT_NE(mAI, nullptr);
        gFamilies[1].mSavings = 0;
        gFamilies[1].mCash = 20000;
        gGameTime.SetStep(101);
    }

    AIBusinessManager& Business() { return mAI->GetBusinessManager(); }

    // A building of the kind on the row of tiles, of the family or nobody's.
    Building* Place(EBusinessKind kind, VX::Vec2i tile, Family* owner = nullptr)
    {
        Building* building = new Building(EBuildingType::NONE, tile);
        building->SetSizes(VX::Vec2i(2, 2), VX::Vec2i(0, 0));
        building->SetBusinessKind(kind);
        building->SetOwner(owner);
        return building;
    }

    Building* GiveSafehouse()
    {
        mSafehouse = Place(EBusinessKind::SAFEHOUSE, VX::Vec2i(10, 10), &gFamilies[1]);
        return mSafehouse;
    }

    // The path distance from a building's door to the safehouse's.
    float DoorDistance(const Building& building) const
    {
        VX::Vec2f a;
        VX::Vec2f door;
        VX::Vec2f home;
        building.GetDoorSegment(a, door);
        mSafehouse->GetDoorSegment(a, home);
        return PathFinder::EstimateDistance(door, home);
    }

    // Soldiers of the computer family, recorded by its unit manager.
    void Units(int count)
    {
        for (int i = 0; i < count; ++i)
            Soldier(1, VX::Vec2f(52.0f + i, 52.0f));
        gGameTime.SetStep(gGameTime.GetStep() + 16);
        mAI->GetUnitManager().Update();
        ASSERT_EQ(count, mAI->GetUnitManager().GetUnitCount());
    }

    const std::vector<AIBusinessManager::WantedBusiness>& Evaluate()
    {
        Business().Evaluate();
        return Business().GetWanted();
    }

    AIPlayer* mAI = nullptr;
    Building* mSafehouse = nullptr;
};

// A family buys the shops it extorts only while it has more than F units a
// building: F is 2.5, or 1.4 with more than 40000 in money.
TEST_F(AIBusinessManagerTest, ExtortedShopsAreBoughtOnlyWithUnitsToHoldThem)
{
    GiveSafehouse();
    for (int i = 0; i < 3; ++i)
        Place(EBusinessKind::GENERAL, VX::Vec2i(30 + 3 * i, 40), &gFamilies[1]);
    ASSERT_EQ(4, gFamilies[1].GetNumOwnedBuildings());
    Units(9);
    Building* factory = Place(EBusinessKind::FACTORY, VX::Vec2i(20, 10));
    factory->SetExtortioner(&gFamilies[1]);
    struct Case
    {
        int money;
        bool wanted;
    } cases[] = {{40000, false}, {40001, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.money);
        gFamilies[1].mCash = c.money;
        const auto& wanted = Evaluate();
        ASSERT_EQ(c.wanted ? 1u : 0u, wanted.size());
        if (c.wanted)
        {
            EXPECT_EQ(factory->GetId(), wanted[0].mBuilding);
            EXPECT_TRUE(wanted[0].mNeedsMoney) << "a purchase";
        }
    }
}

// An arms dealer nobody has seen may be the business wanted, but is wanted
// for its arms only once seen, or once the family extorts it.
TEST_F(AIBusinessManagerTest, AnUnseenArmsDealerIsWantedOnlyAsABusiness)
{
    GiveSafehouse();
    Units(10);
    Building* dealer = Place(EBusinessKind::ARMSDEALER, VX::Vec2i(20, 10));
    const float d = DoorDistance(*dealer);
    const float c = Business().GetDistToSafehouseCoeff();
    auto wanted = Evaluate();
    ASSERT_EQ(1u, wanted.size()) << "unseen: no arms entry";
    EXPECT_EQ(dealer->GetId(), wanted[0].mBuilding);
    EXPECT_FALSE(wanted[0].mNeedsMoney);
    EXPECT_FLOAT_EQ((c + 1.0f) * 1.5f * 0.6f / (d + c), wanted[0].mValue);

    dealer->SetExtortioner(&gFamilies[1]);
    wanted = Evaluate();
    ASSERT_EQ(2u, wanted.size()) << "extorted: the arms entry too";
    EXPECT_EQ(dealer->GetId(), wanted[1].mBuilding);
    EXPECT_TRUE(wanted[1].mNeedsMoney);
    EXPECT_FLOAT_EQ((c + 1.0f) * 0.5f * 0.4f / (d + c), wanted[1].mValue);

    dealer->SetExtortioner(nullptr);
    gGameTime.SetStep(gGameTime.GetStep() + 20);
    mAI->GetIntelligenceManager().Update();
    ASSERT_GT(mAI->GetIntelligenceManager().GetBuildingInfo(dealer->GetId()).mTime, 0);
    EXPECT_EQ(2u, Evaluate().size()) << "seen: the arms entry";
}

// Restaurants count at 0.7 of their distance: one at 100 stands as 70
// against a factory at 80; a later building replaces only when nearer.
TEST_F(AIBusinessManagerTest, RestaurantsCountNearer)
{
    GiveSafehouse();
    Units(10);
    Building* restaurant = Place(EBusinessKind::RESTAURANT, VX::Vec2i(30, 10));
    Building* factory = Place(EBusinessKind::FACTORY, VX::Vec2i(26, 10));
    const float r = DoorDistance(*restaurant);
    const float f = DoorDistance(*factory);
    ASSERT_LT(f, r);
    ASSERT_LT(0.7f * r, f) << "the fixture's geometry";
    const auto& wanted = Evaluate();
    ASSERT_EQ(1u, wanted.size());
    EXPECT_EQ(restaurant->GetId(), wanted[0].mBuilding);
    const float c = Business().GetDistToSafehouseCoeff();
    EXPECT_FLOAT_EQ((c + 1.0f) * 1.5f * 0.6f / (0.7f * r + c), wanted[0].mValue);
}

// Without a safehouse the one thing wanted is the safehouse nearest the
// capo, whoever owns it; without a capo, nothing.
TEST_F(AIBusinessManagerTest, WithoutASafehouseOnlyTheNearestSafehouseIsWanted)
{
    Units(3);
    Building* near = new Building(EBuildingType::SAFEHOUSE_1, VX::Vec2i(14, 10));
    Building* far = new Building(EBuildingType::SAFEHOUSE_2, VX::Vec2i(40, 40));
    near->SetOwner(&gFamilies[2]);
    Place(EBusinessKind::FACTORY, VX::Vec2i(12, 12));
    EXPECT_TRUE(Evaluate().empty()) << "no capo to look from";
    Mafioso* capo = Soldier(1, VX::Vec2f(60, 50));
    gFamilies[1].SetCapo(capo);
    const auto& wanted = Evaluate();
    ASSERT_EQ(1u, wanted.size());
    EXPECT_EQ(near->GetId(), wanted[0].mBuilding) << "a rival's, but nearest";
    EXPECT_FLOAT_EQ(2.0f, wanted[0].mValue);
    EXPECT_FALSE(wanted[0].mNeedsMoney) << "taken for free";
    EXPECT_NE(far->GetId(), wanted[0].mBuilding);
}

// Every think guards the owned buildings: the safehouse at 0.1 + 0.02 a
// unit, the rest at 0.1; the needs go back to base after an evaluation.
TEST_F(AIBusinessManagerTest, TheSafehouseIsGuardedByTheNumberOfUnits)
{
    Building* safehouse = GiveSafehouse();
    Building* shop = Place(EBusinessKind::GENERAL, VX::Vec2i(30, 30), &gFamilies[1]);
    Units(10);
    Business().SetBusinessNeed(5.0f);
    Business().SetArmsNeed(6.0f);
    gGameTime.SetStep(gGameTime.GetStep() + 40);
    Business().Update();
    const float scale = mAI->GetDefenceManager().GetBusinessScale();
    const auto& requests = mAI->GetDefenceManager().GetBusinessRequests();
    ASSERT_EQ(1u, requests.count(safehouse->GetId()));
    ASSERT_EQ(1u, requests.count(shop->GetId()));
    EXPECT_FLOAT_EQ(0.3f * scale, requests.at(safehouse->GetId())->mPriority);
    EXPECT_FLOAT_EQ(0.1f * scale, requests.at(shop->GetId())->mPriority);
    EXPECT_EQ(gGameTime.GetTime(), Business().GetTimer()) << "evaluated";
    EXPECT_FLOAT_EQ(0.6f, Business().GetBusinessNeed());
    EXPECT_FLOAT_EQ(0.4f, Business().GetArmsNeed());
}

} // namespace
