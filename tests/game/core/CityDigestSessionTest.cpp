#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/sim/WorldSections.h"
#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

namespace
{
using SessionTest::Tail;

// The steps played: twenty minutes of play, which the two machines and the
// replay take well under a minute together in the sanitizer build;
// TARNWICK_CITY_DIGEST_STEPS plays another count.
int Steps()
{
    const char* steps = std::getenv("TARNWICK_CITY_DIGEST_STEPS");
    return steps != nullptr && std::atoi(steps) > 0 ? std::atoi(steps) : 18750;
}
} // namespace

// The sample city with two computer families over the network carrier, the
// world's digests going to the host beside the steps: the host hears them
// and finds nothing to report, both machines hold the same world at every
// step, and the host's recording replays to the same steps.
TEST(CityDigestSessionTest, TwoMachinesAndTheReplayOfTheCityWithComputersAgreeAndNothingIsReported)
{
    const int steps = Steps();
    TestSupport::TempFolder folder("city_digests");
    SessionTest::PrepareCityFolder();
    const std::string count = std::to_string(steps);
    SessionTest::PeerRun run =
        SessionTest::RunPeers({"host " + count + " 1 map=city.ini computers=2 ai record=city.rec texts",
                               "join " + count + " Alice map=city.ini ai texts"});
    for (size_t i = 0; i < run.output.size(); ++i)
    {
        ASSERT_EQ(run.status[i], 0) << "machine " << i << ":\n" << Tail(run.output[i]);
        EXPECT_EQ(run.output[i].find("out of sync"), std::string::npos) << Tail(run.output[i]);
        EXPECT_EQ(run.output[i].find("is written to"), std::string::npos) << Tail(run.output[i]);
    }
    // The client's digests of every step it took, one in WorldSections::kInterval.
    const std::vector<std::string> heard = SessionTest::PeerLines(run.output[0], "CLIENTDIGESTS");
    ASSERT_EQ(heard.size(), 1u) << Tail(run.output[0]);
    EXPECT_GE(std::atoi(heard[0].c_str()), steps / WorldSections::kInterval - 2);

    const std::vector<std::string> host = SessionTest::PeerLines(run.output[0], "DIGEST");
    const std::vector<std::string> client = SessionTest::PeerLines(run.output[1], "DIGEST");
    ASSERT_GE(std::min(host.size(), client.size()), static_cast<size_t>(steps - 10));
    for (size_t i = 0; i < std::min(host.size(), client.size()); ++i)
        ASSERT_EQ(client[i], host[i]) << "the machines part at digest line " << i;

    SessionTest::PeerRun replay = SessionTest::RunPeers({"replay " + count + " city.rec map=city.ini ai"});
    ASSERT_EQ(replay.status[0], 0) << Tail(replay.output[0]);
    SessionTest::ExpectReplayedSteps(run.output[0], replay.output[0], steps);
}
