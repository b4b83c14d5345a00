// The edges of a local-network game between real program processes on
// 127.0.0.1, driven through the menus by the lobby peer (tests/lobbypeer),
// one of them in a window of the OpenGL module under a virtual X server and
// worked through SDL's own events: a game played out
// to its end is left by each player through the in-game menu, and a player
// whose program dies mid-game is named on the host's screen while the host
// plays on and then leaves through the menu; so is one who leaves through
// the menu and one the host kicks, each with why it went; and a host whose
// program dies is said on the player's screen once its game has closed. A
// player who leaves, from the set-up or a running game, keeps its program
// open at the join list while the host is told at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/GlScreenshot.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/lobby/ProgramPeers.h"

namespace
{
namespace fs = std::filesystem;
using ProgramPeers::Peer;
using ProgramPeers::RunPeers;
using ProgramPeers::Steps;
using ProgramPeers::Tail;

// The step at which the player's boss falls on the ending map.
const int kBossFallsAtStep = 150;


// The value of the key in the highscore text, the first section that has
// it; -1 when none has.
int HiscoreValue(const std::string& text, const std::string& key)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string name = line.substr(0, equals);
        name.erase(name.find_last_not_of(' ') + 1);
        if (name == key)
            return std::atoi(line.c_str() + equals + 1);
    }
    return -1;
}

std::string Banner(const std::string& ending)
{
    const size_t end = ending.find('\n');
    return ending.compare(0, 7, "banner ") == 0 ? ending.substr(7, end - 7) : std::string();
}

// The sample city for two families, with no computer opponents, and a short
// pre-simulation; a while into the game the second
// family's boss falls.
std::vector<std::pair<std::string, std::string>> EndingMap()
{
    const std::string game = TARNWICK_GAME_DIR;
    std::string city = TestSupport::ReadFile(game + "/data/maps/samplecity/samplecity.ini");
    auto replace = [&city](const std::string& from, const std::string& to) {
        const size_t at = city.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            city.replace(at, from.size(), to);
    };
    replace("\nSetup=data/lua/mapsetup/stdsetup.lua\n", "\nSetup=Custom/ending/setup.lua\n");
    replace("\nNumPlayers=4\n", "\nNumPlayers=2\n");
    replace("\nSimulationSteps=300\n", "\nSimulationSteps=16\n");
    // Played by people only: the network lists keep such a map, the
    // skirmish list leaves it out.
    replace("\nAutoAddComputerSlots=1\n", "\nAutoAddComputerSlots=0\n");
    const std::string setup = TestSupport::ReadFile(game + "/data/lua/mapsetup/stdsetup.lua") +
                              "\nrk.startdeterministicscript(\"Custom/ending/fall.lua\")\n";
    const std::string fall = "while rk.gettimestep() < " + std::to_string(kBossFallsAtStep) +
                             " do\n"
                             "  vx.wait()\n"
                             "end\n"
                             "local families = family.getfamilies()\n"
                             "charactercmd.damage(family.getcapo(families[1]), 100000)\n";
    return {{"Custom/ending/map.ini", city}, {"Custom/ending/setup.lua", setup}, {"Custom/ending/fall.lua", fall}};
}

// The host's profile name, as the last run noted it.
std::string gHostName;
// The box a kicked player was shown in the last run.
std::string gKickNotice;

void ExpectSameWorlds(const std::string& hostFolder, const std::string& playerFolder, int atLeast)
{
    const std::map<int, std::string> host = Steps(hostFolder);
    const std::map<int, std::string> player = Steps(playerFolder);
    int compared = 0;
    for (const auto& step : player)
    {
        auto other = host.find(step.first);
        if (other == host.end())
            continue;
        ++compared;
        ASSERT_EQ(other->second, step.second) << "the worlds differ at step " << step.first;
    }
    EXPECT_GE(compared, atLeast);
}

class LanGameEndRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!TestSupport::GlScreenshot::HaveDisplay())
            GTEST_SKIP() << "no X display (run under xvfb-run -a)";
    }
};
} // namespace

TEST_F(LanGameEndRunTest, APlayedOutGameIsLeftThroughTheInGameMenuOnBothMachines)
{
    TestSupport::TempFolder work("langame-ending");
    const std::string root = work.Path();
    const std::string signals = root + "/signals";
    fs::create_directories(signals);
    std::vector<Peer> peers(2);
    peers[0].folder = root + "/host";
    peers[0].arguments = "host " + signals + " end";
    peers[1].folder = root + "/player";
    peers[1].arguments = "join " + signals + " Rosa window end";
    // One window to a display: the player's, the host's program draws nothing.
    peers[1].renderer = "RendererOGL.so";
    for (Peer& peer : peers)
        peer.files = EndingMap();
    RunPeers(peers, "tests/lobbypeer/lobbypeer");

    const char* const roles[] = {"host", "player"};
    std::string endings[2];
    for (size_t i = 0; i < peers.size(); ++i)
    {
        EXPECT_EQ(peers[i].status, 0) << roles[i] << ":\n" << Tail(peers[i].output);
        EXPECT_NE(peers[i].output.find("DRIVER done"), std::string::npos) << roles[i] << ":\n" << Tail(peers[i].output);
        const std::string log = TestSupport::ReadFile(peers[i].folder + "/console.log");
        EXPECT_EQ(log.find("out of sync"), std::string::npos) << roles[i] << ":\n" << Tail(log);
        endings[i] = TestSupport::ReadFile(peers[i].folder + "/ending.txt");
    }
    ExpectSameWorlds(peers[0].folder, peers[1].folder, 50);
    // The host was told who joined by the player's name, not by the address
    // the carrier knew the player by before its name came.
    const std::string hostLog = TestSupport::ReadFile(peers[0].folder + "/console.log");
    EXPECT_NE(hostLog.find("Rosa joined your game"), std::string::npos) << Tail(hostLog);
    EXPECT_EQ(hostLog.find("provider=enet joined your game"), std::string::npos) << Tail(hostLog);
    // So does the transport's own line, for the player and the host itself.
    EXPECT_NE(hostLog.find("Network: Rosa joined"), std::string::npos) << Tail(hostLog);
    EXPECT_EQ(hostLog.find("provider=enet joined"), std::string::npos) << Tail(hostLog);

    // Each saw its own end, and its profile holds the game it finished.
    EXPECT_EQ(Banner(endings[0]), "ALL THE OTHER BOSSES DIED!") << endings[0];
    EXPECT_EQ(Banner(endings[1]), "YOU DIED!") << endings[1];
    // Both machines were shown the menu over the standing world by itself,
    // with no Resume into it and no Escape out of it.
    const char* const notes[] = {"End Game takes everyone back to the set-up.",
                                 "Leave Game takes you back to the menus."};
    for (size_t i = 0; i < peers.size(); ++i)
        EXPECT_NE(endings[i].find(std::string("\nmenu resume grey, note The game is over: ") + notes[i] +
                                  ", open, stays\n"),
                  std::string::npos)
            << roles[i] << ":\n" << endings[i];
    EXPECT_EQ(HiscoreValue(endings[0], "NumGamesPlayed"), 1) << endings[0];
    EXPECT_EQ(HiscoreValue(endings[0], "NumVictoryWon"), 1) << endings[0];
    EXPECT_EQ(HiscoreValue(endings[1], "NumGamesPlayed"), 1) << endings[1];
    EXPECT_LT(HiscoreValue(endings[1], "NumVictoryWon"), 1) << endings[1];
    // Leaving a game that has ended is no resignation.
    EXPECT_LT(HiscoreValue(endings[1], "ResignedGames"), 1) << endings[1];
}

