// The computer levels form a ladder on the sample city as it ships, started
// by its own set-up script: players who do nothing at all share the city with
// computer families of one level, in processes of their own over the network
// carrier. At the lowest level a computer family never sets out to attack
// (it only strikes back at whoever enters what it guards); at the lobby's
// default level the idle players' bosses still
// stand after five minutes of game time. Both machines and the host's
// recording agree at every step.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

namespace
{
struct Rung
{
    const char* name;
    // The computer levels of slots 2 and 3; slots 0 and 1 are the idle players.
    const char* levels;
    int steps;
    // The computer families form no attack of their own in the whole game.
    bool timid;
    // One game, the same on a crowded machine as on an idle one: the host
    // holds its command delay, which otherwise follows the lag and decides at
    // which step each computer order runs, and the players give no orders
    // at all. A level whose promise is about one game's outcome plays it.
    bool oneGame;
};

class AILadderSessionTest : public testing::TestWithParam<Rung>
{
};

TEST_P(AILadderSessionTest, IdlePlayersFareAsTheLevelPromises)
{
    const Rung& rung = GetParam();
    TestSupport::TempFolder folder(std::string("ai_ladder_") + rung.name);
    SessionTest::PrepareCityFolder();
    const std::string steps = std::to_string(rung.steps);
    const std::string levels = std::string(" levels=") + rung.levels;
    const std::string idle = rung.oneGame ? " idle" : "";
    const SessionTest::PeerRun run = SessionTest::RunPeers(
        {"host " + steps + " 1 map=city.ini computers=2 ai people armed record=ladder.rec" + levels + idle +
             (rung.oneGame ? " delay=2" : ""),
         "join " + steps + " Alice map=city.ini ai people armed" + idle});
    const SessionTest::PeerRun replay =
        SessionTest::RunPeers({"replay " + steps + " ladder.rec map=city.ini ai people armed"});
    ASSERT_NO_FATAL_FAILURE(SessionTest::ExpectMachinesAndReplayAlike(run, replay, rung.steps));
    const std::string& host = run.output[0];
    for (const char* word : {"LEADERS", "HURT"})
        EXPECT_EQ(SessionTest::PeerLines(host, word), SessionTest::PeerLines(run.output[1], word)) << word;

    // Both computer families thought, on the host alone.
    ASSERT_EQ(2u, SessionTest::PeerLines(host, "OPS").size()) << host;

    // The idle players' bosses stand to the end ("LEADERS <slot> <capo's
    // experience, -1 without a capo> ...").
    const std::vector<std::string> leaders = SessionTest::PeerLines(host, "LEADERS");
    ASSERT_EQ(4u, leaders.size()) << host;
    for (const std::string& line : leaders)
    {
        std::istringstream in(line);
        int slot = -1, experience = -1;
        in >> slot >> experience;
        if (slot == 0 || slot == 1)
        {
            EXPECT_NE(-1, experience) << "the idle player " << slot << "'s boss fell: " << line;
        }
    }

    if (rung.timid)
    {
        // "OPS <slot> <attacks formed> <counter-attacks> <attack orders>":
        // no attack of the family's own choosing was ever formed.
        for (const std::string& line : SessionTest::PeerLines(host, "OPS"))
        {
            std::istringstream in(line);
            int slot = -1, formed = -1;
            in >> slot >> formed;
            EXPECT_EQ(0, formed) << "computer family " << slot << " attacked: " << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, AILadderSessionTest,
                         // The default level plays the pre-simulation and then five
                         // minutes of game time (4689 steps of 64 ms).
                         testing::Values(Rung{"weak", "1,1", 3000, true, false}, Rung{"normal", "3,3", 300 + 4689, false, true}),
                         [](const testing::TestParamInfo<Rung>& info) { return std::string(info.param.name); });

// The hardest level against the lobby's default, both in the same city
// beside an idle player: the hard level wins clearly more games than it
// loses. A game is won by the family that keeps its safehouse while the
// other loses its own within 9000 steps; both or neither standing is no
// win. The games are the first three seeds, each played with the hard family
// in either computer slot, dealt by fixed seeds on a host alone, so they play
// the same every time. One game's outcome moves with any change to what the
// world step draws (the city's cars draw from the traffic generator), so the
// check asks what the level promises over a set of games rather than of one:
// tools/fairstart/ladder.sh plays the sweep. With the city's cars driving,
// seeds 1 to 16 both ways round: hard won 20 of 32 games, default 11, both
// kept their safehouses in one; these six: hard 4, default 2.
TEST(AILadderHardTest, TheHardestLevelWinsMoreGamesThanTheDefault)
{
    struct Game
    {
        int seed;
        const char* levels;
        int hard;
    };
    std::vector<Game> games;
    for (int seed = 1; seed <= 3; ++seed)
    {
        games.push_back({seed, "4,3", 1});
        games.push_back({seed, "3,4", 2});
    }
    int hardWon = 0, defaultWon = 0;
    std::string outcomes;
    for (const Game& game : games)
    {
        const std::string name = "seed " + std::to_string(game.seed) + " levels " + game.levels;
        SCOPED_TRACE(name);
        TestSupport::TempFolder folder("ai_ladder_hard_" + std::to_string(game.seed) + "_" + std::to_string(game.hard));
        SessionTest::PrepareCityFolder();
        const SessionTest::PeerRun run = SessionTest::RunPeers({"host 9000 0 map=city.ini computers=2 ai people armed seed=" +
                                                                std::to_string(game.seed) + " levels=" + game.levels});
        const std::string& host = run.output[0];
        // "AI <slot> <computer here> <pool> <bullets> <medkits> <money> <away> <has a safehouse>"
        int hardHouse = -1, defaultHouse = -1;
        for (const std::string& line : SessionTest::PeerLines(host, "AI"))
        {
            std::istringstream in(line);
            int slot = -1, computer = 0, pool = 0, bullets = 0, medkits = 0, money = 0, away = 0, safehouse = -1;
            in >> slot >> computer >> pool >> bullets >> medkits >> money >> away >> safehouse;
            if (slot == game.hard)
                hardHouse = safehouse;
            else if (slot == 3 - game.hard)
                defaultHouse = safehouse;
        }
        ASSERT_NE(-1, hardHouse) << "no account of the hard family\n" << SessionTest::Tail(host);
        ASSERT_NE(-1, defaultHouse) << "no account of the default family\n" << SessionTest::Tail(host);
        const char* won = "neither";
        if (hardHouse == 1 && defaultHouse == 0)
        {
            ++hardWon;
            won = "hard";
        }
        else if (hardHouse == 0 && defaultHouse == 1)
        {
            ++defaultWon;
            won = "default";
        }
        outcomes += name + ": " + won + "\n";
    }
    // The hard level wins a majority of the games played.
    EXPECT_GT(2 * hardWon, static_cast<int>(games.size()))
        << "hard won " << hardWon << ", default " << defaultWon << "\n" << outcomes;
}

} // namespace
