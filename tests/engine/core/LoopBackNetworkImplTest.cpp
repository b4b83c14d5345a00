/*
 * Plays both sides of a local game through the loopback carrier and checks what the client and
 * server callbacks hear. Each callback appends a Heard to the shared gHeard, so a test compares
 * whole sequences, order included. Host, Connect and TerminateSession report at once, while a sent
 * message waits in an inbox, one for the host record and one for the client record, until Poll
 * delivers it. A test that looks at mail must therefore clear gHeard after its set-up, send, poll
 * and only then compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/LoopBackNetworkImpl.h"
#include "engine/core/Network.h"

using VX::Network;

namespace
{

// One callback invocation as the game would see it.
struct Heard
{
    std::string who;   // "client" or "server"
    int event;
    std::string player; // the nick, or "-" for none
    std::string data;   // the bytes, or "<null>"
    // Kept beside data because the two can disagree: a player-joined event carries a size of 4
    // with a null data pointer.
    unsigned int size;

    bool operator==(const Heard& o) const
    {
        return who == o.who && event == o.event && player == o.player && data == o.data && size == o.size;
    }
};

// Sits in the same namespace as Heard so that googletest finds it by argument lookup and prints
// readable events when a comparison fails, instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Heard& h)
{
    return os << "{" << h.who << " ev" << h.event << " " << h.player << " '" << h.data << "' " << h.size << "}";
}

// Global because the network takes plain function pointers, which can carry no reference to the
// fixture.
std::vector<Heard> gHeard;
// Run once from inside the next callback, then cleared.
void (*gOnNextCallback)() = nullptr;

// Copies the nick and the bytes at once, since a test may end the session and free the player
// before it compares. Null data becomes "<null>" whatever the size, so it differs from an empty
// message and is never read.
Heard Record(const char* who, Network::Message m, Network::Player* p, const char* data, unsigned int size)
{
    return Heard{who, int(m), p ? p->nick : "-", data ? std::string(data, size) : "<null>", size};
}

int ClientCallback(Network::Message m, Network::Player* p, const char* data, unsigned int size)
{
    // Recorded before the action runs, so events that the action causes come after this one in
    // gHeard.
    gHeard.push_back(Record("client", m, p, data, size));
    if (gOnNextCallback)
    {
        void (*action)() = gOnNextCallback;
        // Cleared before the call, because the action may bring about another client callback:
        // TerminateSession reports the loss through this very function, and an action still set
        // would then run again inside itself.
        gOnNextCallback = nullptr;
        action();
    }
    return 0;
}

int ServerCallback(Network::Message m, Network::Player* p, const char* data, unsigned int size)
{
    gHeard.push_back(Record("server", m, p, data, size));
    return 0;
}

class LoopBackNetworkImplTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The carrier must be chosen before anything can be hosted. A failed ASSERT here makes
        // googletest skip the test body but still run TearDown.
        ASSERT_TRUE(Network::Initialize());
        ASSERT_TRUE(VX::gNetwork->SetCarrier(Network::CARRIER_LOOPBACK));
        VX::gNetwork->SetClientCallback(ClientCallback);
        VX::gNetwork->SetServerCallback(ServerCallback);
        gHeard.clear();
        gOnNextCallback = nullptr;
    }
    void TearDown() override
    {
        // The callbacks are still set at this point, so the record is cleared after the network is
        // gone and nothing heard on the way down reaches the next test.
        Network::Deinitialize();
        gHeard.clear();
        gOnNextCallback = nullptr;
    }

    Network& Net() { return *VX::gNetwork; }

    // Leaves a session with two records, "Host" with id 1 and "Client" with id 2, and an empty
    // gHeard. It returns void because the ASSERT macros leave a function with a plain return.
    void HostAndConnect()
    {
        ASSERT_TRUE(Net().Host("skirmish", ""));
        ASSERT_TRUE(Net().Connect(0));
        gHeard.clear();
    }
};

TEST_F(LoopBackNetworkImplTest, HostReportsJoinedThenPlayerJoinedAndBecomesLocalAndHost)
{
    EXPECT_EQ(Net().GetPlayerID(), 0u);
    ASSERT_TRUE(Net().Host("ignored", "ignored"));

    // Each event goes to the client callback first and then to the server callback, and the
    // session is joined before the player is. The nick is "Host" whatever names were passed to
    // Host.
    const std::vector<Heard> expected = {
        {"client", Network::EV_SESSION_JOINED, "Host", "<null>", 0},
        {"server", Network::EV_SESSION_JOINED, "Host", "<null>", 0},
        {"client", Network::EV_PLAYER_JOINED, "Host", "<null>", 4},
        {"server", Network::EV_PLAYER_JOINED, "Host", "<null>", 4},
    };
    EXPECT_EQ(gHeard, expected);
    EXPECT_EQ(Net().GetPlayerID(), 1u);
    EXPECT_EQ(Net().GetHostID(), 1u);
    Network::Player* host = Net().GetLocalPlayer();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host, Net().GetHostingPlayer());
    EXPECT_EQ(host->nick, "Host");
    EXPECT_EQ(host->id, 1u);
    EXPECT_EQ(host->lastMessageTick, 0xFFFFFFFFu);
    EXPECT_EQ(host->lastPingTick, 0xFFFFFFFFu);
    EXPECT_TRUE(host->valid);
}

TEST_F(LoopBackNetworkImplTest, ConnectAddsTheSimulatedClientWhileThisMachineStaysHost)
{
    ASSERT_TRUE(Net().Host("skirmish", ""));
    gHeard.clear();
    // No hosts were listed before, and index 5 gives the same client as the 0 used by the other
    // tests, so the index selects nothing here.
    ASSERT_TRUE(Net().Connect(5));

    const std::vector<Heard> expected = {
        {"client", Network::EV_PLAYER_JOINED, "Client", "<null>", 4},
        {"server", Network::EV_PLAYER_JOINED, "Client", "<null>", 4},
    };
    EXPECT_EQ(gHeard, expected);
    EXPECT_EQ(Net().GetNumPlayers(), 2);
    EXPECT_EQ(Net().GetLocalPlayer()->nick, "Host");
    ASSERT_NE(Net().GetPlayer(2ul), nullptr);
    EXPECT_EQ(Net().GetPlayer(2ul)->nick, "Client");
}

// The sender is the newest participant: alone, the host speaks to itself, but once the client
// exists the same call speaks as "Client".
TEST_F(LoopBackNetworkImplTest, SendToServerReachesTheServerCallbackOnTheNextPoll)
{
    struct Case
    {
        bool withClient;
        const char* sender;
    };
    const Case cases[] = {{false, "Host"}, {true, "Client"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.withClient);
        // Ends the session of the previous round, since Host refuses to start while a game is
        // running. In the first round there is nothing to end.
        Net().TerminateSession();
        ASSERT_TRUE(Net().Host("game", ""));
        if (c.withClient)
        {
            ASSERT_TRUE(Net().Connect(0));
        }
        gHeard.clear();

        // Starts with a zero byte on purpose: handled as a C string it would shrink to nothing, so
        // the test passes only if the size travels with the bytes.
        const char step[] = {0, 7, 0, 0};
        EXPECT_TRUE(Net().SendToServer(Network::MT_GAME_DATA, step, 4, false, 0));
        EXPECT_TRUE(gHeard.empty());
        Net().Poll();
        const std::vector<Heard> expected = {
            {"server", Network::EV_GAME_DATA, c.sender, std::string(step, 4), 4}};
        EXPECT_EQ(gHeard, expected);
        gHeard.clear();
        // A second poll finds the inbox empty, which shows that a message is taken out when it is
        // delivered.
        Net().Poll();
        EXPECT_TRUE(gHeard.empty());
    }
}

TEST_F(LoopBackNetworkImplTest, SendToAllReachesEveryInboxThatExists)
{
    struct Case
    {
        bool withClient;
        size_t deliveries;
    };
    // One delivery per inbox: 1 with the host alone, 2 once the client has joined. Both arrive at
    // the client callback, because game data sent to all is meant for the client side even when it
    // lies in the host's inbox.
    const Case cases[] = {{false, 1}, {true, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.withClient);
        Net().TerminateSession();
        ASSERT_TRUE(Net().Host("game", ""));
        if (c.withClient)
        {
            ASSERT_TRUE(Net().Connect(0));
        }
        gHeard.clear();

        EXPECT_TRUE(Net().SendToAll(Network::MT_GAME_DATA, "step", 4, false, 0));
        Net().Poll();
        ASSERT_EQ(gHeard.size(), c.deliveries);
        for (const Heard& h : gHeard)
            EXPECT_EQ(h, (Heard{"client", Network::EV_GAME_DATA, c.withClient ? "Client" : "Host", "step", 4}));
    }
}

TEST_F(LoopBackNetworkImplTest, EachMessageTypeBecomesItsEvent)
{
    ASSERT_TRUE(Net().Host("game", ""));
    Network::Player* host = Net().GetLocalPlayer();

    struct Case
    {
        Network::MessageType type;
        const char* data;
        unsigned int size;
        std::vector<Heard> expected;
        const char* console;
    };
    // Start, signal and pause reach both callbacks, while game data reaches the client alone and
    // raises nothing when it is empty. Chat goes to the console instead of a callback, with the
    // sender's nick in front; its size of 6 is "hello" with its terminator. An empty chat text or
    // nick is dropped silently, as are the pong and the two kick messages.
    const Case cases[] = {
        {Network::MT_START, "go", 2,
         {{"client", Network::EV_START, "Host", "go", 2}, {"server", Network::EV_START, "Host", "go", 2}}, nullptr},
        {Network::MT_SIGNAL1, nullptr, 0,
         {{"client", Network::EV_SIGNAL1, "Host", "<null>", 0}, {"server", Network::EV_SIGNAL1, "Host", "<null>", 0}},
         nullptr},
        {Network::MT_PAUSE, "\1", 1,
         {{"client", Network::EV_PAUSE, "Host", "\1", 1}, {"server", Network::EV_PAUSE, "Host", "\1", 1}}, nullptr},
        {Network::MT_GAME_DATA, "d", 1, {{"client", Network::EV_GAME_DATA, "Host", "d", 1}}, nullptr},
        {Network::MT_GAME_DATA, nullptr, 0, {}, nullptr},
        {Network::MT_CHAT, "hello", 6, {}, "<Host> hello\n"},
        {Network::MT_CHAT, "", 1, {}, nullptr},
        {Network::MT_NICK, "", 1, {}, nullptr},
        {Network::MT_PONG, "12345678", 8, {}, nullptr},
        {Network::MT_KICK_REQUEST, "\1\0\0\0", 4, {}, nullptr},
        {Network::MT_KICK_NOTICE, "bye", 4, {}, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.type));
        gHeard.clear();
        EXPECT_TRUE(Net().SendTo(host, c.type, c.data, c.size, false, 0));
        // Capturing starts after the send, so the expected console text can only come from the
        // delivery inside Poll.
        testing::internal::CaptureStdout();
        Net().Poll();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(gHeard, c.expected);
        if (c.console)
            EXPECT_NE(out.find(c.console), std::string::npos) << out;
        else
            EXPECT_EQ(out, "");
    }
}

TEST_F(LoopBackNetworkImplTest, TerminateSessionReportsTheLossAndDropsRecordsAndMail)
{
    HostAndConnect();
    // Puts mail into both inboxes, so that the later poll can show that ending the session
    // discarded it.
    Net().SendToAll(Network::MT_GAME_DATA, "late", 4, false, 0);
    Net().SendToServer(Network::MT_GAME_DATA, "late", 4, false, 0);

    Net().TerminateSession();
    const std::vector<Heard> expected = {
        {"client", Network::EV_SESSION_LOST, "-", "<null>", 0},
        {"server", Network::EV_SESSION_LOST, "-", "<null>", 0},
    };
    EXPECT_EQ(gHeard, expected);
    EXPECT_EQ(Net().GetNumPlayers(), 0);
    // The id outlives the session although the record behind it is gone, so an id of 1 does not
    // prove that a game is running; GetLocalPlayer is null by then.
    EXPECT_EQ(Net().GetPlayerID(), 1u);
    EXPECT_EQ(Net().GetLocalPlayer(), nullptr);

    gHeard.clear();
    Net().Poll();
    EXPECT_TRUE(gHeard.empty());
    // Hosting again works and finds the new record.
    ASSERT_TRUE(Net().Host("again", ""));
    ASSERT_NE(Net().GetLocalPlayer(), nullptr);
}

TEST_F(LoopBackNetworkImplTest, EndingAnEndedSessionOrSwitchingCarriersAfterwardsReportsNoSecondLoss)
{
    HostAndConnect();
    Net().TerminateSession();
    // One loss for each callback. Whatever follows must add nothing, neither a second end, nor
    // choosing the carrier again, nor a poll.
    EXPECT_EQ(gHeard.size(), 2u);
    gHeard.clear();
    Net().TerminateSession();
    ASSERT_TRUE(Net().SetCarrier(Network::CARRIER_LOOPBACK));
    Net().Poll();
    EXPECT_TRUE(gHeard.empty());
}

TEST_F(LoopBackNetworkImplTest, NickChangeReachesBothInboxesAndRenamesTheSender)
{
    struct Case
    {
        bool withClient;
        const char* renamed;
        int eventsPerCallback;
    };
    // Every existing inbox gets the change, and each delivery calls both callbacks: 1 x 2 = 2
    // events alone, 2 x 2 = 4 with a client. The one renamed is the sender, hence the client as
    // soon as there is one, and the host then keeps its nick.
    const Case cases[] = {{false, "Host", 1}, {true, "Client", 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.withClient);
        Net().TerminateSession();
        ASSERT_TRUE(Net().Host("game", ""));
        if (c.withClient)
        {
            ASSERT_TRUE(Net().Connect(0));
        }
        gHeard.clear();

        EXPECT_TRUE(Net().ChangeNick("Vito"));
        // The network's own nick changes at once, whereas the player record follows only when the
        // message is delivered by Poll.
        EXPECT_EQ(Net().GetNick(), "Vito");
        testing::internal::CaptureStdout();
        Net().Poll();
        std::string out = testing::internal::GetCapturedStdout();

        ASSERT_EQ(gHeard.size(), size_t(2 * c.eventsPerCallback));
        // The first event still names the sender by its old nick.
        EXPECT_EQ(gHeard[0], (Heard{"client", Network::EV_NICK_CHANGED, c.renamed, std::string("Vito\0", 5), 5}));
        // The explicit length of 5 keeps the terminator in the expected text, since the nick is
        // sent together with its zero byte.
        EXPECT_EQ(gHeard[1], (Heard{"server", Network::EV_NICK_CHANGED, c.renamed, std::string("Vito\0", 5), 5}));
        EXPECT_NE(out.find(std::string("Network: ") + c.renamed + " changed nick to Vito\n"), std::string::npos);
        EXPECT_EQ(Net().GetPlayer(std::string("Vito")), c.withClient ? Net().GetPlayer(2ul) : Net().GetPlayer(1ul));
    }
}

TEST_F(LoopBackNetworkImplTest, NickWithoutTerminatorIsReadOnlyAsFarAsItsBytes)
{
    ASSERT_TRUE(Net().Host("game", ""));
    Network::Player* host = Net().GetLocalPlayer();
    // Without a closing zero, only the size of 3 tells where the nick ends; reading on to a
    // terminator would pick up whatever lies behind the array.
    const char unterminated[3] = {'A', 'b', 'c'};
    EXPECT_TRUE(Net().SendTo(host, Network::MT_NICK, unterminated, 3, false, 0));
    Net().Poll();
    EXPECT_EQ(host->nick, "Abc");
}

TEST_F(LoopBackNetworkImplTest, SendToUnknownParticipantFailsButStillReportsPing)
{
    ASSERT_TRUE(Net().Host("game", ""));
    // Shares id 1 with the real host but is not a record of the session, so the refusal shows that
    // a participant is recognised by its record and not by its id.
    Network::Player stranger;
    stranger.id = 1;

    struct Case
    {
        Network::MessageType type;
        bool pingLine;
    };
    const Case cases[] = {{Network::MT_PING, true}, {Network::MT_GAME_DATA, false}};
    for (const Case& c : cases)
    {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(Net().SendTo(&stranger, c.type, "x", 1, false, 0));
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("Ping distance : 0 seconds (local game)") != std::string::npos, c.pingLine);
    }
    // A ping to a real participant goes into its inbox and is dropped there.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(Net().SendTo(Net().GetLocalPlayer(), Network::MT_PING, nullptr, 0, false, 0));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Ping distance : 0 seconds (local game)"),
              std::string::npos);
    Net().Poll();
    EXPECT_EQ(gHeard.size(), 4u); // only the host's own joined events
}

TEST_F(LoopBackNetworkImplTest, MailSentDuringDeliveryArrivesByInboxOrder)
{
    HostAndConnect();
    // While the host inbox is delivered, the client callback sends one message
    // back into the host inbox and one into the client inbox.
    gOnNextCallback = [] {
        VX::gNetwork->SendToServer(Network::MT_GAME_DATA, "again-host", 10, false, 0);
        VX::gNetwork->SendTo(VX::gNetwork->GetPlayer(2ul), Network::MT_GAME_DATA, "to-client", 9, false, 0);
    };
    // Although it is addressed to the host's record, this arrives at the client callback with
    // "Client" as its sender, because the newest participant does the sending.
    Net().SendTo(Net().GetPlayer(1ul), Network::MT_GAME_DATA, "first", 5, false, 0);

    Net().Poll();
    // The host inbox is delivered before the client inbox. Mail added to the client inbox
    // meanwhile is still reached in this poll, while mail added to the host inbox waits for the
    // next one, so a callback that keeps answering cannot hold Poll in a loop.
    const std::vector<Heard> firstPoll = {
        {"client", Network::EV_GAME_DATA, "Client", "first", 5},
        {"client", Network::EV_GAME_DATA, "Client", "to-client", 9},
    };
    EXPECT_EQ(gHeard, firstPoll);

    gHeard.clear();
    Net().Poll();
    const std::vector<Heard> secondPoll = {{"server", Network::EV_GAME_DATA, "Client", "again-host", 10}};
    EXPECT_EQ(gHeard, secondPoll);
}

TEST_F(LoopBackNetworkImplTest, SessionEndedFromACallbackStopsTheRestOfTheDelivery)
{
    HostAndConnect();
    gOnNextCallback = [] { VX::gNetwork->TerminateSession(); };
    // Nick changes rename their sender after the callbacks: the sender has
    // been freed by then and must not be touched.
    Net().ChangeNick("Gone");
    // Four messages are now waiting, a nick change and a start in each inbox, and only the first
    // may get as far as a callback.
    Net().SendToAll(Network::MT_START, "s", 1, false, 0);

    Net().Poll();
    // The server callback never hears the nick change: the client callback ended the session in
    // between, so only the two losses follow.
    const std::vector<Heard> expected = {
        {"client", Network::EV_NICK_CHANGED, "Client", std::string("Gone\0", 5), 5},
        {"client", Network::EV_SESSION_LOST, "-", "<null>", 0},
        {"server", Network::EV_SESSION_LOST, "-", "<null>", 0},
    };
    EXPECT_EQ(gHeard, expected);
    EXPECT_EQ(Net().GetNumPlayers(), 0);
}

TEST_F(LoopBackNetworkImplTest, SecondHostOrClientIsRefusedAndLeavesOneRecordEach)
{
    ASSERT_TRUE(Net().Host("game", ""));
    ASSERT_TRUE(Net().Connect(0));
    gHeard.clear();
    testing::internal::CaptureStdout();
    // Both refusals print a line and return false without raising an event, and the two existing
    // records stay as they were.
    EXPECT_FALSE(Net().Host("game", ""));
    EXPECT_FALSE(Net().Connect(0));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Network: Cannot host while in game, end the current game first"), std::string::npos);
    EXPECT_NE(out.find("Network: Cannot join while in game, end the current game first"), std::string::npos);
    EXPECT_TRUE(gHeard.empty());
    EXPECT_EQ(Net().GetNumPlayers(), 2);
}

TEST_F(LoopBackNetworkImplTest, KickIsRefusedAndAKickedRecordStillHearsBroadcasts)
{
    HostAndConnect();
    Network::Player* client = Net().GetPlayer(2ul);
    EXPECT_FALSE(Net().KickPlayer(client, "No free slots"));
    EXPECT_TRUE(client->valid);

    // The game's own mark of a kicked participant: no more direct sends.
    client->valid = false;
    EXPECT_FALSE(Net().SendTo(client, Network::MT_GAME_DATA, "x", 1, false, 0));
    Net().Poll();
    EXPECT_TRUE(gHeard.empty());
    // A broadcast goes by which inboxes exist and does not look at valid, so the client's inbox is
    // still served and two deliveries follow.
    EXPECT_TRUE(Net().SendToAll(Network::MT_GAME_DATA, "all", 3, false, 0));
    Net().Poll();
    EXPECT_EQ(gHeard.size(), 2u);
}

TEST_F(LoopBackNetworkImplTest, NullAnswersOfALocalGame)
{
    Network& net = Net();
    // Recognisable values put in beforehand, so that a refused GetHostData can be seen to leave
    // its output alone.
    std::string name = "keep", address = "keep";
    unsigned long players = 9, maxPlayers = 9;
    EXPECT_EQ(net.EnumHosts("127.0.0.1"), 0u);
    EXPECT_FALSE(net.GetHostData(0, name, address, players, maxPlayers));
    EXPECT_EQ(name, "keep");
    ASSERT_TRUE(net.Host("game", ""));
    EXPECT_EQ(net.TimeSinceLastMessage(net.GetLocalPlayer()), 0ul);
    EXPECT_EQ(net.GetPlayerIP(net.GetLocalPlayer()), 0ul);
    net.SetMaxPlayers(2);
    net.ChangeNick("Sal");
    net.SetDefaultNick();
    EXPECT_EQ(net.GetNick(), "Sal");
}

TEST_F(LoopBackNetworkImplTest, SinglePlayerStepTravelsFromClientToServerAndBack)
{
    ASSERT_TRUE(Net().Host("campaign", ""));
    gHeard.clear();
    // Static because a lambda must capture nothing to convert to the plain callback pointer. It is
    // cleared by hand since it keeps its contents when the test is repeated in one process.
    static std::vector<std::string> steps;
    steps.clear();
    // The host answers every contribution with the combined step to all.
    Net().SetServerCallback([](Network::Message m, Network::Player* p, const char* data, unsigned int size) {
        if (m == Network::EV_GAME_DATA)
            VX::gNetwork->SendToAll(Network::MT_GAME_DATA, data, size, false, 0);
        return 0;
    });
    Net().SetClientCallback([](Network::Message m, Network::Player*, const char* data, unsigned int size) {
        if (m == Network::EV_GAME_DATA)
            steps.push_back(std::string(data, size));
        return 0;
    });
    Net().SendToServer(Network::MT_GAME_DATA, "step1", 5, false, 0);
    Net().Poll(); // the server hears it and broadcasts into the host inbox
    // The server's broadcast was made while the host inbox was being delivered, so it waits there
    // for the next poll. A step thus needs two polls for the round trip.
    EXPECT_TRUE(steps.empty());
    Net().Poll();
    EXPECT_EQ(steps, (std::vector<std::string>{"step1"}));
}

} // namespace
