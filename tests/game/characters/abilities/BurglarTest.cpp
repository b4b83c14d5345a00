/*
 * Checks which businesses a burglar may be sent to rob, how much cash or stock he takes, how the
 * waits of two burglars affect each other, and how carried cash becomes a bag on the ground and is
 * picked up again. Robberies are driven by hand: an order starts the walk, the thief is set down
 * at the door, time is ticked past the wait inside, and an Update pays out. Messages for the
 * player arrive through the world's step event drain in a list owned by the fixture. Families,
 * business properties and the general random generator are global, so tests compare differences or
 * reset the values they depend on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/characters/LocomotionController.h"
#include "game/characters/abilities/Burglar.h"
#include "game/sim/Command.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/StepEvents.h"
#include "game/sim/World.h"
#include "game/core/ResourceManager.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/BusinessProperties.h"
#include "game/families/Family.h"
#include "game/objects/Item.h"
#include "tests/game/characters/abilities/AbilityGridSupport.h"

using UnitGridSupport::Order;

namespace
{
// The lines handed to the interface, from the events it would drain.
class LineList
{
public:
    // Static so that its address can be given to World::SetStepEventDrain; the list to fill is
    // therefore found through sList. Events other than MESSAGE are skipped, and with no list set
    // nothing is kept.
    static void Drain(const std::vector<StepEvent>& events)
    {
        for (const StepEvent& event : events)
            if (event.mKind == StepEvent::MESSAGE && sList != nullptr)
                sList->mLines.push_back(event.mText);
    }
    // Points at the running fixture's mLines and owns nothing. SetUp sets it and TearDown clears
    // it before that member is destroyed.
    static LineList* sList;
    std::vector<std::string> mLines;
};

LineList* LineList::sList = nullptr;

const EBusinessType kShop = EBusinessType(0);
const EBusinessType kProducer = EBusinessType(1);

class BurglarTest : public AbilityGridSupport::AbilityGridTest
{
protected:
    void SetUp() override
    {
        AbilityGridTest::SetUp();
        MakeWorld();
        LineList::sList = &mLines;
        World::SetStepEventDrain(&LineList::Drain);
        // A static of Burglar that outlives each test. Without the reset, an arrival in an earlier
        // test could affect the waiting time in the next.
        Burglar::gBurglarEntryTime = 0;
        // A shop of type 0 that makes nothing; type 1 makes food.
        BusinessProperties::Add(kShop, 0, BusinessLevelProperties());
        // Only the production type differs from the shop's default properties; it is what makes
        // the goods test steal food instead of cash.
        BusinessLevelProperties producer;
        producer.mProductionType = FOOD;
        BusinessProperties::Add(kProducer, 0, producer);
    }
    void TearDown() override
    {
        BusinessProperties::Clear();
        // The drain is unhooked before sList is cleared and the fixture goes away, so no later
        // event can reach a list that no longer exists.
        World::SetStepEventDrain(nullptr);
        LineList::sList = nullptr;
        UnitGridTest::TearDown();
    }

    // Makes an armed unit of family 0 with a Burglar attached. mBurglar refers to the latest thief
    // only, so a test with two of them must save the first pointer.
    Soldier* Thief(float x, float y, int level)
    {
        Soldier* thief = Armed(x, y, 0);
        thief->SetLevel(level);
        mBurglar = new Burglar(thief);
        thief->AttachFunction(mBurglar);
        return thief;
    }
    // A business of the type at the tile, owned by the family (-1 none),
    // never robbed.
    Business* Shop(EBusinessType type, int tileX, int owner)
    {
        Building* building = new Building(EBuildingType(0), VX::Vec2i(tileX, 0));
        Business* business = new Business(building, type);
        building->SetBusiness(business);
        if (owner >= 0)
            building->SetOwner(&gFamilies[owner]);
        // Far more than the 10000 ms that must pass between robberies, so a new shop can be robbed
        // at once.
        business->SetLastTheftTime(-100000);
        return business;
    }
    // The robbery from inside: the thief has stood at the door past the wait.
    void RobNow(Business* business)
    {
        // The goods test robs six times with one burglar, so anything still under way is cancelled
        // before the new order.
        mBurglar->CancelAction();
        Command order = Order({1301, 0, business->GetBuilding()->GetId()});
        // A failing ASSERT in this helper returns from the helper only; the calling test carries
        // on with its own checks.
        ASSERT_TRUE(mBurglar->HandleCommand(order));
        mBurglar->Update();  // the walk to the door
        // The real walk is cut short: the unit is stopped and put on the door position, and the
        // next Update finds it there and enters state 3.
        mBurglar->GetOwner()->GetLocomotion()->Stop();
        VX::Vec2f door;
        business->GetBuilding()->GetDoorPosition(door);
        mBurglar->GetOwner()->SetPos(door.x, door.y);
        mBurglar->Update();  // at the door
        ASSERT_EQ(mBurglar->GetState(), 3);
        // The division rounds down, hence the extra step. With five seconds and steps of 64 ms,
        // 5000 / 64 gives 78 steps or 4992 ms, just short; 79 steps make 5056 ms.
        Tick(Burglar::kInsideTime / CharacterGridSupport::kStepLength + 1);
        // Drops what was reported on the way in, so the list then holds just the result of the
        // robbery.
        mLines.mLines.clear();
        mBurglar->Update();
        EXPECT_EQ(mBurglar->GetState(), 0);
    }

    LineList mLines;
    Burglar* mBurglar = nullptr;
};
} // namespace

// An offer needs query kind 1, one of three opcodes, a business of another family and at least
// 10000 ms since the last theft. The two times 9999 and 10000 ms ago pin that limit as inclusive.
TEST_F(BurglarTest, OnlyAnotherFamilysBusinessNotRobbedForTenSecondsIsOffered)
{
    Thief(2.5f, 12.5f, 0);
    Business* rival = Shop(EBusinessType(0), 2, 1);
    Business* own = Shop(EBusinessType(0), 4, 0);
    Business* recent = Shop(EBusinessType(0), 6, 1);
    recent->SetLastTheftTime(gGameTime.GetTime() - 9999);
    Business* older = Shop(EBusinessType(0), 8, 1);
    older->SetLastTheftTime(gGameTime.GetTime() - 10000);
    struct Case
    {
        int kind;
        Business* business;
        int command;
        bool offered;
        const char* what;
    };
    const Case cases[] = {
        {1, rival, 1301, true, "a rival's business"},
        {1, rival, 7, true, "by the fortify opcode"},
        {1, rival, 5, true, "by the work opcode"},
        {1, rival, 4, false, "another order"},
        {2, rival, 1301, false, "another kind of query"},
        {1, own, 1301, false, "the thief's own family's"},
        {1, recent, 1301, false, "robbed 9999 ms ago"},
        {1, older, 1301, true, "robbed 10000 ms ago"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starts at -1 so that a refused query can be seen to leave the cursor alone, while an
        // accepted one sets 16.
        int cursor = -1;
        EXPECT_EQ(mBurglar->QueryBusinessCommand(c.kind, c.business, c.command, &cursor), c.offered);
        EXPECT_EQ(cursor, c.offered ? 16 : -1);
    }
    for (int id : {-1, 9999})
    {
        SCOPED_TRACE(id);
        Command order = Order({1301, 0, id});
        EXPECT_FALSE(mBurglar->HandleCommand(order)) << "no building under that id";
        // Reading the opcode again shows that the refused order was rewound, so another handler
        // can still read it from the start.
        EXPECT_EQ(order.mPayload.ReadInt(), 1301);
    }
}

// Cash: (0.8 + 0.2 r) x factor x revenue, the factor by level (a level 4
// thief as a level 0 one), one float of the general generator.
TEST_F(BurglarTest, CashIsTakenByTheLevelsFactorWithOneDrawAndAnUnownedEmptyShopHasNothing)
{
    struct Case
    {
        int level;
        int owner;
        int revenue;
        float factor;
        const char* what;
    };
    const Case cases[] = {
        {0, -1, 1000, 0.15f, "level 0 in an unowned shop"},
        {1, 1, 1000, 0.3f, "level 1 in a rival's shop"},
        {2, 1, 1000, 0.5f, "level 2"},
        {4, 1, 1000, 0.15f, "level 4 steals as level 0"},
        {0, -1, 0, 0.15f, "an unowned shop without revenue"},
    };
    // Every row builds another shop, two tiles further on, because the earlier ones stay standing.
    int tile = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Soldier* thief = Thief(2.5f, 12.5f, c.level);
        EXPECT_FLOAT_EQ(mBurglar->GetLootFactor(), c.factor);
        Business* shop = Shop(EBusinessType(0), tile, c.owner);
        tile += 2;
        shop->SetRevenue(c.revenue);
        // Family 0 keeps its loot from row to row, so only the gain is compared.
        const int money = gFamilies[0].GetMoney();
        gRandomGeneral.Seed(77u);
        // Copied after seeding and before the robbery, the copy yields the same float that the
        // robbery will draw.
        DeterministicRandom copy = gRandomGeneral;
        RobNow(shop);
        // For level 1 and a draw of 0.5 this is 0.9 x 0.3 x 1000, about 270, and the cast cuts off
        // any fraction. The factors keep the float type and order so that rounding agrees with the
        // tested code.
        const int expected = static_cast<int>((0.8f + 0.19999999f * copy.NextFloat()) * c.factor * c.revenue);
        EXPECT_EQ(gFamilies[0].GetMoney() - money, expected);
        EXPECT_EQ(shop->GetRevenue(), c.revenue - expected);
        // Both generators give the same next number only if the robbery drew exactly once. That
        // includes the row without revenue, where the draw is made although nothing can be taken.
        EXPECT_EQ(gRandomGeneral.NextInt(), copy.NextInt()) << "one draw";
        const std::string line = expected > 0 ? "YOU STOLE $" + std::to_string(expected) + "!" : "YOU FOUND NOTHING TO STEAL!";
        EXPECT_EQ(mLines.mLines, std::vector<std::string>{line});
        // Finding nothing does not count as a theft: the time stays at the value set by Shop(), so
        // the business isn't closed to the next burglar.
        EXPECT_EQ(shop->GetLastTheftTime(), expected > 0 ? gGameTime.GetTime() : -100000);
        // Clears the spot, since the next row's thief is made at the same position.
        thief->SetPos(-20.0f, -20.0f);
    }
}

// A stock of 95 units shared by the owner's two businesses of that front
// type, a level 1 thief: 0.8 to 1.0 x 0.3 x 47.5, shown in tens.
TEST_F(BurglarTest, GoodsAreShareOfTheOwnersStockOverItsBusinessesOfTheSameFront)
{
    const EBusinessType producer = kProducer;
    const int resource = FOOD;
    Thief(2.5f, 12.5f, 1);
    Business* shop = Shop(producer, 2, 1);
    // Never robbed itself; it is there to be counted, so the robbed shop's share is 95 / 2 = 47.5.
    Shop(producer, 6, 1);
    gFamilies[1].mResources.Add(resource, 95);
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u})
    {
        SCOPED_TRACE(seed);
        gRandomGeneral.Seed(seed);
        const int before = gFamilies[1].mResources.Get(resource);
        // Emptied and refilled to 95, because the previous round took some and the bounds below
        // hold for that stock only.
        gFamilies[1].mResources.Take(resource, before);
        gFamilies[1].mResources.Add(resource, 95);
        const int mine = gFamilies[0].mResources.Get(resource);
        // A round takes about five seconds, less than the ten that must pass, so without this the
        // second order would be refused.
        shop->SetLastTheftTime(-100000);
        RobNow(shop);
        const int stolen = gFamilies[0].mResources.Get(resource) - mine;
        // The smallest draw gives 0.8 x 0.3 x 47.5 = 11.4 and the largest stays below 0.3 x 47.5 =
        // 14.25, which cut to whole units are 11 and 14.
        EXPECT_GE(stolen, 11);
        EXPECT_LE(stolen, 14);
        EXPECT_EQ(gFamilies[1].mResources.Get(resource), 95 - stolen);
        ASSERT_EQ(mLines.mLines.size(), 1u);
        // 11 to 14 units all show as 1 ten. rfind with position 0 can only match at the start, so
        // this is a test for a prefix.
        EXPECT_EQ(mLines.mLines[0].rfind("YOU STOLE 1 ", 0), 0u) << mLines.mLines[0];
    }
}

TEST_F(BurglarTest, TwoBurglarsWaitAgainstTheLastArrival)
{
    Soldier* first = Thief(2.5f, 12.5f, 0);
    // Saved now, because the next Thief() call overwrites mBurglar.
    Burglar* firstBurglar = mBurglar;
    Soldier* second = Thief(2.5f, 17.5f, 0);
    Burglar* secondBurglar = mBurglar;
    Business* a = Shop(EBusinessType(0), 2, -1);
    Business* b = Shop(EBusinessType(0), 6, -1);
    a->SetRevenue(1000);
    b->SetRevenue(1000);
    // The first half of RobNow, up to standing inside in state 3, without the wait, so that two
    // arrivals can be placed at different times.
    auto arrive = [](Burglar* burglar, Soldier* thief, Business* shop) {
        Command order = Order({1301, 0, shop->GetBuilding()->GetId()});
        ASSERT_TRUE(burglar->HandleCommand(order));
        burglar->Update();
        thief->GetLocomotion()->Stop();
        VX::Vec2f door;
        shop->GetBuilding()->GetDoorPosition(door);
        thief->SetPos(door.x, door.y);
        burglar->Update();
        ASSERT_EQ(burglar->GetState(), 3);
    };
    arrive(firstBurglar, first, a);
    // 16 steps of 64 ms are 1024 ms.
    Tick(16);  // a second later
    arrive(secondBurglar, second, b);
    const int secondArrival = gGameTime.GetTime();
    // Runs until more than five seconds have passed since the second arrival. By its own arrival
    // the first burglar would be done about a second earlier, so its staying in state 3 shows that
    // the wait is measured from the later one.
    while (gGameTime.GetTime() - secondArrival <= Burglar::kInsideTime)
    {
        firstBurglar->Update();
        EXPECT_EQ(firstBurglar->GetState(), 3) << "the first waits for the second's five seconds";
        Tick();
    }
    firstBurglar->Update();
    secondBurglar->Update();
    EXPECT_EQ(firstBurglar->GetState(), 0);
    EXPECT_EQ(secondBurglar->GetState(), 0);
    EXPECT_LT(a->GetRevenue(), 1000);
    EXPECT_LT(b->GetRevenue(), 1000);
}

// Cash goes down as a bag when the thief stops and comes back when he
// walks on from it.
TEST_F(BurglarTest, CarriedCashGoesDownWhenTheThiefStopsAndUpWhenHeWalksOn)
{
    Soldier* thief = Thief(12.5f, 12.5f, 0);
    mBurglar->SetCarriedMoney(120);
    thief->SetNextState(ECharacterState::NONE);
    Tick(5);
    // SetState may refuse a state the unit is already in, so being idle already is accepted as
    // well.
    ASSERT_TRUE(thief->SetState(ECharacterState::IDLING) || thief->GetState() == ECharacterState::IDLING);
    mBurglar->Update();
    EXPECT_EQ(mBurglar->GetCarriedMoney(), 0);
    // An ASSERT, because the id is used as an index into the world's items on the next line.
    ASSERT_GE(mBurglar->GetDroppedBagID(), 0);
    EXPECT_EQ(g_pWorld->GetItems()[static_cast<size_t>(mBurglar->GetDroppedBagID())]->mKind, 1);
    EXPECT_EQ(mBurglar->GetLoot(), 0);
    // Announcing the walk as the next state is enough: the Update after it takes the money back
    // and clears the bag id, without the unit having moved.
    thief->SetNextState(ECharacterState::WALKING);
    mBurglar->Update();
    EXPECT_EQ(mBurglar->GetCarriedMoney(), 120);
    EXPECT_EQ(mBurglar->GetDroppedBagID(), -1);
    // One more Update with the cash in hand, after which the plain walk must have become the
    // money-carrying one.
    mBurglar->Update();
    EXPECT_EQ(thief->GetNextState(), ECharacterState::CARRYING_MONEY);

    Command drop = Order({16, 0});
    ASSERT_TRUE(mBurglar->HandleCommand(drop));
    EXPECT_EQ(mBurglar->GetCarriedMoney(), 0);
    EXPECT_EQ(mBurglar->GetDroppedBagID(), -1) << "a bag put down by order is left behind";
}
