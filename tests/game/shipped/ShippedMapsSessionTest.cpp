// Every shipped map and campaign level played by two machines over the
// network carrier, started by the map's own set-up script and world script,
// with computer players in the slots nobody plays: both machines and the
// host's recording agree at every step, and the city has its cars from the
// end of the pre-simulation on.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

namespace
{
struct ShippedMap
{
    const char* name;
    // The map ini as the game folder ships it.
    const char* ini;
    // The computer slots beside the host and the one guest.
    int computers;
};

const int kSteps = 3000;

class ShippedMapsSessionTest : public testing::TestWithParam<ShippedMap>
{
};

TEST_P(ShippedMapsSessionTest, TwoMachinesAndTheReplayAgreeOnEveryStep)
{
    const ShippedMap& map = GetParam();
    TestSupport::TempFolder folder(std::string("shipped_map_") + map.name);
    SessionTest::PrepareCityFolder();
    std::filesystem::remove("city.ini");
    TestSupport::WriteFile("city.ini",
                           TestSupport::ReadFile((std::filesystem::path(TARNWICK_GAME_DIR) / map.ini).string()));
    const std::string steps = std::to_string(kSteps);
    const SessionTest::PeerRun run = SessionTest::RunPeers(
        {"host " + steps + " 1 map=city.ini computers=" + std::to_string(map.computers) + " ai people armed record=map.rec",
         "join " + steps + " Alice map=city.ini ai people armed"});
    const SessionTest::PeerRun replay =
        SessionTest::RunPeers({"replay " + steps + " map.rec map=city.ini ai people armed"});
    int played = 0;
    ASSERT_NO_FATAL_FAILURE(SessionTest::ExpectMachinesAndReplayAlikeToTheEnd(run, replay, kSteps, played));
    const std::string& host = run.output[0];
    EXPECT_EQ(SessionTest::PeerLines(host, "LEADERS"), SessionTest::PeerLines(run.output[1], "LEADERS"));
    EXPECT_EQ(SessionTest::PeerLines(host, "LEADERS"), SessionTest::PeerLines(replay.output[0], "LEADERS"));

    // The city has its cars once the pre-simulation is over, and to the end.
    const std::vector<std::string> parked = SessionTest::PeerLines(host, "PARKED");
    ASSERT_EQ(1u, parked.size()) << host.substr(host.size() > 3000 ? host.size() - 3000 : 0);
    std::istringstream in(parked[0]);
    int step = 0, cars = 0;
    in >> step >> cars;
    EXPECT_GT(cars, 0) << "no car at step " << step;
    const std::vector<std::string> vehicles = SessionTest::PeerLines(host, "VEHICLES");
    ASSERT_EQ(1u, vehicles.size()) << host.substr(host.size() > 3000 ? host.size() - 3000 : 0);
    EXPECT_GT(std::stoi(vehicles[0]), 0);
}

INSTANTIATE_TEST_SUITE_P(Maps, ShippedMapsSessionTest,
                         testing::Values(ShippedMap{"quayside", "data/maps/quayside/quayside.ini", 0},
                                         ShippedMap{"samplecity", "data/maps/samplecity/samplecity.ini", 2},
                                         ShippedMap{"twinwards", "data/maps/eightcity/twinwards.ini", 6},
                                         ShippedMap{"quayside_campaign", "data/maps/quayside/campaign.ini", 0},
                                         ShippedMap{"harbour_campaign", "data/maps/samplecity/campaign.ini", 2},
                                         ShippedMap{"twinwards_campaign", "data/maps/eightcity/campaign.ini", 2},
                                         ShippedMap{"quayside_challenge", "data/maps/quayside/challenge.ini", 0}),
                         [](const testing::TestParamInfo<ShippedMap>& info) { return std::string(info.param.name); });

} // namespace
