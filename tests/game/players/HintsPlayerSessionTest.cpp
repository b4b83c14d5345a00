// A player who does what the hints say (tests/programs/HintsPlayer.lua, the
// orders a player's clicks send and nothing else) against one computer family
// of the lowest level on the shipped skirmish maps: the computer's boss falls
// before the player's, within half an hour of game time, and the game ends.
// The host's recording replays the game step by step. A few seeds play here;
// the bar, that the player wins at least 8 of 10 seeds on every map, is
// measured by the sweep over every map, tools/fairstart/sweep.sh with
// FAIRSTART_PLAYER=hints. The games are dealt by fixed seeds on a host alone,
// so they play the same every time, but any change to what the world step
// draws deals them anew (the city's cars draw their turns from the traffic
// generator), so the rows below stand for their map: each is a seed the
// sweep's player won, by his own men, in the sweep taken with the city's cars
// driving. That sweep, seeds 1 to 10 (a game counted won when the rival's
// boss fell first, to whomever): the Quayside 9 of 10 (seed 7 undecided after
// half an hour: the player's eight men fell at the rival's door and his $600
// bought no more), the Sample City 7 of 10, below the bar (seeds 3, 6 and 10
// undecided the same way), Twinwards 8 of 10 (seed 8 lost to a hoodlum, seed
// 9 undecided); the new player who hires two men first, on the Quayside, 8 of
// 10.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

namespace
{
struct Game
{
    const char* name;
    const char* map;
    int seed;
    // The men the player hires before his first shop, as a new player who
    // hires two and has his boss extort with them; 0 plays the hints as they
    // stand.
    int hires = 0;
};

// Steps of 64 ms: the maps' pre-simulation of 300 steps and 30 minutes.
const int kPresim = 300;
const int kSteps = kPresim + 30 * 60000 / 64 + 1;

// The map's copy plays the hints player as its world script.
void UseHintsPlayer(const std::string& map, int hires)
{
    const std::string programs = std::string(TARNWICK_SOURCE_DIR) + "/tests/programs/";
    for (const char* name : {"PlayerHelpers.lua", "HintsPlayer.lua"})
        TestSupport::WriteFile(name, TestSupport::ReadFile(programs + name));
    const std::string style = hires > 0 ? "\nhints_hires = " + std::to_string(hires) : std::string();
    TestSupport::WriteFile("hints.lua", "hints_presim = " + std::to_string(kPresim) + style +
                                            "\nvx.include(\"PlayerHelpers.lua\")\nvx.include(\"HintsPlayer.lua\")\n"
                                            "hintsplayer()\n");
    std::string ini = TestSupport::ReadFile(std::string(TARNWICK_GAME_DIR) + "/" + map);
    const std::string logic = "[Logic]\n";
    const size_t at = ini.find(logic);
    ASSERT_NE(at, std::string::npos) << map;
    ASSERT_EQ(ini.find("WorldScript="), std::string::npos) << map << " has a world script of its own";
    ini.insert(at + logic.size(), "WorldScript=hints.lua\n");
    TestSupport::WriteFile("city.ini", ini);
}

class HintsPlayerSessionTest : public testing::TestWithParam<Game>
{
};

TEST_P(HintsPlayerSessionTest, APlayerWhoFollowsTheHintsBeatsTheWeakestComputer)
{
    const Game& game = GetParam();
    TestSupport::TempFolder folder(std::string("hints_player_") + game.name);
    SessionTest::PrepareCityFolder();
    ASSERT_NO_FATAL_FAILURE(UseHintsPlayer(game.map, game.hires));
    const std::string city = " map=city.ini ai people armed";
    const SessionTest::PeerRun run =
        SessionTest::RunPeers({"host " + std::to_string(kSteps) + " 0 computers=1 levels=1 record=hints.rec seed=" +
                               std::to_string(game.seed) + city + " idle"});
    // A game that ends before its last step ends the peer with its code 4.
    const std::string& host = run.output[0];
    EXPECT_EQ(host.find("SayMissingMapFiles"), std::string::npos) << SessionTest::Tail(host);
    EXPECT_EQ(host.find("Lua runtime error"), std::string::npos) << SessionTest::Tail(host);
    ASSERT_NE(host.find("HINTS START"), std::string::npos) << SessionTest::Tail(host);
    // The player hired, held a shop and struck before the end.
    for (const char* stage : {"HINTS HIRED", "HINTS HELD", "HINTS STRIKE"})
        EXPECT_NE(host.find(stage), std::string::npos) << stage << "\n" << SessionTest::Tail(host);

    // The first boss to fall ("BOSSFELL <step> <slot> <type of the last to
    // hit him> <its family>") is the computer's (slot 1), by the player's
    // men, and the game ended with it, within the half hour.
    const std::vector<std::string> fell = SessionTest::PeerLines(host, "BOSSFELL");
    std::string played;
    for (const std::string& line : SessionTest::PeerLines(host, "HINTS"))
        played += line + "\n";
    ASSERT_FALSE(fell.empty()) << "no boss fell in half an hour\n" << played << SessionTest::Tail(host);
    std::istringstream first(fell[0]);
    int step = -1, slot = -1, by = -1;
    std::string type;
    first >> step >> slot >> type >> by;
    EXPECT_EQ(1, slot) << "the player's boss fell first: " << fell[0];
    EXPECT_EQ(0, by) << "the computer's boss fell to someone else: " << fell[0];
    const int ended = SessionTest::StepOf(host, "ENDED");
    EXPECT_GE(ended, step) << SessionTest::Tail(host);

    // Replayed, the game plays the same steps, the same boss falls at the
    // same step, and the replay goes on past his fall. (The replay, which
    // leads no family, stops sooner after the game is decided than the
    // host, whose player's win is shown before his game ends.)
    const SessionTest::PeerRun replay =
        SessionTest::RunPeers({"replay " + std::to_string(kSteps) + " hints.rec seed=" + std::to_string(game.seed) + city});
    const std::string& replayed = replay.output[0];
    SessionTest::ExpectLinesAlikeAsFar(replayed, {host}, "STEP");
    SessionTest::ExpectLinesAlikeAsFar(replayed, {host}, "DIGEST");
    EXPECT_GT(static_cast<int>(SessionTest::PeerLines(replayed, "STEP").size()), step) << SessionTest::Tail(replayed);
    const std::vector<std::string> fellAgain = SessionTest::PeerLines(replayed, "BOSSFELL");
    ASSERT_FALSE(fellAgain.empty()) << SessionTest::Tail(replayed);
    EXPECT_EQ(fellAgain[0], fell[0]);
}

INSTANTIATE_TEST_SUITE_P(Maps, HintsPlayerSessionTest,
                         testing::Values(Game{"quayside_1", "data/maps/quayside/quayside.ini", 1},
                                         Game{"quayside_6", "data/maps/quayside/quayside.ini", 6},
                                         Game{"quayside_8", "data/maps/quayside/quayside.ini", 8},
                                         Game{"samplecity_2", "data/maps/samplecity/samplecity.ini", 2},
                                         Game{"twinwards_6", "data/maps/eightcity/twinwards.ini", 6},
                                         // As the new players played: two men hired, the boss
                                         // extorting the first shop with them.
                                         Game{"quayside_cold_2", "data/maps/quayside/quayside.ini", 2, 2}),
                         [](const testing::TestParamInfo<Game>& info) { return std::string(info.param.name); });
} // namespace
