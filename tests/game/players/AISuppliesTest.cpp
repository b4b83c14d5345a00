/*
 * Checks what a computer player gives its own family, bullets, medkits and money, and the need
 * values it works out from stock and cash. A think only queues orders; the family's pools and
 * money change once a test delivers the queue to ExecuteOrder. Most tests therefore set the stock
 * or cash, think at a chosen step, filter the new orders and, where the effect matters, deliver
 * them and read the family again. The tests of the two reservation books call the keeper and the
 * money manager directly, without a think.
 */
#include <cmath>

#include "game/families/Building.h"
#include "game/players/AIMoneyManager.h"
#include "game/players/AIResourceKeeper.h"
#include "tests/game/players/AITestSupport.h"

namespace
{
using AITestSupport::AIFixture;
using AITestSupport::Order;
using AITestSupport::OrdersSince;

// Slot 0 is the human host and slot 1 the only computer player. Its family starts without a
// safehouse from the fixture, so a test that expects grants to arrive has to give one first.
class AISuppliesTest : public AIFixture
{
protected:
    void SetUp() override
    {
        AIFixture::SetUp();
        // Written before the game starts, so that the computer player finds it when it is set up.
        // The two bases are the 0.25 and 0.5 added at the end of the expected needs below.
        TestSupport::WriteFile("data/text/aisettings/normal.ini", "[BusinessManager]\nBaseArmsNeed=0.25\nBaseBizNeed=0.5\n");
        StartHostedGame(2, 1, "[Startup]\nSimulationSteps=0\n");
        mAI = Computer(1);
        ASSERT_NE(mAI, nullptr);
        // Savings and cash both count as the family's money, so both are cleared to let a test set
        // an exact sum.
        gFamilies[1].mSavings = 0;
        gFamilies[1].mCash = 0;
    }

    // The business kind makes the building a safehouse; its building type stays NONE. Each call
    // adds another building.
    void GiveSafehouse(int family)
    {
        Building* building = new Building(EBuildingType::NONE, VX::Vec2i(0, 0));
        building->SetBusinessKind(EBusinessKind::SAFEHOUSE);
        gFamilies[family].AddBuilding(building);
    }

    // The orders of one think at the step (on slot 1's phase).
    std::vector<Order> Think(int step)
    {
        const size_t before = Queued();
        // The added term moves the step up to the next one that leaves 1 when divided by 4: 200
        // becomes 201, and 201 would stay. Steps given as multiples of 4 all move by one, so the
        // distances between them hold.
        ThinkAt(*mAI, step + ((1 - step) & 3));
        return OrdersSince(before);
    }

    // The grants among the orders: of supplies (pool amount given) or of
    // money; the capo's experience orders grant neither.
    static std::vector<Order> Grants(const std::vector<Order>& orders, bool money)
    {
        std::vector<Order> grants;
        for (const Order& order : orders)
        {
            // Kind and opcode are tested first because OrdersSince reads only one number for other
            // family orders, and index 3 or 5 would lie past its end. Number 3 is the money and
            // number 5 the pool amount; an order with both counts as money.
            if (order.mKind == Message::KIND_FAMILY && order.mOpcode == FamilyOrders::AI_ORDER &&
                (order.mInts[3] != 0) == money && (money || order.mInts[5] != 0))
                grants.push_back(order);
        }
        return grants;
    }

    // Carries out what the think queued for the family, as every machine does.
    void Deliver(size_t from)
    {
        // Nothing is taken off the queue, so the caller passes the count from before the think;
        // delivering twice from the same count would carry the orders out twice.
        const auto& queue = mWorld->GetMessageQueue();
        for (size_t i = from; i < queue.size(); ++i)
        {
            Command copy = *queue[i]->mCommand;
            if (queue[i]->mKind == Message::KIND_FAMILY)
                gFamilies[queue[i]->mTargetId].ExecuteOrder(copy);
        }
    }

