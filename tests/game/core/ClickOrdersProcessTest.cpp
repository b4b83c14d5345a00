#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

using SessionTest::PeerLines;
using SessionTest::PeerRun;
using SessionTest::RunPeers;
using SessionTest::Words;

// Two machines, each a process of its own on 127.0.0.1, whose players
// right-click the ground near their capos: the controller scatters the point
// with each machine's own local generator, which the machines draw
// differently, and the point travels inside the move order. The host finds
// the same synchronisation values from both at every step, both hold the same
// world digest after every step, the capos walked, and the host's recording
// replayed headless gives the same steps and digests again.
TEST(ClickOrdersProcessTest, RightClicksMoveTheCaposAlikeOnBothMachinesAndInTheReplay)
{
    const int kSteps = 300;
    TestSupport::TempFolder folder("clickpeers");
    // The sample city, so that the ground has a navigation grid to walk on.
    SessionTest::PrepareCityFolder();
    PeerRun session =
        RunPeers({"host 300 1 map=city.ini clicks record=clicks.rec", "join 300 Alice map=city.ini clicks"});
    PeerRun replay = RunPeers({"replay 300 clicks.rec map=city.ini"});
    SessionTest::ExpectMachinesAndReplayAlike(session, replay, kSteps);
    const std::string& host = session.output[0];
    EXPECT_EQ(PeerLines(session.output[1], "CHARS"), PeerLines(host, "CHARS"));

    // Each machine gave its move orders, and its capo walked off.
    for (size_t i = 0; i < session.output.size(); ++i)
    {
        SCOPED_TRACE(i);
        const std::vector<std::string> clicks = PeerLines(session.output[i], "CLICKS");
        ASSERT_EQ(clicks.size(), 1u) << session.output[i];
        const std::vector<std::string> words = Words(clicks[0]);
        ASSERT_EQ(words.size(), 3u);
        EXPECT_GE(std::stoi(words[1]), 30) << "too few move orders were given";
        EXPECT_GT(std::stof(words[2]), 1.0f) << "the capo never walked";
    }
}
