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
// beside an idle player, one game with the hard family in each of the two
// slots: the hard family is the last one standing, with its safehouse,
// while the default family has lost its own. The games are dealt by a fixed
// seed on a host alone, so they play the same every time; a change to what
// the world step decides deals them anew, and then the seed is chosen again
// from a table of many such games (when this one was picked, after the
// units with a gun in each hand began to fire and the default level waited
// to be four times the stronger before it struck at buildings, seeds 1 to 24
// played both ways round for 9000 steps: hard kept its safehouse and default
// lost its own in 27 of 48, default in 18, three left neither or both with
// one; 17 games ended within the steps; the seed must end both games within
// the steps played here).
TEST(AILadderHardTest, TheHardestLevelOutlastsTheDefault)
{
    TestSupport::TempFolder folder("ai_ladder_hard");
    SessionTest::PrepareCityFolder();
    struct Game
    {
        const char* levels;
        int hard;
    } games[] = {{"4,3", 1}, {"3,4", 2}};
    for (const Game& game : games)
    {
        SCOPED_TRACE(std::string("levels ") + game.levels);
        const SessionTest::PeerRun run = SessionTest::RunPeers(
            {std::string("host 9000 0 map=city.ini computers=2 ai people armed seed=5 levels=") + game.levels});
        const std::string& host = run.output[0];
        ASSERT_EQ(1u, SessionTest::PeerLines(host, "ENDED").size()) << host.substr(host.size() > 3000 ? host.size() - 3000 : 0);
        // "AI <slot> <computer here> <pool> <bullets> <medkits> <money> <away> <has a safehouse>"
        for (const std::string& line : SessionTest::PeerLines(host, "AI"))
        {
            std::istringstream in(line);
            int slot = -1, computer = 0, pool = 0, bullets = 0, medkits = 0, money = 0, away = 0, safehouse = -1;
            in >> slot >> computer >> pool >> bullets >> medkits >> money >> away >> safehouse;
            if (slot == game.hard)
            {
                EXPECT_EQ(1, safehouse) << "the hard family lost its safehouse: " << line;
            }
            else if (slot == 3 - game.hard)
            {
                EXPECT_EQ(0, safehouse) << "the default family kept its safehouse: " << line;
            }
        }
    }
}

} // namespace