    AIPlayer* mAI = nullptr;
};

TEST_F(AISuppliesTest, TheKeeperGrantsBulletsAndMedkitsAndTheArmsNeedFallsWithTheStock)
{
    GiveSafehouse(1);
    Family& family = gFamilies[1];
    family.mAmmoPools.Add(0, 100);
    const size_t before = Queued();
    std::vector<Order> grants = Grants(Think(200), false);
    ASSERT_EQ(2u, grants.size());
    // The last two numbers are pool and amount: 300 bullets for pool 0 and 30 medkits for pool 3.
    EXPECT_EQ((std::vector<int32_t>{0, 0, -1, 0, 0, 300}), grants[0].mInts);
    EXPECT_EQ((std::vector<int32_t>{0, 0, -1, 0, 3, 30}), grants[1].mInts);
    // Worked out from the 100 bullets held, as the grants are still in the queue: 200 / (100 +
    // 300) + 0.25 = 0.75.
    EXPECT_FLOAT_EQ(200.0f / 400.0f + 0.25f, mAI->GetBusinessManager().GetArmsNeed());

    Deliver(before);
    EXPECT_EQ(400, family.mAmmoPools.Get(0));
    EXPECT_EQ(30, family.mAmmoPools.Get(3));
    EXPECT_EQ(2, family.GetCurrentAmmoPool()) << "the keeper's explosive bullets";
    // No top-up within 1678 ms; the need follows the new stock.
    EXPECT_TRUE(Grants(Think(204), false).empty());
    // Bullets and medkits both count as stock: 400 + 30, and 300 on top, make the 730.
    EXPECT_FLOAT_EQ(200.0f / 730.0f + 0.25f, mAI->GetBusinessManager().GetArmsNeed());
}

TEST_F(AISuppliesTest, GrantsAreCarriedOutOnlyForAComputerFamilyWithASafehouse)
{
    Family& human = gFamilies[0];
    Family& computer = gFamilies[1];
    // The human family gets a safehouse too, so that its refusal below cannot come from lacking
    // one.
    GiveSafehouse(0);
    auto grant = [](Player& player, int money) {
        player.GetFamilySender().SendAIOrder(0, 0, -1, money, 3, 10, 0.0f);
    };
    struct Case
    {
        const char* what;
        int slot;
        bool safehouse;
        bool granted;
    } cases[] = {{"computer without a safehouse", 1, false, false},
                 {"computer with a safehouse", 1, true, true},
                 {"human with a safehouse", 0, true, false}};
    for (const Case& c : cases)
    {
        // The cases build on each other: the first needs the computer family without a safehouse,
        // and the second adds one that stays.
        if (c.safehouse && computer.GetSafehouse() == nullptr)
            GiveSafehouse(1);
        Family& family = gFamilies[c.slot];
        const int money = family.GetMoney();
        const int medkits = family.mAmmoPools.Get(3);
        const size_t before = Queued();
        testing::internal::CaptureStdout();
        grant(*mWorld->GetPlayer(c.slot), 500);
        Deliver(before);
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.granted ? money + 500 : money, family.GetMoney()) << c.what;
        EXPECT_EQ(c.granted ? medkits + 10 : medkits, family.mAmmoPools.Get(3)) << c.what;
        // Only the human's order is reported on the console; a computer family without a safehouse
        // gets nothing and no such message.
        EXPECT_EQ(c.slot == 0, console.find("rejected AI player command") != std::string::npos) << c.what;
    }
    (void)human;
}

TEST_F(AISuppliesTest, TheKeepersBookRefusesLowPrioritiesBeyondTheStock)
{
    gFamilies[1].mAmmoPools.Add(0, 50);
    AIResourceKeeper& keeper = mAI->GetResourceKeeper();
    // The stock is 50, so neither request for 100 is covered. Priority 0.05 is turned away with
    // -1, while 0.1 is booked beyond the stock.
    EXPECT_EQ(-1, keeper.Reserve(100, 0.05f));
    const int first = keeper.Reserve(100, 0.1f);
    EXPECT_EQ(0, first);
    EXPECT_EQ(100, keeper.GetReserved());
    EXPECT_EQ(0, keeper.GetFreeSupplies()) << "reservations beyond the stock leave none free, not less";
    EXPECT_EQ(1, keeper.Reserve(10, 0.5f));
    keeper.Release(first);
    // Releasing an id twice, or one never given out, changes nothing: only the 10 of the second
    // reservation stay booked, and 50 - 10 leaves 40 free.
    keeper.Release(first);
    keeper.Release(77);
    EXPECT_EQ(10, keeper.GetReserved());
    EXPECT_EQ(40, keeper.GetFreeSupplies());
}

