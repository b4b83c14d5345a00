#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

namespace
{
// The computer players wake some 400 steps in.
const int kSteps = 700;

using SessionTest::StepOf;

using SessionTest::Tail;
} // namespace

// Two bombers of a computer family by its safehouse and a rival gunman near
// its door, in the city with its businesses and their staff, played by two machines over the network carrier, with nobody's
// automatic attack on: only the computer player, which thinks on the host
// alone, can send the bombers, and they fight with their ordinary weapon, the
// hand grenade. The grenades fly and go off and the gunman is hurt, alike on
// both machines and in the host's replay, which also hold the same
// synchronisation values and world after every step.
TEST(SquadThrowSessionTest, AComputerFamilysBombersThrowGrenadesAlikeOnEveryMachineAndInTheReplay)
{
    TestSupport::TempFolder folder("squadthrowpeers");
    SessionTest::PrepareCityFolder();
    // The start the scenario was laid out on: the bombers' family across the
    // road from the gunman's own, and no family with bullets of its own
    // before its computer player's first grant, so that the grenades are the
    // first blows.
    ASSERT_NO_FATAL_FAILURE(SessionTest::UseSetupSettings("setup_spread = false\nsetup_startbullets = 0"));
    const std::string steps = std::to_string(kSteps);
    SessionTest::PeerRun session =
        SessionTest::RunPeers({"host " + steps + " 1 map=city.ini people ai squadthrow record=squadthrow.rec",
                               "join " + steps + " Alice map=city.ini people ai squadthrow"});
    SessionTest::PeerRun replay =
        SessionTest::RunPeers({"replay " + steps + " squadthrow.rec map=city.ini people ai squadthrow"});
    for (size_t i = 0; i < session.output.size(); ++i)
        ASSERT_EQ(session.status[i], 0) << "machine " << i << ":\n" << Tail(session.output[i]);
    ASSERT_NO_FATAL_FAILURE(SessionTest::ExpectMachinesAndReplayAlike(session, replay, kSteps));
    const std::string& host = session.output[0];
    ASSERT_EQ(SessionTest::PeerLines(host, "SQUADTHROWER"), std::vector<std::string>{"1"})
        << "the bombers' family is no computer's on the host";
    for (const char* word : {"SQUADTHROW", "THROWN", "BANG", "WOUNDED"})
    {
        EXPECT_EQ(SessionTest::PeerLines(session.output[1], word), SessionTest::PeerLines(host, word)) << word;
        EXPECT_EQ(SessionTest::PeerLines(replay.output[0], word), SessionTest::PeerLines(host, word)) << word;
    }

    const int thrown = StepOf(host, "THROWN");
    const int bang = StepOf(host, "BANG");
    const int hurt = StepOf(host, "WOUNDED");
    ASSERT_GT(thrown, 0) << "no grenade ever flew:\n" << Tail(host);
    ASSERT_GT(bang, thrown) << "no grenade went off:\n" << Tail(host);
    ASSERT_GE(hurt, bang) << "the gunman was hurt before any grenade went off, or never:\n" << Tail(host);
    // The computer player made the squad and gave its orders.
    int slot = -1, formed = 0, counters = 0, orders = 0;
    const std::vector<std::string> ops = SessionTest::PeerLines(host, "OPS");
    ASSERT_FALSE(ops.empty()) << Tail(host);
    ASSERT_EQ(std::sscanf(ops.back().c_str(), "%d %d %d %d", &slot, &formed, &counters, &orders), 4) << ops.back();
    EXPECT_EQ(slot, 2);
    EXPECT_GE(formed + counters, 1) << ops.back();
    EXPECT_GE(orders, 1) << ops.back();
}