// A player who left, still at the menus, read no line that its own leaving
// caused: neither its link lost nor the host gone.
void ExpectLeaverToldNothingOfItsOwnDoing(const std::string& afterFile, const std::string& hostName)
{
    ASSERT_TRUE(fs::exists(afterFile));
    const std::string after = TestSupport::ReadFile(afterFile);
    EXPECT_FALSE(hostName.empty());
    EXPECT_EQ(after.find("Connection lost!"), std::string::npos) << Tail(after);
    EXPECT_EQ(after.find(hostName + " left the game"), std::string::npos) << Tail(after);
}

// A name of this run's own for the announced game: other runs on this
// machine may announce theirs at the same time.
std::string GameName()
{
    std::random_device random;
    return "Feud" + std::to_string(random() % 100000);
}

// The player goes a while into the game, as "how" says (lobby peer); the host
// names it and why on its message list, plays on and leaves through the menu.
// Returns the host's line.
std::string DropAndPlayOn(const std::string& how, bool peopleOnly = false)
{
    TestSupport::TempFolder work("langame-drop-" + how + (peopleOnly ? "-people" : ""));
    const std::string root = work.Path();
    const std::string signals = root + "/signals";
    fs::create_directories(signals);
    const std::string game = GameName();
    std::vector<Peer> peers(2);
    peers[0].folder = root + "/host";
    const std::string people = peopleOnly ? " people" : "";
    peers[0].arguments = "host " + signals + " window drop how=" + how + " game=" + game + people;
    peers[0].renderer = "RendererOGL.so";
    peers[0].userExtra = "[Server]\nName=" + game + "\n";
    peers[1].folder = root + "/player";
    peers[1].arguments = "join " + signals + " Rosa drop how=" + how + " game=" + game + people;
    RunPeers(peers, "tests/lobbypeer/lobbypeer");

    EXPECT_EQ(peers[0].status, 0) << Tail(peers[0].output);
    EXPECT_NE(peers[0].output.find("DRIVER done"), std::string::npos) << Tail(peers[0].output);
    EXPECT_TRUE(fs::exists(signals + "/dropping")) << Tail(peers[1].output);
    if (how == "kill")
    {
        // The player's program died on its own, mid-game.
        EXPECT_EQ(peers[1].output.find("DRIVER done"), std::string::npos) << Tail(peers[1].output);
    }
    else
    {
        EXPECT_EQ(peers[1].status, 0) << Tail(peers[1].output);
        EXPECT_NE(peers[1].output.find("DRIVER done"), std::string::npos) << Tail(peers[1].output);
        // The player who joined read the host's line of its joining too.
        const std::string playerLog = TestSupport::ReadFile(peers[1].folder + "/console.log");
        EXPECT_NE(playerLog.find("Rosa joined your game"), std::string::npos) << Tail(playerLog);
    }
    ExpectSameWorlds(peers[0].folder, peers[1].folder, 20);

    // The host had played on past the drop before it ended the game, and
    // its profile holds the game: a player who left is no one beaten, with
    // computer players still in it or without them, so no victory.
    const std::map<int, std::string> host = Steps(peers[0].folder);
    const int shownAt = std::atoi(TestSupport::ReadFile(peers[0].folder + "/dropped.txt").c_str());
    EXPECT_GT(shownAt, 0);
    EXPECT_FALSE(host.empty());
    if (!host.empty())
    {
        EXPECT_GE(host.rbegin()->first, shownAt + 100);
    }
    const std::string ending = TestSupport::ReadFile(peers[0].folder + "/ending.txt");
    EXPECT_EQ(Banner(ending), "") << ending;
    EXPECT_EQ(HiscoreValue(ending, "NumGamesPlayed"), 1) << ending;
    EXPECT_LT(HiscoreValue(ending, "NumVictoryWon"), 1) << ending;
    gHostName = TestSupport::ReadFile(signals + "/hostname");
    gKickNotice = TestSupport::ReadFile(peers[1].folder + "/notice.txt");
    // The player's set-up ranked both players' files, not the host's alone.
    const std::string ranking = TestSupport::ReadFile(peers[1].folder + "/ranking.txt");
    EXPECT_NE(ranking.find("Rosa\n"), std::string::npos) << ranking;
    EXPECT_NE(ranking.find(gHostName + "\n"), std::string::npos) << ranking;
    if (how == "quit")
        ExpectLeaverToldNothingOfItsOwnDoing(peers[1].folder + "/after.txt", gHostName);
    return TestSupport::ReadFile(peers[0].folder + "/left.txt");
}

