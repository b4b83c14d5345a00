// The online lobby chat between real program processes on 127.0.0.1, each in
// a game folder of its own, played through the menus by the menu driver
// (tests/chatpeer), talking through Debian's IRC daemon as the chat server.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/support/NgircdServer.h"
#include "tests/support/TempFolder.h"

namespace
{
namespace fs = std::filesystem;

struct Peer
{
    std::string folder;
    std::string arguments;
    // The [Online] chat server of the peer's rk.ini, or none.
    std::string chatServer;
    int status = -1;
    std::string output;
};

void PrepareFolder(const Peer& peer)
{
    const std::string game = TARNWICK_GAME_DIR;
    fs::create_directories(peer.folder);
    fs::create_directory_symlink(game + "/data", peer.folder + "/data");
    fs::copy(game + "/Renderers", peer.folder + "/Renderers", fs::copy_options::recursive);
    fs::copy(game + "/config", peer.folder + "/config", fs::copy_options::recursive);
    std::string rk = "[UI]\nDev=1\n";
    if (!peer.chatServer.empty())
        rk += "[Online]\nChatServer=" + peer.chatServer + "\n";
    TestSupport::WriteFile(peer.folder + "/config/rk.ini", rk);
    TestSupport::WriteFile(peer.folder + "/config/user.ini", "[Startup]\nSplashDelay=0\n");
    TestSupport::WriteFile(peer.folder + "/config/system.ini",
                           "[RendererFactory]\nUsedRendererDLL=Renderers\\RendererNull.so\n");
}

// Every peer at once, each bounded in time by itself; the session port of
// the join screen's search is drawn so that another run keeps to its own.
void RunPeers(std::vector<Peer>& peers)
{
    std::random_device random;
    const int port = 24000 + static_cast<int>(random() % 20000);
    std::vector<std::thread> machines;
    for (Peer& peer : peers)
    {
        PrepareFolder(peer);
        const std::string line = "cd " + peer.folder + " && TARNWICK_PROGRAM_DIR=" + peer.folder +
                                 " TARNWICK_LOCK_DIR=" + peer.folder + "/lock TARNWICK_NET_PORT=" +
                                 std::to_string(port) + " timeout 240 " + TARNWICK_BINARY_DIR +
                                 "/tests/chatpeer/chatpeer " + peer.arguments + " > peer.log 2>&1";
        Peer* self = &peer;
        machines.emplace_back([line, self] { self->status = std::system(line.c_str()); });
    }
    for (std::thread& machine : machines)
        machine.join();
    for (Peer& peer : peers)
        peer.output = TestSupport::ReadFile(peer.folder + "/peer.log");
}

std::string Tail(const std::string& text)
{
    return text.size() > 6000 ? text.substr(text.size() - 6000) : text;
}

bool Holds(const std::string& lines, const std::string& line)
{
    return ("\n" + lines).find("\n" + line + "\n") != std::string::npos;
}

void ExpectDone(const Peer& peer, const char* role)
{
    EXPECT_EQ(peer.status, 0) << role << ":\n" << Tail(peer.output);
    EXPECT_NE(peer.output.find("DRIVER done"), std::string::npos) << role << ":\n" << Tail(peer.output);
}
} // namespace

TEST(ChatRunTest, TwoPlayersTalkInBeginnersAndAnIgnoredNickStaysQuiet)
{
    if (!TestSupport::NgircdServer::IsInstalled())
        GTEST_SKIP() << "no IRC daemon at " << TestSupport::NgircdServer::kProgram
                     << " (tools/install-deps.sh installs Debian's ngircd)";
    TestSupport::TempFolder work("chatrun");
    const std::string root = work.Path();
    const std::string signals = root + "/signals";
    fs::create_directories(signals);
    TestSupport::NgircdServer server;
    ASSERT_TRUE(server.Start(root + "/ircd")) << "ngircd did not take connections";
    const std::string address = server.Address();

    std::vector<Peer> peers(2);
    peers[0].folder = root + "/talker";
    peers[0].arguments = "talk " + signals + " Alfredo Bruno";
    peers[0].chatServer = address;
    peers[1].folder = root + "/listener";
    peers[1].arguments = "listen " + signals + " Bruno Alfredo";
    peers[1].chatServer = address;
    RunPeers(peers);
    server.Stop();
    ExpectDone(peers[0], "talker");
    ExpectDone(peers[1], "listener");

    // Both show the typed line under the talker's nick.
    const std::string talker = TestSupport::ReadFile(peers[0].folder + "/chatlines.txt");
    const std::string listener = TestSupport::ReadFile(peers[1].folder + "/chatlines.txt");
    EXPECT_TRUE(Holds(talker, "Alfredo\thello there")) << talker;
    EXPECT_TRUE(Holds(talker, "Alfredo\tagain")) << talker;
    EXPECT_TRUE(Holds(listener, "Alfredo\thello there")) << listener;
    // Ignored, the talker's second line never shows, though its departure,
    // sent after it, did.
    EXPECT_TRUE(Holds(listener, "\tYou are now ignoring Alfredo")) << listener;
    EXPECT_TRUE(Holds(listener, "\tAlfredo parted")) << listener;
    EXPECT_EQ(listener.find("again"), std::string::npos) << listener;

    // Back gave the menu its strips and its caption again.
    EXPECT_EQ("caption Global Chat\ncontent shown\ngreen shown\nblue shown\nchat hidden\n",
              TestSupport::ReadFile(peers[1].folder + "/back.txt"));
}

TEST(ChatRunTest, WithoutAChatServerTheWindowShowsTheCreationError)
{
    TestSupport::TempFolder work("chatalone");
    std::vector<Peer> peers(1);
    peers[0].folder = work.Path() + "/alone";
    peers[0].arguments = "alone " + work.Path() + " Carla";
    RunPeers(peers);
    ExpectDone(peers[0], "alone");
    const std::string lines = TestSupport::ReadFile(peers[0].folder + "/chatlines.txt");
    EXPECT_TRUE(Holds(lines, "**ERROR**\tGameSpyChat: Error creating peer")) << lines;
}
