/*
 * Exercises the collector who empties a business's counters and carries the cash to a safehouse of
 * his family. An order names a building by id; each Update then moves the act on: step 3 on the
 * way in, step 5 on the way to the safehouse, step 9 while shut out by a closed door. The tests
 * skip the walks by stopping the collector and setting him down at his goal, so the next Update
 * acts as if he had arrived. Buildings live in a global list that the safehouse search looks
 * through, which is why a test that needs a fresh map calls Building::DeleteAll first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/characters/LocomotionController.h"
#include "game/characters/abilities/PickPocketer.h"
#include "game/characters/abilities/Skimmer.h"
#include "game/sim/Archive.h"
#include "game/sim/Command.h"
#include "game/sim/GameTime.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "tests/game/characters/abilities/AbilityGridSupport.h"
#include "tests/game/objects/MoneyShownSupport.h"

using MoneyShownSupport::MoneyShown;
using UnitGridSupport::Order;

namespace
{
// A business of a chosen kind whose door the test opens and closes.
class KindBusiness : public Business
{
public:
    // The base gets the same type number for every business, so the kind comes from the override
    // alone.
    KindBusiness(Building* building, EBusinessKind kind) : Business(building, EBusinessType(0)), mKind(kind) {}
    EBusinessKind GetBusinessKind() const override { return mKind; }
    bool IsDoorClosed() const override { return mClosed; }
    EBusinessKind mKind;
    // Read afresh on every IsDoorClosed call, so a test can flip it between two updates and the
    // next one sees the change.
    bool mClosed = false;
};

class SkimmerTest : public AbilityGridSupport::AbilityGridTest
{
protected:
    void SetUp() override
    {
        AbilityGridTest::SetUp();
        MakeWorld();
    }
    Soldier* Collector(float x, float y)
    {
        Soldier* collector = Armed(x, y, 0);
        mSkimmer = new Skimmer(collector);
        collector->AttachFunction(mSkimmer);
        return collector;
    }
    // A negative owner leaves the building without one. Tests find the building again through its
    // id, which is also its index in gBuildings.
    KindBusiness* Place(EBusinessKind kind, int tileX, int owner)
    {
        Building* building = new Building(EBuildingType(0), VX::Vec2i(tileX, 0));
        KindBusiness* business = new KindBusiness(building, kind);
        building->SetBusiness(business);
        if (owner >= 0)
            building->SetOwner(&gFamilies[owner]);
        return business;
    }
    // From the order to the business's door, where the counters are taken.
    void ArriveAtDoor(Soldier* collector, Business* business)
    {
        Command order = Order({2001, 0, business->GetBuilding()->GetId()});
        ASSERT_TRUE(collector->DispatchCommand(order));
        // This Update starts the walk towards the door. The path is then stopped, as it would lead
        // the collector on from his old position, and he is put at the door; the caller's next
        // Update takes the counters.
        mSkimmer->Update();
        ASSERT_EQ(mSkimmer->GetStep(), 3);
        collector->GetLocomotion()->Stop();
        VX::Vec2f door;
        business->GetBuilding()->GetDoorPosition(door);
        collector->SetPos(door.x, door.y);
    }

    Skimmer* mSkimmer = nullptr;
};
} // namespace

TEST_F(SkimmerTest, OnlyABusinessTheFamilyOwnsOrExtortsIsSkimmedNeverASafehouse)
{
    Collector(2.5f, 12.5f);
    KindBusiness* owned = Place(EBusinessKind::GENERAL, 0, 0);
    KindBusiness* extorted = Place(EBusinessKind::GENERAL, 2, 1);
    // Family 1 owns this business and family 0 only extorts it, so it differs from the rival's
    // below in nothing but the extortioner.
    extorted->GetBuilding()->SetExtortioner(&gFamilies[0]);
    KindBusiness* rival = Place(EBusinessKind::GENERAL, 4, 1);
    KindBusiness* safehouse = Place(EBusinessKind::SAFEHOUSE, 6, 0);
    Building* empty = new Building(EBuildingType(0), VX::Vec2i(8, 0));
    struct Case
    {
        int building;
        bool taken;
        const char* what;
    };
    // The last two ids match no building, so the order must be refused before the id is used as an
    // index.
    const Case cases[] = {
        {owned->GetBuilding()->GetId(), true, "an owned business"},
        {extorted->GetBuilding()->GetId(), true, "an extorted one"},
        {rival->GetBuilding()->GetId(), false, "a rival's"},
        {safehouse->GetBuilding()->GetId(), false, "a safehouse"},
        {empty->GetId(), false, "a building without a business"},
        {9999, false, "an id outside the list"},
        {-2, false, "a negative id"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mSkimmer->CancelAction();
        Command order = Order({2001, 0, c.building});
        EXPECT_EQ(mSkimmer->HandleCommand(order), c.taken);
        EXPECT_EQ(mSkimmer->IsActive(), c.taken);
        EXPECT_EQ(mSkimmer->IsAvailable(), !c.taken);
        // Only accepted ids may index the list here; 9999 and -2 would reach outside it.
        if (c.taken)
        {
            EXPECT_EQ(gBuildings[static_cast<size_t>(c.building)]->GetNumSkimmers(), 1);
        }
    }
    mSkimmer->CancelAction();
    // The owned shop's order was already ended by the CancelAction of the second pass, and its
    // count must have dropped from 1 to 0.
    EXPECT_EQ(owned->GetBuilding()->GetNumSkimmers(), 0) << "the order's end unregisters";
    int cursor = -1;
    // A safehouse, refused above as a place to skim, is a valid target for opcode 7. The rival's
    // business gets an answer of false but still a cursor.
    EXPECT_TRUE(mSkimmer->QueryBusinessCommand(1, safehouse, 7, &cursor));
    EXPECT_EQ(cursor, 18);
    EXPECT_FALSE(mSkimmer->QueryBusinessCommand(1, rival, 2001, &cursor));
    EXPECT_EQ(cursor, 6);
}

// Above 20000 the collector heads for the safehouse in the step it takes the
// counters; with less it goes on the next step.
TEST_F(SkimmerTest, AFullPurseGoesToTheSafehouseInTheSameStepASmallOneOnTheNext)
{
    struct Case
    {
        int revenue;
        int stepsToLeave;
        const char* what;
    };
    // With 30000 the Update that empties the counters already ends in step 5. With 100 it ends in
    // step 1, the next one in step 4 and the one after that in step 5, hence two further updates.
    const Case cases[] = {{30000, 0, "30000"}, {100, 2, "100"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clears the previous case's buildings, so the search can only find the safehouse placed
        // in this pass.
        Building::DeleteAll();
        Soldier* collector = Collector(2.5f, 12.5f);
        KindBusiness* shop = Place(EBusinessKind::GENERAL, 0, 0);
        KindBusiness* safehouse = Place(EBusinessKind::SAFEHOUSE, 6, 0);
        shop->SetRevenue(c.revenue);
        ArriveAtDoor(collector, shop);
        mSkimmer->Update();
        EXPECT_EQ(shop->GetRevenue(), 0);
        // The sum may be in the purse or in a dropped bag. For 30000 either the loot is 30000 with
        // no bag, or the loot is 0 and the bag stands for the whole amount; both add up to the
        // revenue.
        EXPECT_EQ(mSkimmer->GetLoot() + (mSkimmer->GetDroppedBagID() >= 0 ? c.revenue : 0), c.revenue);
        for (int i = 0; i < c.stepsToLeave; ++i)
        {
            EXPECT_EQ(mSkimmer->GetStep(), i == 0 ? 1 : 4);
            mSkimmer->Update();
        }
        EXPECT_EQ(mSkimmer->GetStep(), 5);
        EXPECT_EQ(mSkimmer->GetSafehouseID(), safehouse->GetBuilding()->GetId());
        collector->SetPos(-30.0f, -30.0f);
        mSkimmer->CancelAction();
    }
}

// The cash paid in at the safehouse rises over the collector on his
// family's machine, made by the world's presentation after the step.
TEST_F(SkimmerTest, ThePaidInCashShowsOverTheCollectorAfterTheStep)
{
    Soldier* collector = Collector(2.5f, 12.5f);
    KindBusiness* shop = Place(EBusinessKind::GENERAL, 0, 0);
    KindBusiness* safehouse = Place(EBusinessKind::SAFEHOUSE, 6, 0);
    // Above the 20000 limit, so a single Update at the door is enough to send the collector to the
    // safehouse.
    shop->SetRevenue(30000);
    ArriveAtDoor(collector, shop);
    mSkimmer->Update();
    ASSERT_EQ(mSkimmer->GetStep(), 5) << "on the way to the safehouse";
    collector->GetLocomotion()->Stop();
    VX::Vec2f spot;
    safehouse->GetBuilding()->GetSpot(spot, false);
    collector->SetPos(spot.x, spot.y);
    // The family's money is compared as a difference, so the test does not depend on what it
    // starts with.
    const int before = gFamilies[0].GetMoney();
    mSkimmer->Update();
    ASSERT_EQ(gFamilies[0].GetMoney() - before, 30000) << "paid in";
    EXPECT_TRUE(MoneyShown(*mWorld).empty()) << "the step shows nothing";
    mWorld->UpdateView();
    const std::vector<const MoneyNotification*> shown = MoneyShown(*mWorld);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->mLines, std::vector<std::string>{MoneyNotification::AmountText(30000, 0.0f)});
    EXPECT_FLOAT_EQ(shown[0]->mPosition.x, spot.x);
    EXPECT_FLOAT_EQ(shown[0]->mPosition.y, 1.5f + NotificationBase::kHeight);
    // The map's y becomes the world's z, while the world's y is the height above the ground.
    EXPECT_FLOAT_EQ(shown[0]->mPosition.z, spot.y);
}

// Shut out by a closed door the collector looks again only on steps whose
// number is a multiple of 8.
TEST_F(SkimmerTest, AShutOutCollectorRetestsOnlyOnEveryEighthStep)
{
    Soldier* collector = Collector(2.5f, 12.5f);
    KindBusiness* shop = Place(EBusinessKind::GENERAL, 0, 0);
    shop->mClosed = true;
    // The step number is set by hand and time is never ticked, so every Update runs on a known
    // step. 97 is one past a multiple of 8, which leaves the longest wait, until 104 = 13 x 8.
    gGameTime.SetStep(97);
    Command order = Order({2001, 0, shop->GetBuilding()->GetId()});
    ASSERT_TRUE(collector->DispatchCommand(order));
    mSkimmer->Update();
    EXPECT_EQ(mSkimmer->GetStep(), 9) << "the street is outside the closed door";
    for (int step = 98; step < 104; ++step)
    {
        gGameTime.SetStep(step);
        mSkimmer->Update();
        EXPECT_EQ(mSkimmer->GetStep(), 9) << step;
    }
    gGameTime.SetStep(104);
    mSkimmer->Update();
    // The door is still closed here, so the retest alone leads back to step 2. Only the next
    // Update, with the door open, goes on to step 3.
    EXPECT_EQ(mSkimmer->GetStep(), 2);
    shop->mClosed = false;
    mSkimmer->Update();
    EXPECT_EQ(mSkimmer->GetStep(), 3) << "an open door lets it walk in";
}

// The order in which the safehouses are placed matters: a closed one is accepted only as long as
// the search has found nothing else.
TEST_F(SkimmerTest, TheNearestSafehouseIsAnOwnedOneAndAClosedOneOnlyBeforeAnyOther)
{
    Soldier* collector = Collector(2.5f, 12.5f);
    KindBusiness* closedFirst = Place(EBusinessKind::SAFEHOUSE, 0, 0);
    closedFirst->mClosed = true;
    EXPECT_EQ(mSkimmer->FindNearestSafehouse(), closedFirst->GetBuilding()->GetId()) << "the only one";
    // Destroys the first safehouse too, so closedFirst must not be used after this.
    Building::DeleteAll();
    KindBusiness* openFar = Place(EBusinessKind::SAFEHOUSE, 8, 0);
    KindBusiness* closedNear = Place(EBusinessKind::SAFEHOUSE, 0, 0);
    closedNear->mClosed = true;
    Place(EBusinessKind::SAFEHOUSE, 1, 1);
    EXPECT_EQ(mSkimmer->FindNearestSafehouse(), openFar->GetBuilding()->GetId())
        << "a closed one after an open one does not count";
    // Once open, the same building wins over the far one, so it was the door and not the distance
    // that ruled it out before.
    closedNear->mClosed = false;
    EXPECT_EQ(mSkimmer->FindNearestSafehouse(), closedNear->GetBuilding()->GetId());
    collector->SetPos(1.0e6f, 1.0e6f);
    EXPECT_EQ(mSkimmer->FindNearestSafehouse(), -1) << "10000 or more away is none";
}

// The picker has no order here, so the handover cannot depend on a theft being under way.
TEST_F(SkimmerTest, ALinkedSkimmerTakesThePickpocketsCashAtTheStartOfItsUpdate)
{
    Soldier* collector = Collector(2.5f, 12.5f);
    PickPocketer* picker = new PickPocketer(collector, mSkimmer);
    collector->AttachFunction(picker);
    Command drop = Order({16, 0});
    EXPECT_FALSE(mSkimmer->HandleCommand(drop)) << "nothing to put down";
    // Adding nothing must leave the total at zero, which the exact 33 at the end confirms.
    mSkimmer->AddSecondRevenue(0);
    picker->SetCarriedMoney(33);
    picker->Update();
    // The cash is moved, not copied: the 33 leave the picker and appear once with the skimmer.
    EXPECT_EQ(picker->GetCarriedMoney(), 0);
    EXPECT_EQ(mSkimmer->GetCollectedSecondRevenue(), 33);
}
