/*
 * Runs NetSession over real loopback sockets, and NetWire's encoders and decoders on bytes in
 * memory. A session test first calls HostOn, which settles the port in mPort, then lets the other
 * sessions connect, send or leave. Sessions report through Listener::Handle, possibly on another
 * thread, and each Listener keeps the history of its session. Tests wait on that history for what
 * may come late, and take a snapshot without waiting where the event must have arrived before a
 * call returned. Two stress tests go round NetSession and use ENet directly to crowd the host's
 * port.
 */
#include <gtest/gtest.h>

#include <enet/enet.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <atomic>
#include <thread>
#include <random>
#include <string>
#include <vector>

#include "platform/net/NetSession.h"
#include "platform/net/NetWire.h"

using Net::NetEvent;
using Net::NetSession;
using Net::NetWire;

namespace
{

// The application id: a host answers enumeration only for its own, as the enumeration test checks
// with another one.
const uint8_t kApp[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// The value holds on a little-endian machine, where it lies in memory as the bytes 7F 00 00 01.
const uint32_t kLoopback = 0x0100007Fu; // 127.0.0.1 in network byte order
// How long a test waits for what must happen: only a test that has already
// failed waits this long.
const int kPatienceMs = 60000;

// Collects what a session tells its handler, from whichever thread.
struct Listener
{
    // Guards the events against the thread that delivers them; the condition variable is signalled
    // after each new one.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<NetEvent> events;
    bool answerQueries = true;

    // Static, so that it can serve as a plain callback; the context pointer leads back to the
    // Listener. For a query the return value is the decision: 0 lets the host answer, 1 keeps it
    // silent.
    static int Handle(void* context, const NetEvent& event)
    {
        Listener* self = static_cast<Listener*>(context);
        // Queries are answered but not recorded, so a host's history holds session events only,
        // however often it is enumerated.
        if (event.type == NetEvent::ENUM_QUERY)
            return self->answerQueries ? 0 : 1;
        std::lock_guard<std::mutex> guard(self->lock);
        self->events.push_back(event);
        self->changed.notify_all();
        return 0;
    }

    // Waits until an event matches; true when one did. The bound only ends a
    // test that has already failed, so it is generous for a crowded machine.
    bool WaitFor(const std::function<bool(const NetEvent&)>& match, int timeoutMs = kPatienceMs)
    {
        std::unique_lock<std::mutex> guard(lock);
        // Searches the whole history each time, so an event that came before the call is found too
        // and none is missed between an action and its wait. For the same reason an old event can
        // satisfy a new wait: match on an id, or clear the events first. The match runs with the
        // lock held and must not call back into the same Listener.
        return changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] {
            for (const NetEvent& event : events)
                if (match(event))
                    return true;
            return false;
        });
    }
    bool WaitForData(const std::string& text, int timeoutMs = kPatienceMs)
    {
        return WaitFor([&](const NetEvent& e) {
            return e.type == NetEvent::RECEIVE && std::string(e.data.begin(), e.data.end()) == text;
        }, timeoutMs);
    }
    // Returns a copy, so a test can walk through it while further events are being added.
    std::vector<NetEvent> Snapshot()
    {
        std::lock_guard<std::mutex> guard(lock);
        return events;
    }
};

std::string Text(const NetEvent& e)
{
    return std::string(e.data.begin(), e.data.end());
}

// A port of its own per run, so that runs side by side do not meet.
uint16_t TestPort()
{
    // Drawn once per process, from 21000 to 40999. The largest offset added to it is 100, which
    // still fits in 16 bits.
    static uint16_t port = uint16_t(21000 + std::random_device()() % 20000);
    return port;
}

class NetLayerTest : public ::testing::Test
{
protected:
    // The sessions are members and so are constructed before this runs; constructing one must not
    // depend on Startup.
    void SetUp() override { ASSERT_TRUE(NetSession::Startup()); }