TEST_F(LanGameEndRunTest, APlayerWhoDropsIsNamedWhileTheHostPlaysOnAndLeavesThroughTheMenu)
{
    // A program that dies sends nothing more: its link times out.
    EXPECT_EQ(DropAndPlayOn("kill"), "Rosa left the game: Timed out");
}

TEST_F(LanGameEndRunTest, APlayerWhoLeavesARunningGameThroughTheMenuIsNamedAsLeaving)
{
    EXPECT_EQ(DropAndPlayOn("quit"), "Rosa left the game");
}

TEST_F(LanGameEndRunTest, APlayerTheHostKicksIsNamedWithTheKicksReason)
{
    const std::string line = DropAndPlayOn("kick");
    EXPECT_FALSE(gHostName.empty());
    EXPECT_EQ(line, "Rosa was kicked by " + gHostName + " : goodbye");
}

// The host's in-game menu kicks as the set-up's row does: the host's screen
// names who was kicked and by whom, the player's menus say it was kicked.
TEST_F(LanGameEndRunTest, APlayerTheHostKicksThroughTheInGameMenuIsToldAndNamed)
{
    const std::string line = DropAndPlayOn("menukick");
    EXPECT_FALSE(gHostName.empty());
    EXPECT_EQ(line, "Rosa was kicked by " + gHostName);
    EXPECT_EQ(gKickNotice, "You were kicked from the game!");
}

// Two people alone: the one who stays is not the last boss standing for
// it, and plays on in a world that moves.
TEST_F(LanGameEndRunTest, APlayerWhoDropsFromAGameOfTwoPeopleLeavesTheOtherPlayingOn)
{
    struct Case
    {
        const char* how;
        // The host's line; the kick's names the host after the run.
        std::string line;
    };
    const Case cases[] = {
        {"kill", "Rosa left the game: Timed out"},
        {"quit", "Rosa left the game"},
        {"kick", "Rosa was kicked by "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.how);
        const std::string line = DropAndPlayOn(c.how, true);
        if (std::string(c.how) == "kick")
        {
            EXPECT_FALSE(gHostName.empty());
            EXPECT_EQ(line, c.line + gHostName + " : goodbye");
        }
        else
        {
            EXPECT_EQ(line, c.line);
        }
    }
}

