// What the kinds add: deliveries, production, liquor and the nearest
// residence and safehouse.
#include <gtest/gtest.h>

#include "game/families/ArmsDealerBusiness.h"
#include "game/families/RestaurantBusiness.h"
#include "tests/game/families/BuildingTestSupport.h"

namespace
{
using namespace BuildingTestSupport;

class BusinessKindsTest : public BuildingFixture
{
protected:
    // The clock counts whole steps, so the division drops any remainder and the clock lands on a
    // step boundary. Moving it updates nothing by itself: a test has to call Update() on the
    // business afterwards.
    static void SetTime(int ms) { gGameTime.SetStep(ms / gGameTime.GetStepLength()); }
};

TEST_F(BusinessKindsTest, ArmsDealersDeliverByFrontAndHolder)
{
    struct DeliveryCase
    {
        const char* name;
        EBuildingType type;
        bool owned;
        // Pools hold what the family owns after one delivery, amounts what GetDeliveryAmounts
        // reports; the two differ for the big dealer.
        int pools[6];
        int amounts[6];
    };
    // Extortion halves a delivery and drops the fraction, 115 to 57 and 9 to 4, while the big
    // dealer doubles it. The extorted big dealer brings 115 and not 114, which fits doubling
    // before halving: 115 * 2 / 2. The reported amounts leave the doubling out, so an owned big
    // dealer reports 115 while 230 arrive.
    const DeliveryCase cases[] = {
        {"an owned dealer", EBuildingType::ARMSDEALER_1, true, {115, 38, 8, 9, 2, 25}, {115, 38, 8, 9, 2, 25}},
        {"an extorted big dealer", EBuildingType::ARMSDEALER_2, false, {115, 38, 8, 9, 2, 25},
         {57, 19, 4, 4, 1, 12}},
        {"an owned big dealer", EBuildingType::ARMSDEALER_2, true, {230, 76, 16, 18, 4, 50},
         {115, 38, 8, 9, 2, 25}},
        {"an extorted dealer", EBuildingType::ARMSDEALER_1, false, {57, 19, 4, 4, 1, 12}, {57, 19, 4, 4, 1, 12}},
    };
    for (const DeliveryCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Building* dealer = MakeBuilding(c.type, VX::Vec2i(4, 4));
        Family& family = gFamilies[1];
        if (c.owned)
            dealer->SetOwner(&family);
        else
            dealer->StartExtortion(&family, 0.5f);
        // A full delivery is expected from this first update, so no minute has to pass before it.
        gGameTime.SetStep(1);
        dealer->GetBusiness()->Update();
        int amounts[6];
        static_cast<ArmsDealerBusiness*>(dealer->GetBusiness())->GetDeliveryAmounts(amounts);
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_EQ(family.mAmmoPools.Get(i), c.pools[i]) << i;
            EXPECT_EQ(amounts[i], c.amounts[i]) << i;
        }
        // The next delivery is a minute later, not before.
        SetTime(gGameTime.GetTime() + 60000);
        dealer->GetBusiness()->Update();
        EXPECT_EQ(family.mAmmoPools.Get(0), c.pools[0]);
        // One step past the minute is enough for the second delivery, which takes the first pool
        // from 115 to 230 for an owned dealer.
        gGameTime.SetStep(gGameTime.GetStep() + 1);
        dealer->GetBusiness()->Update();
        EXPECT_EQ(family.mAmmoPools.Get(0), 2 * c.pools[0]);
        // The rows share one family and expect absolute pool values, so each has to begin in a new
        // game.
        Restart();
    }
}

TEST_F(BusinessKindsTest, LosingAnArmsDealerTakesSuppliesByTheDistilleries)
{
    struct LossCase
    {
        int distilleries;
        int left;
    };
    // 1 when there are none: half goes; with three, a quarter.
    const LossCase cases[] = {{0, 50}, {1, 50}, {3, 75}};
    for (const LossCase& c : cases)
    {
        Building* dealer = MakeBuilding(EBuildingType::ARMSDEALER_1, VX::Vec2i(2, 2));
        Family& family = gFamilies[1];
        dealer->SetOwner(&family);
        for (int i = 0; i < c.distilleries; ++i)
            MakeBuilding(EBuildingType::DISTILLERY, VX::Vec2i(8 + 3 * i, 10))->SetOwner(&family);
        // Adding the difference brings a pool to exactly 100 whatever it already held, so that
        // what is left reads as a percentage.
        for (int pool = 0; pool < 9; ++pool)
            family.mAmmoPools.Add(pool, 100 - family.mAmmoPools.Get(pool));
        dealer->ClearOwner(false);
        for (int pool = 3; pool < 9; ++pool)
            EXPECT_EQ(family.mAmmoPools.Get(pool), c.left) << c.distilleries << " pool " << pool;
        Restart();
    }
}

