// A fair start on the shipped skirmish maps, each started by its own set-up
// script: a family whose player gives no orders at all shares the city with
// one computer family and its boss still stands after the game time the
// computer's level promises (the lowest level 15 minutes, the lobby's
// default 5, the hardest 3). One map of each level plays here; the sweep
// over every map, level and many seeds is tools/fairstart/sweep.sh. Where
// the map seats a second player beside the computer, that player sits idle
// at a machine of his own, and both machines and the host's recording agree
// at every step; the Quayside seats two families, so its game is the host's
// alone and its recording replays it step by step.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

namespace
{
struct Bar
{
    const char* name;
    const char* map;
    int level;
    int minutes;
    // A second, idle player joins from a machine of his own.
    bool joined;
};

// Steps of 64 ms after the maps' pre-simulation of 300 steps.
int StepsFor(int minutes)
{
    return 300 + minutes * 60000 / 64 + 1;
}

class FairStartSessionTest : public testing::TestWithParam<Bar>
{
};

TEST_P(FairStartSessionTest, AnIdleBossOutlastsTheLevelsBar)
{
    const Bar& bar = GetParam();
    TestSupport::TempFolder folder(std::string("fair_start_") + bar.name);
    SessionTest::PrepareCityFolder();
    TestSupport::WriteFile("city.ini", TestSupport::ReadFile(std::string(TARNWICK_GAME_DIR) + "/" + bar.map));
    const int steps = StepsFor(bar.minutes);
    const std::string count = std::to_string(steps);
    const std::string level = " levels=" + std::to_string(bar.level);
    const std::string city = " map=city.ini ai people armed";
    const std::string options = city + " idle";

    SessionTest::PeerRun run;
    if (bar.joined)
        run = SessionTest::RunPeers({"host " + count + " 1 computers=1 record=fair.rec delay=2" + level + options,
                                     "join " + count + " Alice" + options});
    else
        run = SessionTest::RunPeers({"host " + count + " 0 computers=1 record=fair.rec" + level + options});
    const SessionTest::PeerRun replay = SessionTest::RunPeers({"replay " + count + " fair.rec" + city});
    const std::string& host = run.output[0];
    if (bar.joined)
    {
        ASSERT_NO_FATAL_FAILURE(SessionTest::ExpectMachinesAndReplayAlike(run, replay, steps));
    }
    else
    {
        ASSERT_EQ(run.status[0], 0) << SessionTest::Tail(host);
        ASSERT_EQ(replay.status[0], 0) << SessionTest::Tail(replay.output[0]);
        ASSERT_NO_FATAL_FAILURE(SessionTest::ExpectReplayedSteps(host, replay.output[0], steps));
        SessionTest::ExpectLinesAlike(host, {replay.output[0]}, "DIGEST", steps - 1);
    }

    // The city was played as it ships: its files were all there.
    EXPECT_EQ(host.find("SayMissingMapFiles"), std::string::npos) << SessionTest::Tail(host);
    // The computer family thought, on the host, and a fight came of it or
    // was at least looked for ("OPS <slot> ...").
    ASSERT_EQ(1u, SessionTest::PeerLines(host, "OPS").size()) << SessionTest::Tail(host);

    // No idle player's boss fell ("BOSSFELL <step> <slot>"), and both still
    // lead at the end ("LEADERS <slot> <experience, -1 without a boss> ...").
    const int idlePlayers = bar.joined ? 2 : 1;
    for (const std::string& line : SessionTest::PeerLines(host, "BOSSFELL"))
    {
        std::istringstream in(line);
        int step = -1, slot = -1;
        in >> step >> slot;
        EXPECT_GE(slot, idlePlayers) << "the idle player " << slot << "'s boss fell at step " << step << " of "
                                     << steps << " (" << line << ")";
    }
    const std::vector<std::string> leaders = SessionTest::PeerLines(host, "LEADERS");
    ASSERT_EQ(4u, leaders.size()) << SessionTest::Tail(host);
    for (const std::string& line : leaders)
    {
        std::istringstream in(line);
        int slot = -1, experience = -1;
        in >> slot >> experience;
        if (slot < idlePlayers)
        {
            EXPECT_NE(-1, experience) << "the idle player " << slot << " has no boss: " << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Maps, FairStartSessionTest,
    testing::Values(Bar{"quayside_weak", "data/maps/quayside/quayside.ini", 1, 15, false},
                    Bar{"samplecity_default", "data/maps/samplecity/samplecity.ini", 3, 5, true},
                    Bar{"twinwards_hard", "data/maps/eightcity/twinwards.ini", 4, 3, true}),
    [](const testing::TestParamInfo<Bar>& info) { return std::string(info.param.name); });
} // namespace
