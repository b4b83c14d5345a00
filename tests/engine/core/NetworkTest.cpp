/*
 * Drives VX::Network through its global instance VX::gNetwork and checks what reaches the carrier
 * underneath. A recorder takes the place of the real network carrier: it logs each call by name,
 * keeps the last arguments and answers with fixed values, so a test can compare both the
 * forwarding and the results. Tests that register no recorder run on the loop-back carrier
 * instead. A carrier has to be registered before Network::Initialize, because that call starts it.
 * The instance and the registered carrier are process-wide, so the fixture clears both after each
 * test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <list>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Network.h"
#include "engine/core/NetworkImpl.h"

using VX::Network;

namespace
{

// A carrier that records what reaches it and answers with fixed results.
class RecordingCarrier : public VX::NetworkImpl
{
public:
    // Read while Network::Initialize runs, so it has to be set before that call. False makes the
    // transport come up without a network carrier.
    bool initializeResult = true;
    // One entry per call, in order of arrival. Tests compare the whole list or count single names
    // in it.
    std::vector<std::string> calls;
    // Only stored and compared, never dereferenced here, so a record on a test's stack will do.
    Network::Player* lastPlayer = nullptr;
    // Shared by several methods. A test has to check it before the next call that overwrites it.
    std::string lastText;
    // Not a byte count: it holds the index for Connect, the message type for the send calls and
    // the limit for SetMaxPlayers.
    unsigned int lastSize = 0;
    std::string nick = "recorder";

    // The call is logged whatever the result, so a refused start still counts as an "Initialize".
    bool Initialize() override { calls.push_back("Initialize"); return initializeResult; }
    void Deinitialize() override { calls.push_back("Deinitialize"); }
    bool Host(const char* name, const char* password) override
    {
        calls.push_back("Host");
        // Joins both arguments with a bar so that one comparison also proves their order:
        // "Tarnwick" and "secret" give "Tarnwick|secret". Neither pointer may be null.
        lastText = std::string(name) + "|" + password;
        return true;
    }
    unsigned int EnumHosts(const char* address) override
    {
        calls.push_back("EnumHosts");
        lastText = address;
        return 3;
    }
    bool GetHostData(int index, std::string& name, std::string& address, unsigned long& players,
                     unsigned long& maxPlayers) override
    {
        calls.push_back("GetHostData");
        // Built from the index, so the caller can tell that the index came through: 4 gives
        // "game4".
        name = "game" + std::to_string(index);
        address = "10.0.0.1";
        players = 2;
        maxPlayers = 8;
        return true;
    }
    bool Connect(unsigned int index) override
    {
        calls.push_back("Connect");
        lastSize = index;
        return true;
    }
    // The two unnamed arguments leave no trace in the record; player, type and data do.
    bool SendTo(Network::Player* player, Network::MessageType type, const char* data, unsigned int size, bool,
                unsigned long) override
    {
        calls.push_back("SendTo");
        lastPlayer = player;
        // Copies exactly size bytes, so the data needs no closing zero and may hold zero bytes.
        lastText = std::string(data, size);
        lastSize = unsigned(type);
        return true;
    }
    bool SendToAll(Network::MessageType type, const char* data, unsigned int size, bool, unsigned long) override
    {
        calls.push_back("SendToAll");
        lastText = std::string(data, size);
        lastSize = unsigned(type);
        return true;
    }
    bool SendToServer(Network::MessageType type, const char* data, unsigned int size, bool, unsigned long) override
    {
        calls.push_back("SendToServer");
        lastText = std::string(data, size);
        lastSize = unsigned(type);
        return true;
    }
    void TerminateSession() override { calls.push_back("TerminateSession"); }
    void SetMaxPlayers(int count) override
    {
        calls.push_back("SetMaxPlayers");
        lastSize = unsigned(count);
    }
    unsigned long TimeSinceLastMessage(Network::Player* player) override
    {
        calls.push_back("TimeSinceLastMessage");
        lastPlayer = player;
        // A fixed answer that the forwarding test expects back unchanged.
        return 1234;
    }
    void SetDefaultNick() override { calls.push_back("SetDefaultNick"); }
    bool ChangeNick(const std::string& newNick) override
    {
        calls.push_back("ChangeNick");
        // Kept so that a later GetNick returns it, which shows that both calls reached the same
        // carrier.
        nick = newNick;
        return true;
    }
    bool KickPlayer(Network::Player* player, std::string reason) override
    {
        calls.push_back("KickPlayer");
        lastPlayer = player;
        lastText = reason;
        return true;
    }
    // Returns a reference to the member, so it stays good only as long as the recorder lives.
    const std::string& GetNick() override
    {
        calls.push_back("GetNick");
        return nick;
    }
    unsigned long GetPlayerIP(Network::Player* player) override
    {
        calls.push_back("GetPlayerIP");
        lastPlayer = player;
        return 0x0100007Ful;
    }
    void Poll() override { calls.push_back("Poll"); }

    // Compares whole names: "EnumHosts" does not count as "Host". Each comparison adds 0 or 1.
    int Count(const std::string& name) const
    {
        int n = 0;
        for (const std::string& call : calls)
            n += call == name;
        return n;
    }
};

// Made on the heap because AddPlayer hands the record to the transport. The tests never delete a
// record they have added, neither after RemovePlayer nor at the end.
Network::Player* MakePlayer(const std::string& nick, uint32_t id)
{
    Network::Player* player = new Network::Player();
    player->nick = nick;
    player->id = id;
    return player;
}

// Returns the global transport to "no instance, no carrier" after each test, so that tests can run
// in any order.
class NetworkTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Goes first, while the recorder is still registered and alive, because taking the
        // transport down calls into it. It also works when the test has already taken the instance
        // down.
        Network::Deinitialize();
        Network::RegisterNetworkCarrier(nullptr);
    }

    // Starts the transport with the recording carrier as its network carrier.
    void StartWithRecorder(bool carrierStarts = true)
    {
        // Set before Initialize, which asks the carrier to start and acts on the answer.
        mRecorder.initializeResult = carrierStarts;
        Network::RegisterNetworkCarrier(&mRecorder);
        // The ASSERT macros return from the enclosing function, which is why this helper returns
        // void.
        ASSERT_TRUE(Network::Initialize());
        ASSERT_NE(VX::gNetwork, nullptr);
    }

    RecordingCarrier mRecorder;
};

TEST_F(NetworkTest, WithoutNetworkCarrierStartsOnLoopBackAndRefusesTheNetworkCarrier)
{
    // The start messages go to standard output, so the capture has to surround Initialize and end
    // before the checks.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Network::Initialize());
    std::string out = testing::internal::GetCapturedStdout();

    ASSERT_NE(VX::gNetwork, nullptr);
    EXPECT_NE(out.find("Network::Initialize()\n"), std::string::npos);
    // Matched letter for letter against the logged text, spelling included.
    EXPECT_NE(out.find("Network: Loopback device initiailized\n"), std::string::npos);
    EXPECT_TRUE(VX::gNetwork->IsCarrierAvailable(Network::CARRIER_LOOPBACK));
    EXPECT_FALSE(VX::gNetwork->IsCarrierAvailable(Network::CARRIER_NETWORK));
    EXPECT_FALSE(VX::gNetwork->SetCarrier(Network::CARRIER_NETWORK));
    // Still on the loop-back carrier: hosting works and makes its "Host" record.
    EXPECT_TRUE(VX::gNetwork->Host("game", ""));
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(VX::gNetwork->GetLocalPlayer(), nullptr);
    EXPECT_EQ(VX::gNetwork->GetLocalPlayer()->nick, "Host");
    // Hosting on the loop-back carrier gives the local player id 1, while a fresh transport
    // reports 0.
    EXPECT_EQ(VX::gNetwork->GetPlayerID(), 0u + 1u);
    EXPECT_EQ(VX::gNetwork->GetNumPlayers(), 1);
}

// Runs the same start twice, with a carrier that starts and one that refuses, and checks where
// hosting ends up.
TEST_F(NetworkTest, NetworkCarrierIsCurrentOnlyWhenItStarts)
{
    struct Case
    {
        bool carrierStarts;
        bool networkAvailable;
        int hostsOnRecorder;
    };
    const Case cases[] = {{true, true, 1}, {false, false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.carrierStarts);
        // Both rounds share one recorder, so the log is emptied to let the counts start at 0.
        mRecorder.calls.clear();
        StartWithRecorder(c.carrierStarts);
        EXPECT_EQ(VX::gNetwork->IsCarrierAvailable(Network::CARRIER_NETWORK), c.networkAvailable);
        // Initialize sets the default nick only on a network carrier that started.
        EXPECT_EQ(mRecorder.Count("SetDefaultNick"), c.networkAvailable ? 1 : 0);
        // In the refused case this call goes to the loop-back carrier, so the recorder sees no
        // "Host".
        VX::gNetwork->Host("game", "");
        EXPECT_EQ(mRecorder.Count("Host"), c.hostsOnRecorder);
        // Taken down inside the loop, so that the counts below belong to this round and the next
        // one starts without an instance.
        Network::Deinitialize();
        EXPECT_EQ(VX::gNetwork, nullptr);
        // Only a carrier that started is taken down again.
        EXPECT_EQ(mRecorder.Count("Deinitialize"), c.networkAvailable ? 1 : 0);
    }
}

// Calls each operation once and looks at the recorded argument right after it, since the
// recorder's fields are overwritten by later calls. The full log at the end proves the order and
// that nothing extra was sent.
TEST_F(NetworkTest, ForwardsEveryOperationToTheCurrentCarrier)
{
    StartWithRecorder();
    Network& net = *VX::gNetwork;
    // Stays on the stack because it is never added to the player list. It only has to be valid for
    // SendTo to pass it on.
    Network::Player other;
    other.id = 7;

    EXPECT_TRUE(net.Host("Tarnwick", "secret"));
    EXPECT_EQ(mRecorder.lastText, "Tarnwick|secret");
    EXPECT_EQ(net.EnumHosts("192.168.1.20"), 3u);
    EXPECT_EQ(mRecorder.lastText, "192.168.1.20");
    std::string name, address;
    unsigned long players = 0, maxPlayers = 0;
    EXPECT_TRUE(net.GetHostData(4, name, address, players, maxPlayers));
    EXPECT_EQ(name, "game4");
    EXPECT_EQ(address, "10.0.0.1");
    EXPECT_EQ(players, 2ul);
    EXPECT_EQ(maxPlayers, 8ul);
    EXPECT_TRUE(net.Connect(2));
    EXPECT_EQ(mRecorder.lastSize, 2u);
    EXPECT_TRUE(net.SendTo(&other, Network::MT_PAUSE, "p", 1, false, 0));
    EXPECT_EQ(mRecorder.lastPlayer, &other);
    EXPECT_EQ(mRecorder.lastSize, unsigned(Network::MT_PAUSE));
    EXPECT_TRUE(net.SendToAll(Network::MT_GAME_DATA, "all", 3, false, 0));
    EXPECT_EQ(mRecorder.lastText, "all");
    EXPECT_TRUE(net.SendToServer(Network::MT_GAME_DATA, "srv", 3, true, 100));
    EXPECT_EQ(mRecorder.lastText, "srv");
    net.SetMaxPlayers(4);
    EXPECT_EQ(mRecorder.lastSize, 4u);
    EXPECT_EQ(net.TimeSinceLastMessage(&other), 1234ul);
    net.SetDefaultNick();
    EXPECT_TRUE(net.ChangeNick("Vito"));
    EXPECT_EQ(net.GetNick(), "Vito");
    EXPECT_TRUE(net.KickPlayer(&other, "cheating"));
    EXPECT_EQ(mRecorder.lastText, "cheating");
    EXPECT_EQ(net.GetPlayerIP(&other), 0x0100007Ful);
    net.Poll();
    net.TerminateSession();

    // The first two entries come from Initialize itself; the other 16 match the calls above one
    // for one. The second "SetDefaultNick" is the explicit one.
    const std::vector<std::string> expected = {
        "Initialize", "SetDefaultNick", "Host", "EnumHosts", "GetHostData", "Connect", "SendTo", "SendToAll",
        "SendToServer", "SetMaxPlayers", "TimeSinceLastMessage", "SetDefaultNick", "ChangeNick", "GetNick",
        "KickPlayer", "GetPlayerIP", "Poll", "TerminateSession"};
    EXPECT_EQ(mRecorder.calls, expected);
}

// Counts the sessions ended on the recorder while the test moves between carriers.
TEST_F(NetworkTest, SetCarrierEndsTheSessionEvenOnTheCurrentCarrier)
{
    StartWithRecorder();
    Network& net = *VX::gNetwork;

    // The network carrier is already current after the start, yet selecting it still ends its
    // session.
    EXPECT_TRUE(net.SetCarrier(Network::CARRIER_NETWORK));
    EXPECT_EQ(mRecorder.Count("TerminateSession"), 1);

    // Leaving the network carrier ends its session as well, which makes two.
    EXPECT_TRUE(net.SetCarrier(Network::CARRIER_LOOPBACK));
    EXPECT_EQ(mRecorder.Count("TerminateSession"), 2);
    ASSERT_TRUE(net.Host("local", ""));
    EXPECT_EQ(mRecorder.Count("Host"), 0);
    EXPECT_EQ(net.GetNumPlayers(), 1);

    // Re-selecting the loop-back carrier ends its session too.
    EXPECT_TRUE(net.SetCarrier(Network::CARRIER_LOOPBACK));
    EXPECT_EQ(net.GetNumPlayers(), 0);
    // Still two: only the carrier that was current is told to end its session, and that was the
    // loop-back one.
    EXPECT_EQ(mRecorder.Count("TerminateSession"), 2);
}

TEST_F(NetworkTest, SendToRefusesMissingAndKickedParticipants)
{
    StartWithRecorder();
    Network::Player kicked;
    kicked.id = 3;
    kicked.valid = false;
    Network::Player live;
    // Its valid flag keeps the default, which SendTo accepts.
    live.id = 4;

    EXPECT_FALSE(VX::gNetwork->SendTo(nullptr, Network::MT_GAME_DATA, "x", 1, false, 0));
    EXPECT_FALSE(VX::gNetwork->SendTo(&kicked, Network::MT_GAME_DATA, "x", 1, false, 0));
    // Both refusals happen in the transport, before the carrier is called.
    EXPECT_EQ(mRecorder.Count("SendTo"), 0);
    EXPECT_TRUE(VX::gNetwork->SendTo(&live, Network::MT_GAME_DATA, "x", 1, false, 0));
    EXPECT_EQ(mRecorder.Count("SendTo"), 1);
}

TEST_F(NetworkTest, PlayerListLookupsFollowArrivalOrder)
{
    ASSERT_TRUE(Network::Initialize());
    Network& net = *VX::gNetwork;
    // The three records are chosen to collide: a and c share id 5, a and b differ only in the case
    // of one letter, and c's nick is the beginning of a's.
    Network::Player* a = MakePlayer("Host", 5);
    Network::Player* b = MakePlayer("host", 6);
    Network::Player* c = MakePlayer("Ho", 5);
    net.AddPlayer(a);
    net.AddPlayer(b);
    net.AddPlayer(c);

    EXPECT_EQ(net.GetNumPlayers(), 3);
    EXPECT_EQ(net.GetPlayer(5ul), a);      // the first of two records with id 5
    EXPECT_EQ(net.GetPlayer(6ul), b);
    EXPECT_EQ(net.GetPlayer(9ul), nullptr);
    EXPECT_EQ(net.GetPlayer(std::string("host")), b);  // case matters
    EXPECT_EQ(net.GetPlayer(std::string("Host")), a);
    EXPECT_EQ(net.GetPlayer(std::string("Hos")), nullptr);  // length matters
    EXPECT_EQ(net.GetPlayer(std::string("HOST")), nullptr);

    // The local and hosting players are found by looking these ids up in the list.
    net.SetPlayerID(6);
    net.SetHostID(5);
    EXPECT_EQ(net.GetLocalPlayer(), b);
    EXPECT_EQ(net.GetHostingPlayer(), a);

    Network::Player stale;
    // Starts with two foreign entries to show that GetPlayers replaces the contents instead of
    // appending to them.
    std::list<Network::Player*> out = {&stale, &stale};
    net.GetPlayers(out);
    EXPECT_EQ(out, (std::list<Network::Player*>{a, b, c}));

    net.RemovePlayer(nullptr);
    EXPECT_EQ(net.GetNumPlayers(), 3);
    // The pointer a is not used after this. Id 5 now finds c, and so does the hosting player,
    // since the host is looked up by id on each request.
    net.RemovePlayer(a);
    EXPECT_EQ(net.GetPlayer(5ul), c);
    EXPECT_EQ(net.GetHostingPlayer(), c);
    net.GetPlayers(out);
    EXPECT_EQ(out, (std::list<Network::Player*>{b, c}));
    // b and c are still listed: Deinitialize in TearDown frees them (the leak
    // checker fails the run if it does not).
}

// Lists one record twice, around another one. A single removal has to take out both entries, or
// Deinitialize would meet a leftover one in TearDown.
TEST_F(NetworkTest, RemovePlayerDropsEveryEntryOfThatRecord)
{
    ASSERT_TRUE(Network::Initialize());
    Network& net = *VX::gNetwork;
    Network::Player* twice = MakePlayer("Twice", 2);
    Network::Player* other = MakePlayer("Other", 3);
    net.AddPlayer(twice);
    net.AddPlayer(other);
    net.AddPlayer(twice);
    net.RemovePlayer(twice);
    std::list<Network::Player*> out;
    net.GetPlayers(out);
    EXPECT_EQ(out, (std::list<Network::Player*>{other}));
}

// Calls Initialize on a running transport and expects the old one to be taken down first, with its
// players, ids and flags gone.
TEST_F(NetworkTest, InitializeAgainStartsFromAnEmptyTransport)
{
    StartWithRecorder();
    VX::gNetwork->AddPlayer(MakePlayer("Old", 9));
    // A value other than 0, so that reading 0 after the restart proves the reset.
    VX::gNetwork->SetPlayerID(9);
    VX::gNetwork->SetOkToEnum(true);
    VX::gNetwork->SetClientCallback([](Network::Message, Network::Player*, const char*, unsigned int) { return 0; });

    ASSERT_TRUE(Network::Initialize());
    EXPECT_EQ(mRecorder.Count("Deinitialize"), 1);
    // Two starts against one take-down: the second start is still running.
    EXPECT_EQ(mRecorder.Count("Initialize"), 2);
    EXPECT_EQ(VX::gNetwork->GetNumPlayers(), 0);
    EXPECT_EQ(VX::gNetwork->GetPlayerID(), 0u);
    EXPECT_EQ(VX::gNetwork->GetHostID(), 0u);
    EXPECT_FALSE(VX::gNetwork->OkToEnum());
}

TEST_F(NetworkTest, DeinitializeWithoutInstanceDoesNothing)
{
    Network::Deinitialize();
    EXPECT_EQ(VX::gNetwork, nullptr);
}

TEST_F(NetworkTest, NotifyCallsClientThenServerAndSkipsMissingCallbacks)
{
    ASSERT_TRUE(Network::Initialize());
    // Static so that the lambdas can use it without a capture. It outlives the test, hence the
    // clear for a repeated run.
    static std::vector<std::string> heard;
    heard.clear();
    Network& net = *VX::gNetwork;
    net.SetServerCallback([](Network::Message m, Network::Player*, const char*, unsigned int) {
        heard.push_back("server" + std::to_string(int(m)));
        return 0;
    });
    // No client callback is set yet, so only the server hears this one.
    net.NotifyBoth(Network::EV_START, nullptr, nullptr, 0);
    net.SetClientCallback([](Network::Message m, Network::Player*, const char*, unsigned int) {
        heard.push_back("client" + std::to_string(int(m)));
        return 0;
    });
    net.NotifyBoth(Network::EV_PAUSE, nullptr, nullptr, 0);
    net.NotifyClient(Network::EV_KICKED, nullptr, nullptr, 0);
    net.NotifyServer(Network::EV_GAME_DATA, nullptr, nullptr, 0);
    // Null takes the callback away again; the next NotifyBoth reaches the client alone.
    net.SetServerCallback(nullptr);
    net.NotifyBoth(Network::EV_START, nullptr, nullptr, 0);

    // In order: start to the server only, pause to client then server, kicked to the client, game
    // data to the server, start to the client only. The digits are the enum values, so renumbering
    // the events breaks this line.
    EXPECT_EQ(heard, (std::vector<std::string>{"server5", "client7", "server7", "client10", "server9", "client5"}));
}

// One thread adds and removes records while another reads the list, to show that the calls can
// overlap.
TEST_F(NetworkTest, PlayerListStaysWholeUnderAConcurrentCarrierThread)
{
    ASSERT_TRUE(Network::Initialize());
    Network& net = *VX::gNetwork;
    std::thread carrier([&net] {
        for (int i = 0; i < 2000; ++i)
        {
            Network::Player* player = MakePlayer("P", uint32_t(i + 10));
            net.AddPlayer(player);
            // Each record is removed before the next is made, so the reader can see one player at
            // most.
            net.RemovePlayer(player);
        }
    });
    std::list<Network::Player*> out;
    for (int i = 0; i < 2000; ++i)
    {
        // The copied pointers are never followed, because the other thread may have removed the
        // record by then.
        net.GetPlayers(out);
        EXPECT_LE(net.GetNumPlayers(), 1);
        EXPECT_EQ(net.GetPlayer(std::string("nobody")), nullptr);
    }
    // Joined before the final count and before TearDown takes the instance away.
    carrier.join();
    EXPECT_EQ(net.GetNumPlayers(), 0);
}

TEST_F(NetworkTest, UserLoginNameIsCapitalisedOrTheDefault)
{
    const char* savedUser = std::getenv("USER");
    const char* savedLogName = std::getenv("LOGNAME");
    // Copied at once, because setenv and unsetenv may invalidate what getenv returned. The raw
    // pointers serve later only to tell whether the variable was set.
    std::string user = savedUser ? savedUser : "";
    std::string logName = savedLogName ? savedLogName : "";

    struct Case
    {
        const char* user;
        const char* logName;
        const char* expected;
    };
    // Null means the variable is unset and "" that it is set but empty. Either way the next source
    // is tried, and the given default comes last.
    const Case cases[] = {
        {"carlo", nullptr, "Carlo"},
        {nullptr, "tessa", "Tessa"},
        {"", "", "Player"},
        {nullptr, nullptr, "Player"},
    };
    for (const Case& c : cases)
    {
        if (c.user)
            setenv("USER", c.user, 1);
        else
            unsetenv("USER");
        if (c.logName)
            setenv("LOGNAME", c.logName, 1);
        else
            unsetenv("LOGNAME");
        // An EXPECT, so that a failed case still goes on to restore the environment below.
        EXPECT_EQ(Network::GetUserLoginName("Player"), c.expected);
    }

    if (savedUser)
        setenv("USER", user.c_str(), 1);
    else
        unsetenv("USER");
    if (savedLogName)
        setenv("LOGNAME", logName.c_str(), 1);
    else
        unsetenv("LOGNAME");
}

} // namespace
