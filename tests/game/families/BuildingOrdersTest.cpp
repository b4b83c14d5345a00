// The building orders as every machine carries them out: who may give each,
// what it costs, who owns the building after it and what the door does.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/sim/BuildingMessageSender.h"
#include "tests/game/families/BuildingTestSupport.h"

namespace
{
using namespace BuildingTestSupport;

// Puts a pawn shop into a known state, runs building orders on it as messages and reads the
// effects back from the shop, its business and the families. Prepare sets the scene for the tests
// that need the acting capo inside, and the helpers of BuildingTestSupport pack the orders. An
// order's return value is checked beside the state it leaves, since the two can disagree. The
// families and the world are shared, so tests that prepare a shop in a loop call Restart before
// the next one. The constants are indices into gFamilies.
const int kOwner = 1;
const int kExtortioner = 2;
const int kOther = 3;
const int kStartMoney = 20000;

// How Prepare leaves the shop. An owner is always kOwner and an extortioner always kExtortioner,
// whoever acts, so a row makes its actor the holder or a stranger by the actor field alone. FREE
// matches neither branch there.
enum EHolding
{
    OWNED,
    EXTORTED,
    FREE,
};

// One order given once: the setting, then what must hold right after it, with money measured on
// the acting family alone.
struct OrderCase
{
    const char* name;
    int opcode;
    EHolding holding;
    int actor;
    bool result;
    int ownerAfter; // -1 for none
    int moneyChange;
    // Compared with GetDoorState before the business has had an Update, so 1 is the state the
    // order itself sets.
    int doorAfter;
};

class BuildingOrdersTest : public BuildingFixture
{
protected:
    // The shop at (4, 4): held as the case says, with the acting family's capo
    // standing in it and every family holding the same money.
    Building* Prepare(EHolding holding, int actor)
    {
        Building* shop = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(4, 4));
        for (Family& family : gFamilies)
            family.AddMoney(kStartMoney, false, true);
        if (holding == OWNED)
            shop->SetOwner(&gFamilies[kOwner]);
        else if (holding == EXTORTED)
            shop->StartExtortion(&gFamilies[kExtortioner], 0.5f);
        // The capo inside meets the demand that a buyer's family be present, so another family's
        // refusals in the table come from who holds the shop, not from absence.
        gFamilies[actor].SetCapo(AddMafioso(actor, Inside(shop)));
        return shop;
    }
};