TEST_F(AISuppliesTest, NeedsStayFiniteWhenReservationsOrDebtsPassTheStock)
{
    // 200 / (free + 300) with more reserved than held, and the money need at
    // a debt of 10000 or more, divided by 0 or turned negative.
    GiveSafehouse(1);
    Family& family = gFamilies[1];
    family.mAmmoPools.Add(0, 250);
    family.mAmmoPools.Add(3, 40);
    // 290 units are held and 1000 reserved. Free supplies stop at 0, so the arms divisor is 300
    // and not 290 - 1000 + 300 = -410.
    ASSERT_GE(mAI->GetResourceKeeper().Reserve(1000, 0.5f), 0);
    struct Case
    {
        int money;
        float need;
    } cases[] = {{-10000, 10000.0f / 10000.0f}, {-20000, 1.0f}, {0, 1.0f}, {10000, 0.5f}};
    for (const Case& c : cases)
    {
        family.mCash = c.money;
        family.mSavings = 0;
        Think(200);
        const float arms = mAI->GetBusinessManager().GetArmsNeed();
        const float business = mAI->GetBusinessManager().GetBusinessNeed();
        EXPECT_TRUE(std::isfinite(arms) && std::isfinite(business)) << c.money;
        // A debt counts as 0 money, so the first three cases share 10000 / 13000 + 0.5, about
        // 1.27; with 10000 in cash it is 10000 / 23000 + 0.5, about 0.93.
        EXPECT_FLOAT_EQ(200.0f / 300.0f + 0.25f, arms) << c.money;
        // 3000 for the safehouse in the divisor.
        EXPECT_FLOAT_EQ(10000.0f / (static_cast<float>(std::max(0, c.money)) + 13000.0f) + 0.5f, business) << c.money;
    }
}

TEST_F(AISuppliesTest, MoneyIsGrantedWholeEveryTwoSecondsWhileBelowTheMinimum)
{
    GiveSafehouse(1);
    Family& family = gFamilies[1];
    // All its money in hand: the grants go to the savings, which the
    // manager counts with the cash.
    family.mCash = 2000;
    family.mSavings = 0;
    size_t before = Queued();
    std::vector<Order> grants = Grants(Think(200), true);
    ASSERT_EQ(1u, grants.size());
    EXPECT_EQ((std::vector<int32_t>{0, 0, -1, 3000, 0, 0}), grants[0].mInts);
    Deliver(before);
    EXPECT_EQ(5000, family.GetMoney()) << "the whole minimum, not up to it";
    family.mCash = 100;
    family.mSavings = 0;
    // 2009 ms are 31.4 steps: none at 28 steps on, one at 32.
    EXPECT_TRUE(Grants(Think(228), true).empty());
    // 32 steps of 64 ms are 2048 ms, past the 2009; 28 steps are only 1792.
    EXPECT_EQ(1u, Grants(Think(232), true).size());
    // Exactly 3000 is not below the minimum, so no grant comes although the waiting time is long
    // over.
    family.mCash = 3000;
    family.mSavings = 0;
    EXPECT_TRUE(Grants(Think(300), true).empty());
}

TEST_F(AISuppliesTest, MoneyReservationsHoldBackHigherPrioritiesAndDropLowerOnes)
{
    Family& family = gFamilies[1];
    family.mCash = 1000;
    AIMoneyManager& money = mAI->GetMoneyManager();
    EXPECT_EQ(0, money.Reserve(600, 0.5f));
    EXPECT_EQ(-1, money.Reserve(600, 0.3f)) << "1000 - 600 < 600";
    EXPECT_FALSE(money.CanAfford(600, 0.0f)) << "priority 0 counts every reservation";
    // Reservations of a lower priority do not count against the asker: the 600 held at 0.5 leave
    // the full 1000 for 0.7.
    EXPECT_TRUE(money.CanAfford(600, 0.7f));
    EXPECT_EQ(1, money.Reserve(600, 0.7f));
    EXPECT_FALSE(money.HasReservation(0)) << "money - reserved fell to -200";
    EXPECT_TRUE(money.HasReservation(1));
    EXPECT_EQ(600, money.GetReserved());
    money.Release(0);
    EXPECT_EQ(600, money.GetReserved()) << "a dropped id gives nothing back";

    // The lowest priority below the new one goes first.
    family.mCash = 600;
    // 600 and 100 reserved against 600 in cash are 100 too much, so the one at 0.7 is dropped.
    EXPECT_EQ(2, money.Reserve(100, 0.9f));
    EXPECT_FALSE(money.HasReservation(1));
    EXPECT_TRUE(money.HasReservation(2));
    // An equal priority is not below: the oldest reservation goes.
    EXPECT_EQ(3, money.Reserve(550, 0.9f));
    EXPECT_FALSE(money.HasReservation(2));
    EXPECT_TRUE(money.HasReservation(3));
    EXPECT_EQ(550, money.GetReserved());
}

} // namespace