TEST_F(BusinessKindsTest, FactoriesProduceEveryThreeSecondsForTheirHolder)
{
    // Copying the fixture's record keeps its floor plan, whose worker cells the test needs. The
    // changed record goes in before MakeBuilding sets the business up.
    BusinessLevelProperties front = *BusinessProperties::Find(EBusinessType::PAWN_SHOP, 0);
    front.mProductionType = 5;
    front.mProductionBase = 3;
    front.mProductionWorker = 2;
    BusinessProperties::Add(EBusinessType::PAWN_SHOP, 0, front);
    Building* shop = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(4, 4));
    Family& family = gFamilies[1];
    shop->StartExtortion(&family, 0.5f);
    Mafioso* worker = AddMafioso(1, Inside(shop), LOANSHARK);
    VX::Vec2f place;
    int heading = 0;
    ASSERT_TRUE(shop->GetBusiness()->AssignWorkSpot(worker, place, heading, nullptr));
    SetTime(3000);
    shop->GetBusiness()->Update();
    EXPECT_EQ(family.mResources.Get(5), 0);
    // At 3000 ms the shop has made nothing yet; production comes with the update one step later.
    gGameTime.SetStep(gGameTime.GetStep() + 1);
    shop->GetBusiness()->Update();
    // Extorted: base 3 / 2 and one worker's 2 / 2.
    EXPECT_EQ(family.mResources.Get(5), 1 + 1);
    // A civilian-dependent front makes nothing by the clock, but per visit.
    front.mProductionCivilianDependent = true;
    // The new record goes in under the same type and level and acts on the standing shop without
    // another Setup().
    BusinessProperties::Add(EBusinessType::PAWN_SHOP, 0, front);
    // The clock passes a full interval again, so an unchanged count of 2 comes from the new flag
    // and not from too little time.
    SetTime(gGameTime.GetTime() + 3000 + gGameTime.GetStepLength());
    shop->GetBusiness()->Update();
    EXPECT_EQ(family.mResources.Get(5), 2);
    // The visit adds 1, which fits the halved base, 3 / 2, with nothing for the worker.
    shop->GetBusiness()->OnCivilianVisit(false);
    EXPECT_EQ(family.mResources.Get(5), 3);
}

TEST_F(BusinessKindsTest, TheLiquorOrderIsTheRestaurantsOnly)
{
    // This is where the 40 below comes from: no record is added for the restaurant itself, so its
    // revenue is that of the speakeasy behind it.
    BusinessLevelProperties speakeasy;
    speakeasy.mCivilianBaseRevenue = 40;
    BusinessProperties::Add(EBusinessType::SPEAK_EASY_1, 0, speakeasy);
    Building* restaurant = MakeBuilding(EBuildingType::RESTAURANT_1, VX::Vec2i(4, 4));
    Building* shop = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(12, 4));
    restaurant->SetOwner(&gFamilies[1]);
    shop->SetOwner(&gFamilies[1]);
    EXPECT_TRUE(Execute(Order(restaurant->GetId(), 112, 1)));
    EXPECT_TRUE(static_cast<RestaurantBusiness*>(restaurant->GetBusiness())->IsLiquorEnabled());
    // The pawn shop has the same owner and gets the same order, so only the kind of business can
    // make it refuse.
    EXPECT_FALSE(Execute(Order(shop->GetId(), 112, 1)));
    restaurant->BuildBackNow();
    // Three gallons are too few: the plain revenue, and they stay.
    gFamilies[1].mResources.Add(3, 3);
    EXPECT_EQ(restaurant->GetBusiness()->GetCivilianRevenue(true), 40);
    EXPECT_EQ(gFamilies[1].mResources.Get(3), 3);
    // Now 3 + 2 = 5 gallons are there: the visit uses 4 of them, leaves 1 and doubles the revenue
    // from 40 to 80.
    gFamilies[1].mResources.Add(3, 2);
    EXPECT_EQ(restaurant->GetBusiness()->GetCivilianRevenue(true), 80);
    EXPECT_EQ(gFamilies[1].mResources.Get(3), 1);
    // The door order still reaches a restaurant's base.
    Execute(Order(restaurant->GetId(), 111, 1));
    EXPECT_EQ(restaurant->GetBusiness()->GetDoorState(), 1);
}

TEST_F(BusinessKindsTest, TheNearestSafehouseIsStrictlyNearerInListOrder)
{
    Building* a = MakeBuilding(EBuildingType::SAFEHOUSE_1, VX::Vec2i(2, 2));
    Building* b = MakeBuilding(EBuildingType::SAFEHOUSE_1, VX::Vec2i(10, 2));
    Building* c = MakeBuilding(EBuildingType::SAFEHOUSE_1, VX::Vec2i(18, 2));
    const VX::Vec2f ra = a->LocalToWorld(VX::Vec2f(5.0f, 10.0f));
    const VX::Vec2f rb = b->LocalToWorld(VX::Vec2f(5.0f, 10.0f));
    // Midway between a and b: the first of the two in the list wins.
    const VX::Vec2f mid((ra.x + rb.x) * 0.5f, ra.y);
    EXPECT_EQ(FindNearestSafehouse(mid, false), a->GetBusiness());
    a->SetOwner(&gFamilies[1]);
    // With true the owned a drops out, and b wins although it comes later in the list.
    EXPECT_EQ(FindNearestSafehouse(mid, true), b->GetBusiness());
    EXPECT_EQ(FindNearestSafehouse(c->LocalToWorld(VX::Vec2f(5.0f, 10.0f)), false), c->GetBusiness());
    // Beyond the starting limit nothing qualifies.
    EXPECT_EQ(FindNearestSafehouse(VX::Vec2f(1.0e9f, 0.0f), false), nullptr);
    Building* home = MakeBuilding(EBuildingType::RESIDENTIAL_NICE, VX::Vec2i(2, 12));
    home->SetOwner(&gFamilies[1]);
    gFamilies[1].SetCapo(AddMafioso(1, Inside(home)));
    // The order alone is not relied on to shut the door: Update() runs before the door is checked,
    // and the search comes last.
    Execute(Order(home->GetId(), 111, 1));
    home->GetBusiness()->Update();
    ASSERT_TRUE(home->GetBusiness()->IsDoorClosed());
    EXPECT_EQ(FindNearestResidentialBusiness(Inside(home), false, true), nullptr);
    // Only the last argument differs from the call before, so it decides whether a closed door
    // rules a residence out.
    EXPECT_EQ(FindNearestResidentialBusiness(Inside(home), false, false), home->GetBusiness());
}
} // namespace