TEST_F(BuildingOrdersTest, EachOrderActsOnlyForTheFamiliesThatMayGiveIt)
{
    // 4 is the rally point, 5 cancels a rebuild, 8 blocks a recruit type, 20
    // rebuilds as type 10, 111 toggles the door (and answers false even when
    // it acts). 2, 3 and 6 are no orders of their own: they rebuild too, as
    // every number below the business orders that is not one.
    const OrderCase cases[] = {
        {"buy a free shop", 0, FREE, kOther, true, kOther, -2000, 0},
        {"buy another's shop", 0, OWNED, kOther, true, kOther, -2000, 0},
        {"buy an extorted shop", 0, EXTORTED, kOther, true, kOther, -2000, 0},
        // The extortioner's own capo inside stops its purchase, as it would the owner's.
        {"the extortioner buys", 0, EXTORTED, kExtortioner, false, -1, 0, 0},
        {"the owner buys its own", 0, OWNED, kOwner, false, kOwner, 0, 0},
        {"the owner sells", 1, OWNED, kOwner, true, -1, 1000, 0},
        {"another sells", 1, OWNED, kOther, false, kOwner, 0, 0},
        {"the extortioner sells", 1, EXTORTED, kExtortioner, false, -1, 0, 0},
        {"sell a free shop", 1, FREE, kOther, false, -1, 0, 0},
        {"the owner's rally point", 4, OWNED, kOwner, true, kOwner, 0, 0},
        {"another's rally point", 4, OWNED, kOther, false, kOwner, 0, 0},
        {"the extortioner's rally point", 4, EXTORTED, kExtortioner, false, -1, 0, 0},
        {"the owner cancels", 5, OWNED, kOwner, true, kOwner, 0, 0},
        {"another cancels", 5, OWNED, kOther, false, kOwner, 0, 0},
        {"cancel on a free shop", 5, FREE, kOther, false, -1, 0, 0},
        {"the owner blocks", 8, OWNED, kOwner, true, kOwner, 0, 0},
        {"another blocks", 8, OWNED, kOther, false, kOwner, 0, 0},
        {"the extortioner blocks", 8, EXTORTED, kExtortioner, false, -1, 0, 0},
        {"the owner rebuilds", 20, OWNED, kOwner, true, kOwner, -10000, 0},
        {"another rebuilds", 20, OWNED, kOther, false, kOwner, 0, 0},
        {"rebuild a free shop", 20, FREE, kOther, false, -1, 0, 0},
        {"the owner's order 2", 2, OWNED, kOwner, true, kOwner, -10000, 0},
        {"the owner's order 3", 3, OWNED, kOwner, true, kOwner, -10000, 0},
        {"the owner's order 6", 6, OWNED, kOwner, true, kOwner, -10000, 0},
        {"another's order 6", 6, OWNED, kOther, false, kOwner, 0, 0},
        {"order 3 on a free shop", 3, FREE, kOther, false, -1, 0, 0},
        {"the owner's door", 111, OWNED, kOwner, false, kOwner, 0, 1},
        {"another's door", 111, OWNED, kOther, false, kOwner, 0, 0},
        {"the extortioner's door", 111, EXTORTED, kExtortioner, false, -1, 0, 0},
        {"a free shop's door", 111, FREE, kOther, false, -1, 0, 0},
    };
    for (const OrderCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Building* shop = Prepare(c.holding, c.actor);
        const int before = gFamilies[c.actor].GetMoney();
        const VX::Vec2f rally(-1.0f, -1.0f);
        Message* message = nullptr;
        // Order 4 carries a point and order 8 a recruit type; the 0 before them picks the front
        // entrance, which is why the checks below ask with false.
        if (c.opcode == 4)
            message = OrderWithPoint(shop->GetId(), 4, c.actor, 0, 3.0f, 4.0f);
        else if (c.opcode == 8)
            message = OrderWithInt(shop->GetId(), 8, c.actor, 0, STREETGIRL);
        else
            message = Order(shop->GetId(), c.opcode, c.actor);
        EXPECT_EQ(Execute(message), c.result);
        const Family* owner = shop->GetOwner();
        EXPECT_EQ(owner != nullptr ? owner->mIndex : -1, c.ownerAfter);
        EXPECT_EQ(gFamilies[c.actor].GetMoney() - before, c.moneyChange);
        EXPECT_EQ(shop->GetBusiness()->GetDoorState(), c.doorAfter);
        VX::Vec2f point;
        shop->GetBusiness()->GetRallyPoint(point, false);
        // The point is (3, 4) exactly when an order 4 succeeded, so refused and unrelated orders
        // must leave it alone. Both numbers are exact as floats, so == is reliable.
        EXPECT_EQ(point.x == 3.0f && point.y == 4.0f, c.opcode == 4 && c.result);
        EXPECT_EQ(shop->GetBusiness()->IsRecruitTypeBlocked(STREETGIRL, false), c.opcode == 8 && c.result);
        const bool rebuild = c.opcode == 20 || c.opcode == 2 || c.opcode == 3 || c.opcode == 6;
        EXPECT_EQ(shop->IsRebuildPending(), rebuild && c.result);
        if (rebuild && c.result)
        {
            // The requested type is the order number less 10: order 20 gives 10, while 2, 3 and 6
            // give -8, -7 and -4 and still count as a pending rebuild.
            EXPECT_EQ(static_cast<int>(shop->GetRebuildType()), c.opcode - 10);
        }
        // A building that changed hands by buying is nobody's extortion any more.
        if (c.opcode == 0 && c.result)
        {
            EXPECT_EQ(shop->GetExtortioner(), nullptr);
        }
        (void)rally;
        // The next row builds at (4, 4) again and needs the lot, the families and the characters
        // fresh.
        Restart();
    }
}

