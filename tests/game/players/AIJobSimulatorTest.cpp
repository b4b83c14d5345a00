/*
 * Checks how a computer player's job simulator turns a table of weighted jobs into timed orders
 * that trade goods for money or a hired unit. Each section of a table file is one job; loading
 * sorts the jobs and turns their weights into running shares, and Pick maps a draw onto them.
 * Update acts only when the next draw is due, and then the job must be payable and must pass the
 * limits on super units. The tests load tables with Table, move the clock with DrawAt, and read
 * the queued family orders.
 */
#include <string>
#include <vector>

#include "game/sim/GameTime.h"
#include "game/core/MapIniFile.h"
#include "game/core/ResourceManager.h"
#include "game/players/AIJobSimulator.h"
#include "tests/game/players/AITestSupport.h"

namespace
{
using AITestSupport::AIFixture;
using AITestSupport::Order;
using AITestSupport::OrdersSince;

// Slot 1 gets a table of its own and the other slots the shared one. Tests that need other jobs
// replace slot 1's table through Table.
class AIJobSimulatorTest : public AIFixture
{
protected:
    void SetUp() override
    {
        AIFixture::SetUp();
        TestSupport::WriteFile("data/text/aisettings/normal.ini", "");
        // Both tables must be on disk before the game starts, since the simulators already hold
        // their jobs when SetUp ends.
        TestSupport::WriteFile("data/jobs/own.ini", "[Run]\nChance=1\nResourceType=LIQUOR\nMoneyGained=500\n");
        TestSupport::WriteFile("data/jobs/shared.ini", "[Hire]\nType=SNIPER\nChance=2\nResourceType=ANY\n");
        StartHostedGame(3, 1,
                        "[Startup]\nSimulationSteps=0\n[AIPlayers]\nPlayer1_ICMSimulatorSettings=data/jobs/own.ini\n"
                        "ICMSimulatorSettings=data/jobs/shared.ini\n");
        mAI = Computer(1);
        ASSERT_NE(mAI, nullptr);
    }

    AIJobSimulator& Jobs() { return mAI->GetJobSimulator(); }

    // Loads a table written for the test.
    void Table(const std::string& text)
    {
        TestSupport::WriteFile("data/jobs/table.ini", text);
        // Loading replaces the jobs held before; they do not add up over several calls.
        Jobs().LoadTable("data/jobs/table.ini");
    }

    // The computer-player orders of the simulator's update at the time.
    std::vector<Order> DrawAt(int ms)
    {
        const size_t before = Queued();
        // Times are cut down to whole steps of 64 ms, so the tests pass multiples of 64: 50112 is
        // step 783.
        gGameTime.SetStep(ms / 64);
        Jobs().Update();
        std::vector<Order> out;
        for (const Order& order : OrdersSince(before))
        {
            // Other messages may be queued as well; only family messages that carry a computer
            // player's order count as a job's result.
            if (order.mKind == Message::KIND_FAMILY && order.mOpcode == FamilyOrders::AI_ORDER)
                out.push_back(order);
        }
        return out;
    }

