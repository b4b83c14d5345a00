#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

using SessionTest::PeerLines;
using SessionTest::PeerRun;
using SessionTest::RunPeers;
using SessionTest::Words;

// Two machines, each a process of its own on 127.0.0.1, whose players select
// their capos and press the turning keys and the bullet-type key: the turns
// (order 14) and the grade changes (order 40) travel through the lockstep.
// The host finds the same synchronisation values from both at every step,
// both hold the same world digest after every step, each family ends on the
// grade and the facing its keys asked for on both machines, and the host's
// recording replayed headless gives the same steps and digests again.
TEST(HotKeyOrdersProcessTest, TurningAndBulletKeysActAlikeOnBothMachinesAndInTheReplay)
{
    const int kSteps = 240;
    TestSupport::TempFolder folder("hotkeypeers");
    SessionTest::PrepareCityFolder();
    PeerRun session =
        RunPeers({"host 240 1 map=city.ini hotkeys record=keys.rec", "join 240 Alice map=city.ini hotkeys"});
    PeerRun replay = RunPeers({"replay 240 keys.rec map=city.ini hotkeys"});
    SessionTest::ExpectMachinesAndReplayAlike(session, replay, kSteps);
    const std::string& host = session.output[0];
    EXPECT_EQ(PeerLines(session.output[1], "CAPOS"), PeerLines(host, "CAPOS"));

    // Each press gave a turn and a grade change, and the next press waited
    // for the change to run: the grade went round from 0 once a press.
    for (size_t i = 0; i < session.output.size(); ++i)
    {
        SCOPED_TRACE(i);
        const std::vector<std::string> keys = PeerLines(session.output[i], "HOTKEYS");
        ASSERT_EQ(keys.size(), 1u) << session.output[i];
        const std::vector<std::string> words = Words(keys[0]);
        ASSERT_EQ(words.size(), 5u);
        const int presses = std::stoi(words[1]);
        EXPECT_GE(presses, 12);
        EXPECT_EQ(std::stoi(words[2]), 2 * presses) << "a turn and a grade order a press";
        EXPECT_EQ(std::stoi(words[3]), presses % 3) << "the grade after the presses";
    }
}