TEST_F(BuildingOrdersTest, SellingPaysHalfIntoSavingsAndLeavesTheGangBehind)
{
    Building* shop = Prepare(OWNED, kOwner);
    // Savings are read directly, not through GetMoney, to pin down which account the sale pays
    // into.
    const int savings = gFamilies[kOwner].mSavings;
    // A cost of 2001 pays 1000: the half is rounded toward zero.
    BusinessLevelProperties front = *BusinessProperties::Find(EBusinessType::PAWN_SHOP, 0);
    // An odd cost shows the direction of rounding: 2001 / 2 is 1000.5, and rounding up would pay
    // 1001. The changed copy is added under the same type and level as the entry it came from.
    front.mCost = 2001;
    BusinessProperties::Add(EBusinessType::PAWN_SHOP, 0, front);
    EXPECT_TRUE(Execute(Order(shop->GetId(), 1, kOwner)));
    EXPECT_EQ(gFamilies[kOwner].mSavings - savings, 1000);
    int leaders = 0;
    int hoodlums = 0;
    // Counts over the whole character table, with empty slots skipped; each comparison adds 0 or
    // 1. Prepare adds only the capo, so the gang has to come from the sale.
    for (Character* character : gCharacterTable)
    {
        if (character == nullptr)
            continue;
        leaders += character->GetType() == HOODLUMLEADER;
        hoodlums += character->GetType() == HOODLUM;
    }
    EXPECT_EQ(leaders, 1);
    EXPECT_EQ(hoodlums, 3);
}

TEST_F(BuildingOrdersTest, ARallyPointThatIsNoNumberIsRefused)
{
    Building* shop = Prepare(OWNED, kOwner);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each pair spoils just one coordinate, so a check of x alone, or for NaN alone, would let one
    // through.
    const float points[][2] = {{nan, 1.0f}, {1.0f, nan}, {inf, 1.0f}, {1.0f, -inf}};
    for (const auto& p : points)
    {
        EXPECT_FALSE(Execute(OrderWithPoint(shop->GetId(), 4, kOwner, 1, p[0], p[1])));
        VX::Vec2f point;
        // The order named side 1, so the back's point is read. The same shop serves all pairs, as
        // a refused order must leave it unchanged.
        shop->GetBusiness()->GetRallyPoint(point, true);
        EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y));
    }
    // A payload cut short before the point is refused too.
    EXPECT_FALSE(Execute(Order(shop->GetId(), 4, kOwner)));
}

TEST_F(BuildingOrdersTest, TheRecruitPointOfEachEntranceIsItsRallyPointMovedOrNot)
{
    struct Case
    {
        const char* name;
        int moved; // -1 none, 0 front, 1 back
    };
    for (const Case& c : {Case{"as attached", -1}, Case{"front moved", 0}, Case{"back moved", 1}})
    {
        SCOPED_TRACE(c.name);
        Building* shop = Prepare(OWNED, kOwner);
        // With -1 no order is given and the points the business started with are compared.
        // Otherwise the value itself goes into the order as the side, 0 or 1.
        if (c.moved >= 0)
        {
            ASSERT_TRUE(Execute(OrderWithPoint(shop->GetId(), 4, kOwner, c.moved, 3.0f, 4.0f)));
        }
        const Business* business = shop->GetBusiness();
        VX::Vec2f front, back, operate;
        business->GetRallyPoint(front, false);
        business->GetRallyPoint(back, true);
        EXPECT_EQ(business->GetRecruitPoint(false).x, front.x);
        EXPECT_EQ(business->GetRecruitPoint(false).y, front.y);
        EXPECT_EQ(business->GetRecruitPoint(true).x, back.x);
        EXPECT_EQ(business->GetRecruitPoint(true).y, back.y);
        // The two entrances keep points of their own.
        EXPECT_FALSE(front.x == back.x && front.y == back.y);
        if (c.moved >= 0)
        {
            const VX::Vec2f moved = business->GetRecruitPoint(c.moved == 1);
            EXPECT_EQ(moved.x, 3.0f);
            EXPECT_EQ(moved.y, 4.0f);
        }
        Restart();
    }
}