    AIPlayer* mAI = nullptr;
};

// The map names a table per slot, else a shared one.
TEST_F(AIJobSimulatorTest, EachSlotReadsTheTableTheMapNamesForIt)
{
    ASSERT_EQ(1u, Jobs().GetJobs().size());
    EXPECT_EQ(500, Jobs().GetJobs()[0].mMoneyGained) << "its own";
    const AIJobSimulator& other = Computer(2)->GetJobSimulator();
    ASSERT_EQ(1u, other.GetJobs().size());
    EXPECT_EQ(SNIPER, other.GetJobs()[0].mCharacterType) << "the shared one";
    EXPECT_EQ(-1, other.GetJobs()[0].mResourceType) << "any goods";
    EXPECT_EQ(10, other.GetJobs()[0].mResourceCost) << "the default cost";
    VX::IniFile* map = gMapIniFile;
    // The path is chosen from the global map file, so it is taken away for one call. The check
    // does not stop the test on failure, so the pointer is put back in either case.
    gMapIniFile = nullptr;
    EXPECT_EQ("data/text/icmsimulator/multiplayer.ini", AIJobSimulator::ChooseTablePath(1))
        << "no map file: the shipped table";
    gMapIniFile = map;
}

// Weights become running shares, lightest first; equal weights keep their
// file order; weights of 0 or less are no jobs.
TEST_F(AIJobSimulatorTest, WeightsBecomeSharesLightestFirst)
{
    // Only the weights 1, 3 and 3 count, a sum of 7, so the running shares are 1/7, 4/7 and 7/7.
    Table("[Heavy]\nChance=3\nMoneyGained=3\n[Light]\nChance=1\nMoneyGained=1\n[None]\nChance=0\nMoneyGained=9\n"
          "[Less]\nChance=-2\nMoneyGained=8\n[Twin]\nChance=3\nMoneyGained=4\n");
    const std::vector<SimulatedJob>& jobs = Jobs().GetJobs();
    ASSERT_EQ(3u, jobs.size());
    EXPECT_EQ(1, jobs[0].mMoneyGained);
    EXPECT_EQ(3, jobs[1].mMoneyGained) << "first of the equal weights in the file";
    EXPECT_EQ(4, jobs[2].mMoneyGained);
    EXPECT_FLOAT_EQ(1.0f / 7.0f, jobs[0].mChance);
    EXPECT_FLOAT_EQ(4.0f / 7.0f, jobs[1].mChance);
    // Compared without tolerance: a last share slightly below 1 would leave the highest draws
    // without a job.
    EXPECT_EQ(1.0f, jobs[2].mChance) << "exactly";

    Table("[Heavy]\nChance=3\nMoneyGained=3\n[Light]\nChance=1\nMoneyGained=1\n");
    struct Case
    {
        // Shares here are 0.25 and 1. A draw equal to a share still belongs to that job, so 0.25
        // picks the light one and 0.2501 the heavy one.
        float r;
        int money;
    } cases[] = {{0.0f, 1}, {0.2499f, 1}, {0.25f, 1}, {0.2501f, 3}, {0.9999f, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(c.money, Jobs().Pick(c.r)->mMoneyGained) << c.r;

    Table("[Only]\nChance=0.01\nMoneyGained=7\n");
    for (float r : {0.0f, 0.5f, 0.9999f})
        EXPECT_EQ(7, Jobs().Pick(r)->mMoneyGained) << "one job, every draw";

    // A section without a Chance line is dropped just like one with weight 0.
    Table("[A]\nChance=0\n[B]\n");
    EXPECT_TRUE(Jobs().GetJobs().empty());
    EXPECT_TRUE(DrawAt(200000).empty()) << "an empty table never acts";
}

// The first draw comes 50 s and the slot's 100 ms into the game, the next
// 50 s later whether or not the job could be paid.
TEST_F(AIJobSimulatorTest, DrawsComeEveryFiftySecondsFromTheSlotsStart)
{
    EXPECT_EQ(50100, Jobs().GetNextTime());
    EXPECT_EQ(50200, Computer(2)->GetJobSimulator().GetNextTime());
    Table("[Run]\nChance=1\nResourceType=LIQUOR\nResourceCost=5\nMoneyGained=500\n");
    // Step 782 is 50048 ms, before the due time of 50100; step 783 at 50112 is the first one past
    // it.
    EXPECT_TRUE(DrawAt(50048).empty()) << "not yet";
    std::vector<Order> orders = DrawAt(50112);
    EXPECT_TRUE(orders.empty()) << "no liquor to pay with";
    // The wait is counted from the update that drew, not from the time it was due, giving 100112
    // rather than 100100. That is why 100096 is still too early below and 100160 is not.
    EXPECT_EQ(50112 + 50000, Jobs().GetNextTime()) << "the next draw comes anyway";
    gFamilies[1].mResources.Add(LIQUOR, 5);
    EXPECT_TRUE(DrawAt(100096).empty());
    orders = DrawAt(100160);
    ASSERT_EQ(1u, orders.size());
    // The goods and the amount paid come first, then the unit to hire, -1 for none, then the money
    // gained.
    EXPECT_EQ((std::vector<int32_t>{LIQUOR, 5, -1, 500, 0, 0}), orders[0].mInts);
    EXPECT_EQ(0.0f, orders[0].mFloats[0]) << "no experience";
}

// A job paid in any goods takes the first goods id the family holds enough
// of, else liquor.
TEST_F(AIJobSimulatorTest, AnyGoodsAreTheFirstThatCoverTheCost)
{
    Table("[Hire]\nType=GUNMAN\nChance=1\nResourceType=any\nResourceCost=20\n");
    struct Case
    {
        const char* what;
        // Pairs of goods id and amount. The first case lists id 5 before id 2 to show that the id
        // decides and not the order of adding; in the second, 19 of id 1 fall one short of the
        // cost of 20.
        std::vector<std::pair<int, int>> stock;
        int paid; // -1: nothing ordered
    } cases[] = {
        {"the first of two", {{5, 25}, {2, 30}}, 2},
        {"too little of the first", {{1, 19}, {7, 20}}, 7},
        {"none enough, liquor lacking", {{1, 10}, {2, 10}}, -1},
    };
    int ms = 50112;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gFamilies[1].mResources = ResourceManager();
        for (const auto& held : c.stock)
            gFamilies[1].mResources.Add(held.first, held.second);
        const std::vector<Order> orders = DrawAt(ms);
        // 50048 ms is 782 steps, the smallest whole number of steps that covers the 50 s wait, so
        // each case meets exactly one due draw.
        ms += 50048;
        if (c.paid < 0)
        {
            EXPECT_TRUE(orders.empty());
            continue;
        }
        ASSERT_EQ(1u, orders.size());
        EXPECT_EQ(c.paid, orders[0].mInts[0]);
        EXPECT_EQ(20, orders[0].mInts[1]);
        EXPECT_EQ(GUNMAN, orders[0].mInts[2]);
    }
}

// Hires stop when the family has all the super units it may have, and
// thieves and bombers at two of them.
TEST_F(AIJobSimulatorTest, SuperUnitLimitsStopHires)
{
    // Plenty of liquor for every case, so a missing order can only come from the unit limits.
    gFamilies[1].mResources.Add(LIQUOR, 1000);
    struct Case
    {
        const char* what;
        ECharacterType hire;
        // Thieves and bombers share one count: one of each already blocks a further bomber, while
        // two thieves do not block a sniper.
        std::vector<ECharacterType> held;
        bool ordered;
    } cases[] = {
        {"a thief beside one bomber", THIEF, {BOMBER}, true},
        {"a bomber beside a thief and a bomber", BOMBER, {THIEF, BOMBER}, false},
        {"a sniper beside two thieves", SNIPER, {THIEF, THIEF}, true},
        {"a sniper with every place taken", SNIPER,
         {SNIPER, SNIPER, SNIPER, SNIPER, SNIPER, SNIPER, SNIPER, SNIPER}, false},
    };
    int ms = 50112;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gFamilies[1].mSuperUnitIds.clear();
        for (ECharacterType type : c.held)
            gFamilies[1].AddSuperUnitMember(Unit(type));
        Table(std::string("[Hire]\nChance=1\nResourceType=LIQUOR\nType=") + GetCharacterTypeName(c.hire) + "\n");
        EXPECT_EQ(c.ordered, DrawAt(ms).size() == 1u);
        ms += 50048;
    }
    // The eight snipers of the last case are still held here, so every place remains taken.
    Table("[Run]\nChance=1\nResourceType=LIQUOR\nMoneyGained=100\n");
    EXPECT_EQ(1u, DrawAt(ms).size()) << "a job without a unit needs no place";
}

} // namespace