// The other player's program killed mid-game in a game of two people: the
// host's world goes on for three minutes of game time and more, its boss
// still walks where he is sent, no banner of the last boss standing comes,
// and the profile counts the game but no victory. Headless both: the host's
// clock runs ahead once it plays alone. (With a computer opponent in it the
// host may win for real meanwhile: a computer's boss can fall to the city's
// hoodlums in its first minutes.)
TEST_F(LanGameEndRunTest, AKilledPlayersGameGoesOnForMinutesWithNoVictory)
{
    TestSupport::TempFolder work("langame-drop-minutes");
    const std::string root = work.Path();
    const std::string signals = root + "/signals";
    fs::create_directories(signals);
    const std::string game = GameName();
    // Three minutes of 64 ms steps.
    const int minutes = 3 * 60 * 1000 / 64;
    std::vector<Peer> peers(2);
    peers[0].folder = root + "/host";
    peers[0].arguments = "host " + signals + " drop people how=kill fast=8 after=" + std::to_string(minutes) +
                         " game=" + game;
    peers[0].userExtra = "[Server]\nName=" + game + "\n";
    peers[1].folder = root + "/player";
    peers[1].arguments = "join " + signals + " Rosa drop people how=kill game=" + game;
    RunPeers(peers, "tests/lobbypeer/lobbypeer");

    EXPECT_EQ(peers[0].status, 0) << Tail(peers[0].output);
    EXPECT_NE(peers[0].output.find("DRIVER done"), std::string::npos) << Tail(peers[0].output);
    EXPECT_EQ(peers[1].output.find("DRIVER done"), std::string::npos) << Tail(peers[1].output);
    ExpectSameWorlds(peers[0].folder, peers[1].folder, 20);
    EXPECT_EQ(TestSupport::ReadFile(peers[0].folder + "/left.txt"), "Rosa left the game: Timed out");
    // Undecided and running that far on, and the boss obeyed.
    const std::string result = TestSupport::ReadFile(peers[0].folder + "/result.txt");
    std::istringstream in(result);
    int decided = -1;
    int step = 0;
    std::string running;
    in >> decided >> step >> running;
    const std::string hostLog = TestSupport::ReadFile(peers[0].folder + "/console.log");
    EXPECT_EQ(decided, 0) << result << "\n" << Tail(hostLog);
    EXPECT_EQ(running, "running") << result;
    const int shownAt = std::atoi(TestSupport::ReadFile(peers[0].folder + "/dropped.txt").c_str());
    EXPECT_GE(step, shownAt + minutes) << result;
    EXPECT_TRUE(fs::exists(peers[0].folder + "/walked.txt")) << Tail(peers[0].output);
    const std::string shown = TestSupport::ReadFile(peers[0].folder + "/shown.txt");
    EXPECT_EQ(shown.find("ALL THE OTHER BOSSES DIED!"), std::string::npos) << shown;
    const std::string ending = TestSupport::ReadFile(peers[0].folder + "/ending.txt");
    EXPECT_EQ(HiscoreValue(ending, "NumGamesPlayed"), 1) << ending;
    EXPECT_LT(HiscoreValue(ending, "NumVictoryWon"), 1) << ending;
}

TEST_F(LanGameEndRunTest, AHostWhoseProgramDiesIsSaidOnThePlayersScreen)
{
    TestSupport::TempFolder work("langame-hostkill");
    const std::string root = work.Path();
    const std::string signals = root + "/signals";
    fs::create_directories(signals);
    const std::string game = GameName();
    std::vector<Peer> peers(2);
    peers[0].folder = root + "/host";
    peers[0].arguments = "host " + signals + " drop how=hostkill game=" + game;
    peers[0].userExtra = "[Server]\nName=" + game + "\n";
    peers[1].folder = root + "/player";
    peers[1].arguments = "join " + signals + " Rosa window drop how=hostkill game=" + game;
    peers[1].renderer = "RendererOGL.so";
    RunPeers(peers, "tests/lobbypeer/lobbypeer");

    // The host's program died on its own, mid-game; the player's went on to
    // its menus, was told and quit when it chose to.
    EXPECT_TRUE(fs::exists(signals + "/dropping")) << Tail(peers[0].output);
    EXPECT_EQ(peers[0].output.find("DRIVER done"), std::string::npos) << Tail(peers[0].output);
    EXPECT_EQ(peers[1].status, 0) << Tail(peers[1].output);
    EXPECT_NE(peers[1].output.find("DRIVER done"), std::string::npos) << Tail(peers[1].output);
    EXPECT_EQ(TestSupport::ReadFile(peers[1].folder + "/notice.txt"), "Connection lost!");
    ExpectSameWorlds(peers[0].folder, peers[1].folder, 20);
}

