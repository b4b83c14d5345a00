#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

namespace
{
using SessionTest::Tail;

const int kSteps = 3000;
} // namespace

// Each shipped city but the sample city (which its own digest check plays for
// far longer) over the network carrier, its own cars driving its streets: the
// two machines hold the same world at every step, and the host's recording
// replays to the same steps.
TEST(TrafficSessionTest, TwoMachinesAndTheReplayAgreeEveryStepWhileTheCitysCarsDrive)
{
    const char* const maps[] = {"data/maps/quayside/quayside.ini", "data/maps/eightcity/twinwards.ini"};
    for (const char* map : maps)
    {
        TestSupport::TempFolder folder("traffic_session");
        SessionTest::PrepareCityFolder();
        TestSupport::WriteFile("city.ini", TestSupport::ReadFile(std::string(TARNWICK_GAME_DIR) + "/" + map));
        const std::string count = std::to_string(kSteps);
        SessionTest::PeerRun run = SessionTest::RunPeers(
            {"host " + count + " 1 map=city.ini record=traffic.rec", "join " + count + " Alice map=city.ini"});
        for (size_t i = 0; i < run.output.size(); ++i)
        {
            ASSERT_EQ(run.status[i], 0) << map << " machine " << i << ":\n" << Tail(run.output[i]);
            EXPECT_EQ(run.output[i].find("out of sync"), std::string::npos) << map << Tail(run.output[i]);
        }
        const std::vector<std::string> host = SessionTest::PeerLines(run.output[0], "DIGEST");
        const std::vector<std::string> client = SessionTest::PeerLines(run.output[1], "DIGEST");
        ASSERT_GE(std::min(host.size(), client.size()), static_cast<size_t>(kSteps - 10)) << map;
        for (size_t i = 0; i < std::min(host.size(), client.size()); ++i)
            ASSERT_EQ(client[i], host[i]) << map << ": the machines part at digest line " << i;

        SessionTest::PeerRun replay = SessionTest::RunPeers({"replay " + count + " traffic.rec map=city.ini"});
        ASSERT_EQ(replay.status[0], 0) << map << Tail(replay.output[0]);
        SessionTest::ExpectReplayedSteps(run.output[0], replay.output[0], kSteps);
    }
}
