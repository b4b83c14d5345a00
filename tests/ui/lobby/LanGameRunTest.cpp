// A local-network game between real program processes on 127.0.0.1, each in
// a game folder of its own with its own instance lock, played through the
// menus by the menu driver (tests/lobbypeer): the host creates and announces
// the game, the player finds it, double clicks it, types the password and
// joins, a twin with the host's profile name is refused, and the player plays
// 300 steps of the host's game.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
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


struct LanRun
{
    const char* name;
    const char* password;
    // The player's program draws with the OpenGL module and is clicked
    // through SDL's event queue.
    bool window;
};

void PlayLanGame(const LanRun& run)
{
    TestSupport::TempFolder work(std::string("langame-") + run.name);
    const std::string root = work.Path();
    const std::string signals = root + "/signals";
    fs::create_directories(signals);
    const std::string password = run.password[0] != '\0' ? std::string(" password=") + run.password : "";
    std::vector<Peer> peers(3);
    peers[0].folder = root + "/host";
    peers[0].arguments = "host " + signals + password;
    peers[1].folder = root + "/player";
    peers[1].arguments = "join " + signals + " Rosa" + password + (run.window ? " window" : "");
    if (run.window)
        peers[1].renderer = "RendererOGL.so";
    peers[2].folder = root + "/twin";
    peers[2].arguments = "twin " + signals + password;
    RunPeers(peers, "tests/lobbypeer/lobbypeer");

    const char* const roles[] = {"host", "player", "twin"};
    for (size_t i = 0; i < peers.size(); ++i)
    {
        EXPECT_EQ(peers[i].status, 0) << roles[i] << ":\n" << Tail(peers[i].output);
        EXPECT_NE(peers[i].output.find("DRIVER done"), std::string::npos) << roles[i] << ":\n" << Tail(peers[i].output);
    }
    for (size_t i = 0; i < 2; ++i)
    {
        const std::string log = TestSupport::ReadFile(peers[i].folder + "/console.log");
        EXPECT_EQ(log.find("out of sync"), std::string::npos) << roles[i] << ":\n" << Tail(log);
    }
    const std::string playerLog = TestSupport::ReadFile(peers[1].folder + "/console.log");
    EXPECT_NE(playerLog.find("Game::Run(): 300 steps played past the pre-simulation, quitting"), std::string::npos)
        << Tail(playerLog);

    // Both machines played the same steps of the same world.
    const std::map<int, std::string> host = Steps(peers[0].folder);
    const std::map<int, std::string> player = Steps(peers[1].folder);
    ASSERT_FALSE(host.empty());
    ASSERT_FALSE(player.empty());
    int compared = 0;
    for (const auto& step : player)
    {
        auto other = host.find(step.first);
        if (other == host.end())
            continue;
        ++compared;
        ASSERT_EQ(other->second, step.second) << "the worlds differ at step " << step.first;
    }
    // A frame may play more than one step, so each machine saw most of the
    // 300, not all; every step's six values the host compared itself.
    EXPECT_GE(compared, 100);
    // Each machine notes only the steps it drew; the host's last is near the player's.
    EXPECT_GE(host.rbegin()->first + 10, player.rbegin()->first) << "the host played on until the player had played";

    // The twin has the host's name: the host refused it before giving it a slot.
    const std::string hostName = TestSupport::ReadFile(signals + "/hostname");
    ASSERT_FALSE(hostName.empty());
    EXPECT_NE(TestSupport::ReadFile(peers[2].folder + "/refused.txt")
                  .find("A player named " + hostName +
                        " is already in this game. Choose another profile name."),
              std::string::npos)
        << TestSupport::ReadFile(peers[2].folder + "/refused.txt");
}
} // namespace

TEST(LanGameRunTest, APlayerFindsJoinsWithThePasswordAndPlaysTheHostsGame)
{
    PlayLanGame(LanRun{"password", "abc", false});
}

class LanGameScreenshotTest : public ::testing::Test
{
};

TEST_F(LanGameScreenshotTest, APlayerInTheGlWindowJoinsThroughSdlClicks)
{
    if (!TestSupport::GlScreenshot::HaveDisplay())
        GTEST_SKIP() << "no X display (run under xvfb-run -a)";
    PlayLanGame(LanRun{"window", "", true});
}

// The joined player's set-up, reached as a player reaches it: the host's
// program announces its game, the player's program (in a window) finds it in
// the local-network browser and joins; at each window size the display
// options offer, the player's set-up holds its texts and controls apart
// (build/.../lobby_<size>.tga keeps each picture).
TEST_F(LanGameScreenshotTest, TheJoinedPlayersSetUpHoldsItsTextsAndControlsApartAtEachSize)
{
    if (!TestSupport::GlScreenshot::HaveDisplay())
        GTEST_SKIP() << "no X display (run under xvfb-run -a)";
    TestSupport::TempFolder work("langame-layout");
    const std::string root = work.Path();
    const std::string signals = root + "/signals";
    fs::create_directories(signals);
    std::vector<Peer> peers(2);
    peers[0].folder = root + "/host";
    peers[0].arguments = "host " + signals + " layout";
    peers[1].folder = root + "/player";
    peers[1].arguments = "join " + signals + " Bruno window layout";
    peers[1].renderer = "RendererOGL.so";
    RunPeers(peers, "tests/lobbypeer/lobbypeer");
    const char* const roles[] = {"host", "player"};
    for (size_t i = 0; i < peers.size(); ++i)
    {
        EXPECT_EQ(peers[i].status, 0) << roles[i] << ":\n" << Tail(peers[i].output);
        EXPECT_NE(peers[i].output.find("DRIVER done"), std::string::npos) << roles[i] << ":\n" << Tail(peers[i].output);
    }
    const std::string layout = TestSupport::ReadFile(peers[1].folder + "/layout.txt");
    for (const char* size : {"800x600", "1024x768", "1280x720", "1280x1024"})
    {
        EXPECT_NE(layout.find(std::string("at ") + size + "\n"), std::string::npos) << size << " was not checked";
        EXPECT_TRUE(fs::exists(peers[1].folder + "/lobby_" + size + ".tga")) << size;
        fs::copy_file(peers[1].folder + "/lobby_" + size + ".tga",
                      std::string(TARNWICK_BINARY_DIR) + "/lan_client_lobby_" + size + ".tga",
                      fs::copy_options::overwrite_existing);
    }
    // Only the sizes' lines: any other is a fault the check found.
    std::istringstream lines(layout);
    std::string line, faults;
    while (std::getline(lines, line))
        if (line.rfind("at ", 0) != 0)
            faults += line + "\n";
    EXPECT_TRUE(faults.empty()) << "the joined player's set-up:\n" << layout;
}