    // Tries up to 20 neighbouring ports, since another program may hold the first, and leaves the
    // one that worked in mPort. The name is set first because Host creates the local player at
    // once. A failed assertion in here ends this helper, not the test that called it.
    void HostOn(NetSession& host, uint32_t maxPlayers = 8, const std::string& password = "")
    {
        host.SetLocalName("boss");
        bool hosted = false;
        for (int attempt = 0; attempt < 20 && !hosted; ++attempt)
        {
            mPort = uint16_t(TestPort() + attempt);
            hosted = host.Host("Family Feud", password, maxPlayers, mPort);
        }
        ASSERT_TRUE(hosted);
    }

    // Enumerates until the host's answers arrive: one enumeration listens for
    // its time only, and a crowded machine may answer later.
    bool EnumUntilAnswered(NetSession& session, Listener& listener)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
        while (std::chrono::steady_clock::now() < deadline)
        {
            // False means that the enumeration could not be made, so asking again is pointless.
            // Mere silence still returns true.
            if (!session.EnumHosts("127.0.0.1", mPort, 600))
                return false;
            // Any recorded event counts as an answer, so the listener has to be empty on entry.
            if (!listener.Snapshot().empty())
                return true;
        }
        return false;
    }

    uint16_t mPort = 0;
    // The listeners are declared before the sessions and so destroyed after them: a session that
    // still reports something while it goes finds its Listener alive.
    Listener mHostEvents, mClientEvents, mThirdEvents;
    NetSession mHost{kApp, &Listener::Handle, &mHostEvents};
    NetSession mClient{kApp, &Listener::Handle, &mClientEvents};
    NetSession mThird{kApp, &Listener::Handle, &mThirdEvents};
};

TEST_F(NetLayerTest, HostCreatesItsLocalPlayerBeforeReturning)
{
    HostOn(mHost);
    // Taken without waiting: the event has to be there already when Host returns.
    std::vector<NetEvent> events = mHostEvents.Snapshot();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, NetEvent::CREATE_PLAYER);
    EXPECT_EQ(events[0].playerFlags, uint32_t(NetEvent::PLAYER_LOCAL | NetEvent::PLAYER_HOST));
    EXPECT_EQ(events[0].name, "boss");
    EXPECT_EQ(events[0].playerId, mHost.LocalId());
    EXPECT_FALSE(mHost.Host("again", "", 8, mPort)) << "one session at a time";
}

TEST_F(NetLayerTest, EnumerationFindsTheSessionOnlyWhileTheHostAnswers)
{
    HostOn(mHost, 6);
    ASSERT_TRUE(EnumUntilAnswered(mClient, mClientEvents));
    std::vector<NetEvent> answers = mClientEvents.Snapshot();
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers[0].type, NetEvent::ENUM_RESPONSE);
    EXPECT_EQ(answers[0].name, "Family Feud");
    EXPECT_EQ(answers[0].players, 1u);
    EXPECT_EQ(answers[0].maxPlayers, 6u);
    EXPECT_EQ(answers[0].hostAddress, kLoopback);
    EXPECT_EQ(answers[0].hostPort, mPort);
    // Several answers may have come in, and all must carry the same instance id, as they come from
    // one session.
    for (const NetEvent& answer : answers)
        EXPECT_EQ(std::memcmp(answer.instanceId, answers[0].instanceId, 16), 0);

    mHostEvents.answerQueries = false;
    // Drops the earlier answers, so that the empty history below speaks for the second enumeration
    // alone.
    mClientEvents.events.clear();
    ASSERT_TRUE(mClient.EnumHosts("127.0.0.1", mPort, 400));
    EXPECT_TRUE(mClientEvents.Snapshot().empty());

    // Another application's query goes unanswered too.
    mHostEvents.answerQueries = true;
    uint8_t otherApp[16] = {};
    Listener otherEvents;
    NetSession other(otherApp, &Listener::Handle, &otherEvents);
    // The host's handler would say yes again, so the silence here comes from the differing
    // application id alone.
    ASSERT_TRUE(other.EnumHosts("127.0.0.1", mPort, 400));
    EXPECT_TRUE(otherEvents.Snapshot().empty());
}

