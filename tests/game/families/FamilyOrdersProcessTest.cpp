#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

using SessionTest::PeerLines;
using SessionTest::PeerRun;
using SessionTest::RunPeers;
// The words of an ORDERS line: step, capo, capo damage, lieutenant slots of
// families 0 and 1, family 0's door, family 1's money, the contract's start,
// family 2 dissolved, its buildings and soldiers, the capo's contract mode
// and sum, then the scripts alive.
using SessionTest::Words;

// Three families on two machines, each a process of its own on 127.0.0.1,
// in the sample city. The client's family gives orders for family 0's
// people in its own name, and one order addressed to family 0: both machines
// do nothing with them. Its contract starts one task force, with the same
// script id on both. The computer's family loses and is dissolved. At every
// step both machines agree on the synchronisation values, the world and the
// families, and the host's recording replays to the same steps.
TEST(FamilyOrdersProcessTest, ForgedOrdersDoNothingAContractStartsOneTaskForceAndADissolutionStaysInStep)
{
    const int kSteps = 200;
    TestSupport::TempFolder folder("orderpeers");
    SessionTest::PrepareCityFolder();
    PeerRun session = RunPeers({"host 200 1 map=city.ini families familyorders record=orders.rec",
                                "join 200 Alice map=city.ini families familyorders"});
    ASSERT_NO_FATAL_FAILURE(SessionTest::ExpectMachinesInStep(session));
    const std::string& host = session.output[0];
    const std::string& client = session.output[1];
    // Step by step only: the running scripts are in every "ORDERS" line, and
    // the end lines a machine prints after the host's stop may come from a
    // world the stop has already emptied.
    for (const char* word : {"DIGEST", "CHARS", "ORDERS"})
        ASSERT_NO_FATAL_FAILURE(SessionTest::ExpectLinesAlike(host, {client}, word, 1));

    const std::vector<std::string> orders = PeerLines(host, "ORDERS");
    ASSERT_GE(orders.size(), static_cast<size_t>(kSteps - 10)) << host;
    std::vector<std::string> before;
    std::vector<std::string> contract;
    std::vector<std::string> last = Words(orders.back());
    for (const std::string& line : orders)
    {
        const std::vector<std::string> words = Words(line);
        ASSERT_GE(words.size(), 14u) << line;
        const int step = std::stoi(words[0]);
        if (step == 19)
            before = words;
        // The forged orders arrive a few steps after 20: the capo, the
        // lieutenant slots and the door never change for them.
        if (before.empty() || step >= 30)
            continue;
        for (size_t k : {1, 2, 3, 4, 5})
            EXPECT_EQ(words[k], before[k]) << "word " << k << " at step " << step;
    }
    ASSERT_FALSE(before.empty()) << host;
    EXPECT_EQ(before[4], "0") << "family 1 has no lieutenant of family 0's";

    // One contract, open on family 0's capo for its sum; one task force.
    EXPECT_NE(last[7], "-1");
    EXPECT_EQ(last[11], "1") << orders.back();
    EXPECT_EQ(last[12], "1000") << orders.back();
    const std::vector<std::string> scripts = PeerLines(host, "SCRIPTS");
    ASSERT_EQ(scripts.size(), 1u);
    size_t bar = 0;
    while (bar < last.size() && last[bar] != "|")
        ++bar;
    EXPECT_EQ(last.size() - bar - 1, 1u) << "exactly one script runs: " << orders.back();
    // The computer's family is dissolved: no buildings, no soldiers.
    EXPECT_EQ(last[8], "1");
    EXPECT_EQ(last[9], "0");
    EXPECT_EQ(last[10], "0");

    // The recording replays to the same steps.
    PeerRun replay = RunPeers({"replay 200 orders.rec map=city.ini families familyorders"});
    ASSERT_EQ(replay.status[0], 0) << replay.output[0];
    for (const char* word : {"STEP", "ORDERS"})
        ASSERT_NO_FATAL_FAILURE(SessionTest::ExpectLinesAlikeAsFar(host, {replay.output[0]}, word));
}
