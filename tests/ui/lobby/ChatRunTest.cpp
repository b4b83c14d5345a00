// The online lobby chat between real program processes on 127.0.0.1, each in
// a game folder of its own, played through the menus by the menu driver
// (tests/chatpeer), talking through Debian's IRC daemon as the chat server.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/support/NgircdServer.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/lobby/ProgramPeers.h"

namespace
{
namespace fs = std::filesystem;
using ProgramPeers::Peer;
using ProgramPeers::Tail;

void RunPeers(std::vector<Peer>& peers)
{
    ProgramPeers::RunPeers(peers, "tests/chatpeer/chatpeer");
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
    peers[0].rkExtra = "[Online]\nChatServer=" + address + "\n";
    peers[1].folder = root + "/listener";
    peers[1].arguments = "listen " + signals + " Bruno Alfredo";
    peers[1].rkExtra = "[Online]\nChatServer=" + address + "\n";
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