TEST_F(NetLayerTest, JoinCreatesPlayersInOrderAndRelaysWithTheTrueSender)
{
    HostOn(mHost);
    mClient.SetLocalName("capo");
    ASSERT_TRUE(mClient.Connect(kLoopback, mPort, kPatienceMs));
    // Before Connect returned: the host, then ourselves.
    std::vector<NetEvent> joined = mClientEvents.Snapshot();
    // Exactly two, with no wait: Connect may return only after both players are known.
    ASSERT_EQ(joined.size(), 2u);
    EXPECT_EQ(joined[0].playerId, mHost.LocalId());
    EXPECT_EQ(joined[0].playerFlags, uint32_t(NetEvent::PLAYER_HOST));
    EXPECT_EQ(joined[0].name, "boss");
    EXPECT_EQ(joined[1].playerId, mClient.LocalId());
    EXPECT_EQ(joined[1].playerFlags, uint32_t(NetEvent::PLAYER_LOCAL));
    EXPECT_EQ(mClient.HostId(), mHost.LocalId());
    EXPECT_EQ(mClient.PlayerAddress(mClient.HostId()), kLoopback);
    uint32_t clientId = mClient.LocalId();
    // The host learns of the player on its own time, so this side has to wait where the client's
    // side did not.
    ASSERT_TRUE(mHostEvents.WaitFor([&](const NetEvent& e) {
        return e.type == NetEvent::CREATE_PLAYER && e.playerId == clientId && e.name == "capo";
    }));
    EXPECT_EQ(mHost.PlayerAddress(clientId), kLoopback);

    // A third player: both earlier players hear of it.
    ASSERT_TRUE(mThird.Connect(kLoopback, mPort, kPatienceMs));
    uint32_t thirdId = mThird.LocalId();
    // The type alone would match the players already in the history, so the wait goes by the new
    // id.
    ASSERT_TRUE(mClientEvents.WaitFor(
        [&](const NetEvent& e) { return e.type == NetEvent::CREATE_PLAYER && e.playerId == thirdId; }));

    const uint8_t toHost[] = {'h', 'i'};
    ASSERT_TRUE(mClient.Send(mHost.LocalId(), toHost, sizeof toHost));
    const uint8_t toAll[] = {'a', 'l', 'l'};
    ASSERT_TRUE(mClient.Send(NetSession::kAllPlayers, toAll, sizeof toAll));
    const uint8_t direct[] = {'d'};
    ASSERT_TRUE(mThird.Send(clientId, direct, sizeof direct));

    ASSERT_TRUE(mHostEvents.WaitForData("all"));
    ASSERT_TRUE(mClientEvents.WaitForData("all")) << "the sender receives its own broadcast";
    ASSERT_TRUE(mThirdEvents.WaitForData("all"));
    ASSERT_TRUE(mClientEvents.WaitForData("d"));
    // The clients connected only to the host, so what passes between them has gone through it. The
    // id on each message must still be that of the player who sent it: the third for "d", the
    // client for "hi" and "all".
    for (Listener* listener : {&mHostEvents, &mClientEvents, &mThirdEvents})
        for (const NetEvent& e : listener->Snapshot())
        {
            if (e.type != NetEvent::RECEIVE)
                continue;
            EXPECT_EQ(e.playerId, Text(e) == "d" ? thirdId : clientId) << Text(e);
        }
    // In order: the host heard "hi" before "all".
    std::vector<std::string> atHost;
    for (const NetEvent& e : mHostEvents.Snapshot())
        if (e.type == NetEvent::RECEIVE)
            atHost.push_back(Text(e));
    EXPECT_EQ(atHost, (std::vector<std::string>{"hi", "all"}));
}

