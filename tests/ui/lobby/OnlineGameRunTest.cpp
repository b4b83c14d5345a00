// An internet game on 127.0.0.1: the master list program, a host (the real
// program through its menus, tests/lobbypeer) that announces its game
// ONLINE, and a player whose local search cannot reach the host (its query
// range is elsewhere), so that it finds the game only in the ONLINE list.
// While the host is listed, this test floods the master list from many
// ports of 127.0.0.1; the player then finds the host's row (name, map,
// players, password key) and joins. The host goes, and its entry leaves the
// list: at once when it quits, within the expiry time when its program dies.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/online/MasterClient.h"
#include "platform/online/MasterDatagram.h"
#include "platform/online/OnlineDatagram.h"
#include "platform/online/QueryReporter.h"
#include "tests/platform/support/DatagramFlood.h"
#include "tests/support/GlScreenshot.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/lobby/ProgramPeers.h"

namespace
{
// Asks `done` every 20 ms until it holds or the deadline has passed.
bool PollUntil(const std::function<bool()>& done, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;)
    {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
namespace fs = std::filesystem;
using Online::Endpoint;
using Online::MasterDatagram;
using ProgramPeers::Peer;
using ProgramPeers::RunPeers;
using ProgramPeers::Tail;

// A silent game leaves the list this long after its last answer; a host that
// quits must be gone well before a long expiry would have taken it.
const int kShortExpiry = 8;
const int kLongExpiry = 120;
// The master list's own default.
const size_t kPerAddress = 8;

// The master list program, stopped when the test ends whatever happened.
class MasterProgram
{
public:
    MasterProgram(const std::string& folder, int expireSeconds) : mFolder(folder)
    {
        const std::string line = "cd " + folder + " && (" + TARNWICK_GAME_DIR +
                                 "/tarnwick-master --address 127.0.0.1 --port 0 --port-file master.port --expire " +
                                 std::to_string(expireSeconds) + " > master.log 2>&1 & echo $! > master.pid; wait)";
        mThread = std::thread([line] { std::system(line.c_str()); });
    }
    ~MasterProgram()
    {
        if (Pid() > 0)
            kill(Pid(), SIGTERM);
        mThread.join();
    }
    // Waits for the program to have bound its port; 0 when it never did.
    int Port()
    {
        const std::string file = mFolder + "/master.port";
        PollUntil([&file]() { return fs::exists(file); }, 60.0);
        return std::atoi(TestSupport::ReadFile(mFolder + "/master.port").c_str());
    }
    int Pid() const { return std::atoi(TestSupport::ReadFile(mFolder + "/master.pid").c_str()); }
    std::string Log() const { return TestSupport::ReadFile(mFolder + "/master.log"); }

private:
    std::string mFolder;
    std::thread mThread;
};

bool Signalled(const std::string& signals, const std::string& name, int seconds)
{
    const std::string file = signals + "/" + name;
    return PollUntil([&file]() { return fs::exists(file); }, seconds);
}

void Signal(const std::string& signals, const std::string& name)
{
    TestSupport::WriteFile(signals + "/" + name + ".part", "1");
    fs::rename(signals + "/" + name + ".part", signals + "/" + name);
}

std::vector<Endpoint> Listed(const std::string& master)
{
    std::vector<Endpoint> hosts;
    Online::MasterClient::FetchList(master, 5000, hosts);
    return hosts;
}

bool Lists(const std::vector<Endpoint>& hosts, int port)
{
    for (const Endpoint& host : hosts)
        if (host.port == port)
            return true;
    return false;
}

std::vector<Online::OnlineDatagram::Key> FakeKeys()
{
    Online::OnlineDatagram::Key slots;
    slots.id = 10;
    slots.value = "4";
    return {slots};
}

// Games that answer like hosts, from this machine's address: as many as the
// master takes are listed, the rest are refused. Returns the refusals.
int AnnounceLookAlikes(std::vector<Online::QueryReporter>& fakes, const Endpoint& master)
{
    for (size_t i = 0; i < fakes.size(); ++i)
        if (fakes[i].Start(33000, 33300, 0xF00D0000u + i))
            fakes[i].AnnounceTo(master);
    int refused = 0;
    // Until each has been listed or refused; passes, each a little apart.
    for (int pass = 0; pass < 2000; ++pass)
    {
        for (Online::QueryReporter& fake : fakes)
            if (fake.IsStarted())
            {
                fake.Process(FakeKeys);
                if (fake.TakeRefusal() == MasterDatagram::REASON_ADDRESS_FULL)
                    ++refused;
            }
        if (refused >= static_cast<int>(fakes.size() - (kPerAddress - 1)))
            break;
        usleep(2000);
    }
    return refused;
}

// Heartbeats that never answer, answers never asked for, and noise.
std::vector<std::vector<uint8_t>> Flood(size_t count)
{
    std::mt19937 random(7);
    std::vector<std::vector<uint8_t>> datagrams;
    for (size_t i = 0; i < count; ++i)
    {
        switch (i % 3)
        {
        case 0:
            datagrams.push_back(MasterDatagram::EncodeHostNote(MasterDatagram::KIND_HEARTBEAT, random()));
            break;
        case 1:
        {
            Online::OnlineDatagram::Answer answer;
            answer.instanceId = random();
            answer.nonce = random();
            answer.keys = FakeKeys();
            datagrams.push_back(Online::OnlineDatagram::EncodeAnswer(answer));
            break;
        }
        default:
        {
            std::vector<uint8_t> noise(random() % 1500);
            for (uint8_t& byte : noise)
                byte = static_cast<uint8_t>(random());
            datagrams.push_back(noise);
            break;
        }
        }
    }
    return datagrams;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

void PlayOnlineGame(const char* name, const std::string& how)
{
    TestSupport::TempFolder work(std::string("onlinegame-") + name);
    const std::string root = work.Path();
    const std::string signals = root + "/signals";
    fs::create_directories(signals);
    const int expiry = how == "quit" ? kLongExpiry : kShortExpiry;
    MasterProgram program(root, expiry);
    const int masterPort = program.Port();
    ASSERT_GT(masterPort, 0) << program.Log();
    const std::string master = "127.0.0.1:" + std::to_string(masterPort);
    Endpoint masterAt;
    ASSERT_TRUE(Online::MasterClient::Resolve(master, masterAt));

    std::vector<Peer> peers(2);
    const std::string settings = "[Online]\nMasterServer=" + master + "\n";
    peers[0].folder = root + "/host";
    peers[0].arguments = "host " + signals + " password=abc online how=" + how;
    peers[0].rkExtra = settings;
    peers[0].userExtra = "[Server]\nName=Harbour Nights\n";
    peers[1].folder = root + "/player";
    // A query range where nothing is hosted: the player's local search finds nothing.
    peers[1].arguments = "join " + signals + " Rosa password=abc online query=64000";
    peers[1].rkExtra = settings;
    std::thread players([&peers] { RunPeers(peers, "tests/lobbypeer/lobbypeer"); });

    struct Joiner
    {
        std::thread& thread;
        ~Joiner()
        {
            if (thread.joinable())
                thread.join();
        }
    } joiner{players};

    ASSERT_TRUE(Signalled(signals, "announced", 240)) << Tail(TestSupport::ReadFile(peers[0].folder + "/peer.log"));
    const int hostPort = std::atoi(TestSupport::ReadFile(signals + "/queryport").c_str());
    const bool listed = PollUntil([&]() { return Lists(Listed(master), hostPort); }, 30.0);
    ASSERT_TRUE(listed) << "the announced game never reached the master list\n" << program.Log();

    // The flood, while the host is listed.
    const long before = TestSupport::ResidentKb(program.Pid());
    std::vector<Online::QueryReporter> lookAlikes(20);
    const int refused = AnnounceLookAlikes(lookAlikes, masterAt);
    const std::vector<std::vector<uint8_t>> flood = Flood(30000);
    EXPECT_EQ(TestSupport::SendFromManyPorts(static_cast<uint16_t>(masterPort), flood, 64), flood.size());
    const std::vector<Endpoint> during = Listed(master);
    const long after = TestSupport::ResidentKb(program.Pid());
    EXPECT_EQ(refused, static_cast<int>(lookAlikes.size() - (kPerAddress - 1)));
    EXPECT_EQ(during.size(), kPerAddress) << "one address filled more than its share";
    EXPECT_TRUE(Lists(during, hostPort)) << "the flood hid the real host";
    EXPECT_GT(before, 0);
    EXPECT_LT(after - before, 16 * 1024) << "the master list grew by " << after - before << " kB";
    for (Online::QueryReporter& fake : lookAlikes)
        fake.Stop();
    Signal(signals, "flooded");

    ASSERT_TRUE(Signalled(signals, "hostgoes", 240))
        << "host:\n" << Tail(TestSupport::ReadFile(peers[0].folder + "/peer.log")) << "player:\n"
        << Tail(TestSupport::ReadFile(peers[1].folder + "/peer.log"));
    const auto went = std::chrono::steady_clock::now();
    // A withdrawal takes the entry at once, an expiry within its time; the
    // wait is bounded well short of the long expiry.
    const int waitSeconds = how == "quit" ? 20 : kShortExpiry + 30;
    const bool gone = PollUntil([&]() { return !Lists(Listed(master), hostPort); }, waitSeconds);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - went).count();
    EXPECT_TRUE(gone) << "the host's entry stayed";
    // A quitting host withdraws its game; a dead one is forgotten once silent.
    EXPECT_LT(seconds, how == "quit" ? 20 : kShortExpiry + 6) << how;
    if (how == "kill")
    {
        EXPECT_GT(seconds, 1.0) << "a dead host cannot withdraw";
    }

    players.join();
    EXPECT_EQ(peers[1].status, 0) << Tail(peers[1].output);
    EXPECT_NE(peers[1].output.find("DRIVER done"), std::string::npos) << Tail(peers[1].output);
    if (how == "quit")
    {
        EXPECT_EQ(peers[0].status, 0) << Tail(peers[0].output);
        EXPECT_NE(peers[0].output.find("DRIVER done"), std::string::npos) << Tail(peers[0].output);
    }

    // The row the player double clicked: name, map, version, players, ping, the key.
    const std::vector<std::string> row = Lines(TestSupport::ReadFile(peers[1].folder + "/row.txt"));
    ASSERT_EQ(row.size(), 6u) << TestSupport::ReadFile(peers[1].folder + "/row.txt");
    EXPECT_EQ(row[0], "Harbour Nights");
    EXPECT_EQ(row[1], TestSupport::ReadFile(signals + "/shownmap"));
    EXPECT_FALSE(row[1].empty());
    EXPECT_EQ(row[3], "1 / " + TestSupport::ReadFile(signals + "/maxplayers"));
    EXPECT_EQ(row[5], "key");
}
// Run by its own CTest entry under the virtual X server, not in the suite's
// plain run, as the other runs of several programs are.
class OnlineGameRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!TestSupport::GlScreenshot::HaveDisplay())
            GTEST_SKIP() << "no X display (run under xvfb-run -a)";
    }
};
} // namespace

TEST_F(OnlineGameRunTest, APlayerFindsTheHostOnlineDespiteAFloodAndItsEntryGoesWhenTheHostQuits)
{
    PlayOnlineGame("quit", "quit");
}

TEST_F(OnlineGameRunTest, TheEntryOfAHostWhoseProgramDiedLeavesTheListOnceSilent)
{
    PlayOnlineGame("kill", "kill");
}