TEST_F(BuildingOrdersTest, TheFunctionBarsListOrdersBlockAndUnblockOnTheSideInTheFlag)
{
    Building* shop = Prepare(OWNED, kOwner);
    BuildingMessageSender sender(kOwner);
    Business* business = shop->GetBusiness();
    // Runs an order at once: the sender queues the message, the lambda takes the newest one off
    // the queue and executes it. Left in the queue, it could be executed a second time. The cast
    // is needed because the world hands out its queue as const. A failed ASSERT leaves only the
    // lambda, not the test.
    auto send = [&](bool second, uint8_t flag) {
        sender.SendListOrder(shop->GetId(), STREETGIRL, second, flag);
        ASSERT_FALSE(mWorld->GetMessageQueue().empty());
        Message* message = mWorld->GetMessageQueue().back();
        EXPECT_EQ(message->mKind, Message::KIND_BUILDING);
        const_cast<std::deque<Message*>&>(mWorld->GetMessageQueue()).pop_back();
        mWorld->ExecuteMessage(message, false);
    };
    // The bool chooses between block (false) and unblock (true), the flag between front (0) and
    // back (1). The calls block front, block back, unblock front and unblock back; the opposite
    // side is checked after the first and third to show that the two are kept apart.
    send(false, 0);
    EXPECT_TRUE(business->IsRecruitTypeBlocked(STREETGIRL, false));
    EXPECT_FALSE(business->IsRecruitTypeBlocked(STREETGIRL, true));
    send(false, 1);
    EXPECT_TRUE(business->IsRecruitTypeBlocked(STREETGIRL, true));
    send(true, 0);
    EXPECT_FALSE(business->IsRecruitTypeBlocked(STREETGIRL, false));
    EXPECT_TRUE(business->IsRecruitTypeBlocked(STREETGIRL, true));
    send(true, 1);
    EXPECT_FALSE(business->IsRecruitTypeBlocked(STREETGIRL, true));
    // Another family's sender changes nothing.
    BuildingMessageSender other(kOther);
    // The front was unblocked above, so a block by kOther would show. The sender queues the order
    // all the same; the refusal comes when the message is executed.
    other.SendListOrder(shop->GetId(), STREETGIRL, false, 0);
    Message* message = mWorld->GetMessageQueue().back();
    const_cast<std::deque<Message*>&>(mWorld->GetMessageQueue()).pop_back();
    mWorld->ExecuteMessage(message, false);
    EXPECT_FALSE(business->IsRecruitTypeBlocked(STREETGIRL, false));
}

TEST_F(BuildingOrdersTest, BuyingFailsWhenTheFamilyIsNotThereAndChargesNothing)
{
    // Prepare is not used because it would put the capo inside the shop and so make the family
    // present.
    Building* shop = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(4, 4));
    gFamilies[kOther].AddMoney(kStartMoney, false, true);
    // The capo is away; a lieutenant in the shop's office radius but not in
    // office does not count, and one in office only within the halved radius.
    gFamilies[kOther].SetCapo(AddMafioso(kOther, VX::Vec2f(100.0f, 100.0f)));
    const VX::Vec2f reference = shop->LocalToWorld(VX::Vec2f(5.0f, 10.0f));
    Mafioso* lieutenant = AddMafioso(kOther, VX::Vec2f(reference.x + 30.0f, reference.y));
    gFamilies[kOther].SetCapoSotto(0, lieutenant);
    EXPECT_FALSE(Execute(Order(shop->GetId(), 0, kOther)));
    EXPECT_EQ(gFamilies[kOther].GetMoney(), kStartMoney);
    EXPECT_EQ(shop->GetOwner(), nullptr);
    EXPECT_FALSE(shop->IsFamilyPresent(&gFamilies[kOther]));
    // Only his position changes from here on, and IsFamilyPresent is asked directly: 20 units from
    // the reference point is still absence, standing inside is presence.
    lieutenant->SetPos(reference.x + 20.0f, reference.y);
    EXPECT_FALSE(shop->IsFamilyPresent(&gFamilies[kOther]));
    // Standing on the building counts for anyone.
    lieutenant->SetPos(Inside(shop).x, Inside(shop).y);
    EXPECT_TRUE(shop->IsFamilyPresent(&gFamilies[kOther]));
}

TEST_F(BuildingOrdersTest, ASlotOutsideTheFamiliesIsRefused)
{
    Building* shop = Prepare(FREE, kOther);
    for (int slot : {-1, 8, 1000})
    {
        // The command is written by hand because the bad slot sits in the payload, while the
        // message still names kOther. In the table above kOther's order 0 succeeds on a free shop,
        // so the slot alone causes the refusal.
        Command* command = OrderWriter(0, "bi").Byte(0).Int(slot).Take();
        Message message(Message::KIND_BUILDING, shop->GetId(), kOther, command);
        EXPECT_FALSE(shop->ExecuteMessage(message)) << slot;
    }
    EXPECT_EQ(shop->GetOwner(), nullptr);
}
} // namespace