// The host's End Game while the player plays: the player, back in the
// session's set-up, is told; the host's game is listed again.
TEST_F(LanGameEndRunTest, AHostWhoEndsTheGameTellsThePlayerInTheSetUp)
{
    TestSupport::TempFolder work("langame-hostend");
    const std::string root = work.Path();
    const std::string signals = root + "/signals";
    fs::create_directories(signals);
    const std::string game = GameName();
    std::vector<Peer> peers(2);
    peers[0].folder = root + "/host";
    peers[0].arguments = "host " + signals + " drop people how=hostend game=" + game;
    peers[0].userExtra = "[Server]\nName=" + game + "\n";
    peers[1].folder = root + "/player";
    peers[1].arguments = "join " + signals + " Rosa window drop people how=hostend game=" + game;
    peers[1].renderer = "RendererOGL.so";
    RunPeers(peers, "tests/lobbypeer/lobbypeer");

    const char* const roles[] = {"host", "player"};
    for (size_t i = 0; i < peers.size(); ++i)
    {
        EXPECT_EQ(peers[i].status, 0) << roles[i] << ":\n" << Tail(peers[i].output);
        EXPECT_NE(peers[i].output.find("DRIVER done"), std::string::npos) << roles[i] << ":\n" << Tail(peers[i].output);
    }
    EXPECT_EQ(TestSupport::ReadFile(peers[1].folder + "/notice.txt"), "The host ended the game.");
    EXPECT_TRUE(fs::exists(peers[0].folder + "/relisted.txt")) << Tail(peers[0].output);
    ExpectSameWorlds(peers[0].folder, peers[1].folder, 20);
}

// A player who leaves the set-up is named with why on the host's screen, as
// one who drops from a running game is, and its row goes: one whose program
// dies there, and one who chooses MULTIPLAYER's JOIN GAME and stays at the
// join list with its program open.
TEST_F(LanGameEndRunTest, APlayerWhoDropsFromTheSetUpIsNamedOnTheHostsScreen)
{
    struct Case
    {
        const char* how;
        bool playerRunsThrough;
        // The host's line; a kick's goes on with the host's name.
        const char* line;
        // The box the player is shown, if any.
        const char* notice;
    };
    const Case cases[] = {
        {"lobbykill", false, "Rosa left the game: Timed out", ""},
        {"lobbyleave", true, "Rosa left the game", ""},
        {"lobbykick", true, "Rosa was kicked by ", "You were kicked from the game!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.how);
        TestSupport::TempFolder work(std::string("langame-") + c.how);
        const std::string root = work.Path();
        const std::string signals = root + "/signals";
        fs::create_directories(signals);
        const std::string game = GameName();
        std::vector<Peer> peers(2);
        peers[0].folder = root + "/host";
        peers[0].arguments = "host " + signals + " drop people how=" + c.how + " game=" + game;
        peers[0].userExtra = "[Server]\nName=" + game + "\n";
        peers[1].folder = root + "/player";
        peers[1].arguments = "join " + signals + " Rosa drop people how=" + c.how + " game=" + game;
        RunPeers(peers, "tests/lobbypeer/lobbypeer");

        EXPECT_EQ(peers[0].status, 0) << Tail(peers[0].output);
        EXPECT_NE(peers[0].output.find("DRIVER done"), std::string::npos) << Tail(peers[0].output);
        EXPECT_EQ(peers[1].output.find("DRIVER done") != std::string::npos, c.playerRunsThrough)
            << Tail(peers[1].output);
        const std::string hostName = TestSupport::ReadFile(signals + "/hostname");
        const bool kicked = std::string(c.how) == "lobbykick";
        EXPECT_EQ(TestSupport::ReadFile(peers[0].folder + "/left.txt"), c.line + (kicked ? hostName : std::string()));
        EXPECT_EQ(TestSupport::ReadFile(peers[1].folder + "/notice.txt"), c.notice);
        if (c.playerRunsThrough)
        {
            EXPECT_EQ(peers[1].status, 0) << Tail(peers[1].output);
            ExpectLeaverToldNothingOfItsOwnDoing(peers[1].folder + "/after.txt", hostName);
        }
    }
}