TEST_F(NetLayerTest, JoinIsRefusedWhenFullOrPasswordProtected)
{
    struct Case
    {
        uint32_t maxPlayers;
        const char* password;
    };
    // The host counts as a player, so a limit of 1 is full from the start. The second case has
    // room, but Connect is given no password to offer.
    const Case cases[] = {{1, ""}, {8, "secret"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.password);
        HostOn(mHost, c.maxPlayers, c.password);
        auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(mClient.Connect(kLoopback, mPort, kPatienceMs));
        // A refusal has to come as an answer. Half the patience, 30 seconds, tells it from a
        // connect that ran out its 60.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(kPatienceMs / 2))
            << "refused, not timed out";
        EXPECT_FALSE(mClient.InSession());
        EXPECT_EQ(mHost.PlayerCount(), 1u);
        // A session hosts one game at a time, so the next case could not start without this.
        mHost.Close();
    }
    // Raising the limit while hosting lets the next one in.
    HostOn(mHost, 1);
    // From 1 to 2: room for exactly one player beside the host.
    mHost.SetMaxPlayers(2);
    EXPECT_TRUE(mClient.Connect(kLoopback, mPort, kPatienceMs));
}

TEST_F(NetLayerTest, ConnectToNobodyGivesUpWithinItsTime)
{
    auto started = std::chrono::steady_clock::now();
    // HostOn goes at most 19 above the base port, so 100 above it is clear of every port it may
    // have used.
    EXPECT_FALSE(mClient.Connect(kLoopback, uint16_t(TestPort() + 100), 500));
    // Half a second asked for; the rest is slack for a crowded machine, far
    // below the patience a hanging connect would need.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

TEST_F(NetLayerTest, DroppedPeerGetsWhatWasSentBeforeAndBothSidesSeeTheEnd)
{
    HostOn(mHost);
    ASSERT_TRUE(mClient.Connect(kLoopback, mPort, kPatienceMs));
    uint32_t clientId = mClient.LocalId();
    ASSERT_TRUE(mHostEvents.WaitFor([&](const NetEvent& e) { return e.type == NetEvent::CREATE_PLAYER && e.playerId == clientId; }));
    const uint8_t notice[] = {'b', 'y', 'e'};
    ASSERT_TRUE(mHost.Send(clientId, notice, sizeof notice));
    // Follows the send at once, so the record may still be on its way; dropping the player must
    // not discard it.
    ASSERT_TRUE(mHost.DestroyPeer(clientId));
    EXPECT_FALSE(mHost.DestroyPeer(mHost.LocalId())) << "the host is not a peer to drop";
    EXPECT_TRUE(mHostEvents.WaitFor([&](const NetEvent& e) { return e.type == NetEvent::DESTROY_PLAYER && e.playerId == clientId; }));
    ASSERT_TRUE(mClientEvents.WaitFor([](const NetEvent& e) { return e.type == NetEvent::TERMINATE_SESSION; }));
    std::vector<NetEvent> seen = mClientEvents.Snapshot();
    // bye, then every player destroyed (ourselves last), then the end.
    std::vector<int> tail;
    // Starts at 2 to skip the two players created on joining. The rest is then "bye" at 2, the
    // host's end at 3, our own at 4 and the end of the session after that.
    for (size_t i = 2; i < seen.size(); ++i)
        tail.push_back(int(seen[i].type));
    EXPECT_EQ(tail, (std::vector<int>{NetEvent::RECEIVE, NetEvent::DESTROY_PLAYER, NetEvent::DESTROY_PLAYER,
                                      NetEvent::TERMINATE_SESSION}));
    EXPECT_EQ(Text(seen[2]), "bye");
    EXPECT_EQ(seen[4].playerId, clientId);
    EXPECT_FALSE(mClient.InSession());
}

TEST_F(NetLayerTest, ClosingEitherSideIsReportedToTheOther)
{
    HostOn(mHost);
    ASSERT_TRUE(mClient.Connect(kLoopback, mPort, kPatienceMs));
    uint32_t clientId = mClient.LocalId();
    mClient.Close();
    // Read without a wait, as Close must have reported the end before it returned.
    EXPECT_EQ(mClientEvents.Snapshot().back().type, NetEvent::TERMINATE_SESSION) << "before Close returned";
    EXPECT_TRUE(mHostEvents.WaitFor([&](const NetEvent& e) { return e.type == NetEvent::DESTROY_PLAYER && e.playerId == clientId; }));

    // The end of the first session is still in the history and would satisfy the last wait of this
    // test at once.
    mClientEvents.events.clear();
    ASSERT_TRUE(mClient.Connect(kLoopback, mPort, kPatienceMs)) << "a closed session can join again";
    mHost.Close();
    EXPECT_TRUE(mClientEvents.WaitFor([](const NetEvent& e) { return e.type == NetEvent::TERMINATE_SESSION; }));
}

// Every machine learns why a player went: it closed its session, or the host
// dropped it with a text.
TEST_F(NetLayerTest, EveryMachineLearnsWhyAPlayerLeft)
{
    HostOn(mHost);
    ASSERT_TRUE(mClient.Connect(kLoopback, mPort, kPatienceMs));
    ASSERT_TRUE(mThird.Connect(kLoopback, mPort, kPatienceMs));
    const uint32_t clientId = mClient.LocalId();
    const uint32_t thirdId = mThird.LocalId();
    // The client must know the third player before that player is dropped, or it would have no
    // departure to report.
    ASSERT_TRUE(mClientEvents.WaitFor(
        [&](const NetEvent& e) { return e.type == NetEvent::CREATE_PLAYER && e.playerId == thirdId; }));
    // Id, reason and text must all match on the same event, so a departure reported with the wrong
    // reason makes the wait fail.
    auto left = [](Listener& listener, uint32_t id, int reason, const std::string& text) {
        return listener.WaitFor([&](const NetEvent& e) {
            return e.type == NetEvent::DESTROY_PLAYER && e.playerId == id && e.leaveReason == reason &&
                   e.leaveText == text;
        });
    };

    ASSERT_TRUE(mHost.DestroyPeer(thirdId, "Timed out"));
    EXPECT_TRUE(left(mHostEvents, thirdId, NetWire::LEAVE_DROPPED, "Timed out"));
    EXPECT_TRUE(left(mClientEvents, thirdId, NetWire::LEAVE_DROPPED, "Timed out"));

    // The dropped machine's session has ended before it joins again.
    ASSERT_TRUE(mThirdEvents.WaitFor([](const NetEvent& e) { return e.type == NetEvent::TERMINATE_SESSION; }));
    ASSERT_TRUE(mThird.Connect(kLoopback, mPort, kPatienceMs));
    const uint32_t againId = mThird.LocalId();
    ASSERT_TRUE(mClientEvents.WaitFor(
        [&](const NetEvent& e) { return e.type == NetEvent::CREATE_PLAYER && e.playerId == againId; }));
    mClient.Close();
    // A player who closes its own session leaves no text; only the reason tells the quit from a
    // drop.
    EXPECT_TRUE(left(mHostEvents, clientId, NetWire::LEAVE_QUIT, ""));
    EXPECT_TRUE(left(mThirdEvents, clientId, NetWire::LEAVE_QUIT, ""));
}

TEST(NetWireTest, APlayersEndCarriesItsReasonAndTheShortFormStillReads)
{
    uint32_t id = 0;
    NetWire::LeaveReason reason = NetWire::LEAVE_QUIT;
    std::string text;
    // A text of 300 bytes, well over the limit, so that encoding has to cut it to 127.
    NetWire::Bytes full = NetWire::EncodePlayerDestroyed(9, NetWire::LEAVE_DROPPED, std::string(300, 'w'));
    ASSERT_TRUE(NetWire::DecodePlayerDestroyed(full.data(), full.size(), id, reason, text));
    EXPECT_EQ(id, 9u);
    EXPECT_EQ(reason, NetWire::LEAVE_DROPPED);
    EXPECT_EQ(text, std::string(127, 'w')) << "cut like a name";

    struct Case
    {
        const char* what;
        NetWire::Bytes bytes;
        bool reads;
        NetWire::LeaveReason reason;
    };
    // Five bytes reach to the end of the id. Byte 5 holds the reason and the text comes after it,
    // so a message of 4 bytes cuts the id and one of 6 has a reason but no text.
    const NetWire::Bytes idOnly(full.begin(), full.begin() + 5);
    NetWire::Bytes unknown = NetWire::EncodePlayerDestroyed(9, NetWire::LEAVE_TIMED_OUT, "");
    // A valid message with only its reason byte replaced, so nothing else can decide how it reads.
    unknown[5] = 77;
    NetWire::Bytes longer = full;
    longer.push_back(0);
    const Case cases[] = {
        {"the id alone reads as a quit", idOnly, true, NetWire::LEAVE_QUIT},
        {"an unknown reason still removes the player", unknown, true, NetWire::LEAVE_QUIT},
        {"a reason without its text", NetWire::Bytes(full.begin(), full.begin() + 6), false, NetWire::LEAVE_QUIT},
        {"a text cut short", NetWire::Bytes(full.begin(), full.end() - 1), false, NetWire::LEAVE_QUIT},
        {"bytes past the end", longer, false, NetWire::LEAVE_QUIT},
        {"a cut id", NetWire::Bytes(full.begin(), full.begin() + 4), false, NetWire::LEAVE_QUIT},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A leftover text shows whether the decoder clears it when the message brings none.
        // Likewise the reason enters the loop as LEAVE_DROPPED from the decode above, so the first
        // case has to set it to LEAVE_QUIT.
        text = "stale";
        EXPECT_EQ(NetWire::DecodePlayerDestroyed(c.bytes.data(), c.bytes.size(), id, reason, text), c.reads);
        if (c.reads)
        {
            EXPECT_EQ(reason, c.reason);
            EXPECT_EQ(text, "");
        }
    }
}

// Links that never ask to join, as a stranger on the network could hold them
// open: the host keeps a slot for a real player and lets the silent ones go.
TEST_F(NetLayerTest, SilentLinksNeverLockARealPlayerOut)
{
    HostOn(mHost);
    const size_t kSilent = 40;
    // A null address makes an ENet host that only connects outwards, here with one channel and no
    // bandwidth limit.
    ENetHost* stranger = enet_host_create(nullptr, kSilent, 1, 0, 0);
    ASSERT_NE(stranger, nullptr);
    ENetAddress address;
    address.host = kLoopback;
    address.port = mPort;
    // Connecting only queues the request; nothing goes out until the host is serviced below.
    for (size_t i = 0; i < kSilent; ++i)
        ASSERT_NE(enet_host_connect(stranger, &address, 1, 0), nullptr);
    // Each link ends connected or turned away (the host has 32 slots).
    std::atomic<size_t> connected{0}, ended{0};
    // Services the links for about the given time, in steps of at most 5 ms. A received packet
    // belongs to the receiver and has to be destroyed here.
    auto serviceStranger = [&](int ms) {
        ENetEvent event;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until)
            if (enet_host_service(stranger, &event, 5) > 0)
            {
                if (event.type == ENET_EVENT_TYPE_CONNECT)
                    ++connected;
                else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                    ++ended;
                else if (event.type == ENET_EVENT_TYPE_RECEIVE)
                    enet_packet_destroy(event.packet);
            }
    };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    // The real player must not try before the silent links hold their places, or the test would
    // prove nothing.
    while (connected < size_t(NetSession::kMaxPeers) && std::chrono::steady_clock::now() < deadline)
        serviceStranger(50);
    ASSERT_GE(connected.load(), size_t(NetSession::kMaxPeers)) << "the stranger's links were taken";

    // The stranger keeps its links serviced, as a live program would.
    std::atomic<bool> stop{false};
    // An ENet host must not be used from two threads at once, so from here until the join only
    // this thread touches the stranger. Left unserviced, the links would die of their own silence
    // and not because the host let them go.
    std::thread keeper([&] {
        while (!stop)
            serviceStranger(20);
    });
    const bool joined = mClient.Connect(kLoopback, mPort, kPatienceMs);
    EXPECT_TRUE(joined) << "a real player joins beside the silent links";
    // Counts players who joined, not links: the host and the client make 2, whatever the stranger
    // holds open.
    EXPECT_EQ(mHost.PlayerCount(), joined ? 2u : 1u);
    // In a few seconds every silent link is let go (or was never taken); the
    // real player stays.
    deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    while (ended < kSilent && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The keeper has to be finished before the stranger is destroyed, as it uses it to the last.
    stop = true;
    keeper.join();
    EXPECT_EQ(ended.load(), kSilent) << "every silent link was dropped";
    EXPECT_TRUE(mClient.InSession());
    enet_host_destroy(stranger);
}

// Any local program may send the host's port datagrams: empty ones, which
// would end ENet's reading, and oversize ones, which fail it. Under 20,000 of
// them at 2,000 a second the session's own records all arrive, in order, and
// nobody is dropped.
TEST_F(NetLayerTest, AFloodOfEmptyAndOversizeDatagramsHoldsNoRecordBack)
{
    HostOn(mHost);
    ASSERT_TRUE(mClient.Connect(kLoopback, mPort, kPatienceMs));
    const uint32_t clientId = mClient.LocalId();
    // A bare datagram socket, so what it sends carries no ENet protocol at all.
    ENetSocket flooder = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    ASSERT_NE(flooder, ENET_SOCKET_NULL);
    ENetAddress address;
    address.host = kLoopback;
    address.port = mPort;
    // 61,440 bytes, close to the largest datagram UDP can carry over IPv4, which is 65,507.
    std::vector<uint8_t> big(60 * 1024, 0xA5);
    std::atomic<int> sent{0};
    std::thread flood([&] {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 20000; ++i)
        {
            ENetBuffer buffer;
            buffer.data = big.data();
            // Even turns send an empty datagram and odd ones the whole buffer, 10,000 of each.
            buffer.dataLength = i % 2 == 0 ? 0 : big.size();
            // The call returns the number of bytes sent, which is 0 for an empty datagram; only a
            // negative result is a failure.
            if (enet_socket_send(flooder, &address, &buffer, 1) >= 0)
                ++sent;
            // Paced at 2,000 a second: the flood lasts as long as a game would suffer it.
            std::this_thread::sleep_until(start + std::chrono::microseconds(500 * (i + 1)));
        }
    });
    // Records both ways while the flood lasts, one every 20 ms.
    const int kRecords = 400;
    for (int i = 0; i < kRecords; ++i)
    {
        const std::string up = "up " + std::to_string(i), down = "down " + std::to_string(i);
        ASSERT_TRUE(mClient.Send(mHost.LocalId(), reinterpret_cast<const uint8_t*>(up.data()), up.size()));
        ASSERT_TRUE(mHost.Send(clientId, reinterpret_cast<const uint8_t*>(down.data()), down.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    flood.join();
    enet_socket_destroy(flooder);
    // Makes sure that the flood took place; up to 5 percent of the sends may fail on a busy
    // machine.
    EXPECT_GT(sent.load(), 19000);
    // Records arrive in order, so once the last one is here the earlier ones must be too, and the
    // snapshots below are complete.
    EXPECT_TRUE(mHostEvents.WaitForData("up " + std::to_string(kRecords - 1)));
    EXPECT_TRUE(mClientEvents.WaitForData("down " + std::to_string(kRecords - 1)));
    auto received = [](Listener& listener, const std::string& prefix) {
        std::vector<std::string> texts;
        for (const NetEvent& e : listener.Snapshot())
            if (e.type == NetEvent::RECEIVE && Text(e).rfind(prefix, 0) == 0)
                texts.push_back(Text(e));
        return texts;
    };
    std::vector<std::string> up, down;
    for (int i = 0; i < kRecords; ++i)
    {
        up.push_back("up " + std::to_string(i));
        down.push_back("down " + std::to_string(i));
    }
    // Comparing whole lists catches a lost, a repeated and a misplaced record alike.
    EXPECT_EQ(received(mHostEvents, "up "), up);
    EXPECT_EQ(received(mClientEvents, "down "), down);
    EXPECT_TRUE(mClient.InSession());
    EXPECT_EQ(mHost.PlayerCount(), 2u);
}

TEST(NetWireTest, DecodersRejectTruncatedAndOverlongMessages)
{
    NetWire::JoinAccept accept;
    accept.yourId = 7;
    accept.hostId = 1;
    NetWire::PlayerEntry entry;
    entry.id = 1;
    entry.name = "boss";
    // One player in the list, so that the cuts below also fall inside an entry.
    accept.players.push_back(entry);
    NetWire::SessionAnswer answer;
    answer.name = "game";
    NetWire::PlayerEntry created;
    created.id = 9;
    created.name = "x";

    struct Case
    {
        const char* what;
        NetWire::Bytes bytes;
        std::function<bool(const NetWire::Bytes&)> decode;
    };
    // The decoders below write into these by reference, so they have to outlive the cases; their
    // contents do not matter there.
    uint8_t app[16];
    std::string name;
    const Case cases[] = {
        {"join request", NetWire::EncodeJoinRequest(kApp, "capo"),
         [&](const NetWire::Bytes& b) { return NetWire::DecodeJoinRequest(b.data(), b.size(), app, name); }},
        {"join accept", NetWire::EncodeJoinAccept(accept),
         [&](const NetWire::Bytes& b) { NetWire::JoinAccept a; return NetWire::DecodeJoinAccept(b.data(), b.size(), a); }},
        {"player created", NetWire::EncodePlayerCreated(created),
         [&](const NetWire::Bytes& b) { NetWire::PlayerEntry p; return NetWire::DecodePlayerCreated(b.data(), b.size(), p); }},
        {"answer", NetWire::EncodeAnswer(answer),
         [&](const NetWire::Bytes& b) { NetWire::SessionAnswer a; return NetWire::DecodeAnswer(b.data(), b.size(), a); }},
        {"query", NetWire::EncodeQuery(kApp),
         [&](const NetWire::Bytes& b) { return NetWire::DecodeQuery(b.data(), b.size(), app); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.decode(c.bytes));
        // Tries each shorter length, from nothing at all to one byte missing, so no field may be
        // read without checking that it is there.
        for (size_t cut = 0; cut < c.bytes.size(); ++cut)
            EXPECT_FALSE(c.decode(NetWire::Bytes(c.bytes.begin(), c.bytes.begin() + long(cut)))) << cut;
        NetWire::Bytes longer = c.bytes;
        longer.push_back(0);
        EXPECT_FALSE(c.decode(longer));
    }
    // A name longer than any name may be is cut to 127 bytes when sent.
    NetWire::Bytes request = NetWire::EncodeJoinRequest(kApp, std::string(300, 'n'));
    ASSERT_TRUE(NetWire::DecodeJoinRequest(request.data(), request.size(), app, name));
    EXPECT_EQ(name.size(), 127u);
    // A length byte pointing past the end is refused.
    request.back() = 'n';
    // The length of the name stands after one leading byte and the 16 bytes of the application id.
    // It now claims 200 bytes where the message holds 127.
    request[17] = 200;
    EXPECT_FALSE(NetWire::DecodeJoinRequest(request.data(), request.size(), app, name));
}

} // namespace
