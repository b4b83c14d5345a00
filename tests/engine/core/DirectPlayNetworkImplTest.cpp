/*
 * Tests the network carrier over the loopback: how records are built and parsed, how a host copes
 * with a peer that speaks the session layer directly, and how two processes join, talk and leave.
 * The callbacks append what they are told to gHeard, mostly while the test calls Poll, so a test
 * sends, polls until the expected entry is there and then checks events and printed lines. The
 * timer is started and the carrier registered before Network::Initialize. Several tests send a
 * marker last, whose arrival shows that earlier records have been dealt with.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/DirectPlayNetworkImpl.h"
#include "engine/core/Network.h"
#include "engine/core/Timer.h"
#include "platform/net/NetSession.h"

using VX::DirectPlayNetworkImpl;
using VX::Network;

namespace
{

const uint8_t kGameApp[16] = {0xEF, 0xB3, 0xFE, 0x3E, 0x34, 0x12, 0x22, 0x22, 'T', 'A', 'R', 'N', 'W', 'I', 'C', 0};
const uint32_t kLoopback = 0x0100007Fu;

// Keeps copies of the nick and data, so an entry stays readable after the player has left or the
// callback's buffer is gone.
struct Heard
{
    std::string side;
    Network::Message message;
    std::string nick;
    std::string data;
};
std::vector<Heard> gHeard;

// "-" stands for a call without a player. The data is copied by size, so a closing zero or zeros
// inside it are kept and can be checked.
int Record(const char* side, Network::Message m, Network::Player* p, const char* data, unsigned int size)
{
    gHeard.push_back({side, m, p ? p->nick : "-", data ? std::string(data, size) : std::string()});
    return 0;
}
int ClientCallback(Network::Message m, Network::Player* p, const char* d, unsigned int s)
{
    return Record("client", m, p, d, s);
}
int ServerCallback(Network::Message m, Network::Player* p, const char* d, unsigned int s)
{
    return Record("server", m, p, d, s);
}

// A peer that speaks the session layer directly, to send what no carrier would.
struct RawPeer
{
    static int Handle(void*, const Net::NetEvent&) { return 0; }
    Net::NetSession session{kGameApp, &RawPeer::Handle, nullptr};
};

// Builds a proper record and then spoils it: the first four bytes are replaced with any header
// length, lowest byte first, and cut bytes are taken off the end. Length 1000 (0x3E8) becomes E8
// 03 00 00. The type is cast without a check, so numbers the carrier does not know can be sent
// too.
std::vector<uint8_t> Record24(uint32_t headerLength, uint32_t type, const std::string& payload, size_t cut = 0)
{
    std::vector<uint8_t> record = DirectPlayNetworkImpl::BuildRecord(Network::MessageType(type), 0.0, false,
                                                                     payload.data(), unsigned(payload.size()));
    for (int i = 0; i < 4; ++i)
        record[size_t(i)] = uint8_t(headerLength >> (8 * i));
    record.resize(record.size() - cut);
    return record;
}

class DirectPlayNetworkImplTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VX::Timer::Initialize();
        Network::RegisterNetworkCarrier(&DirectPlayNetworkImpl::Instance());
        ASSERT_TRUE(Network::Initialize());
        ASSERT_TRUE(VX::gNetwork->IsCarrierAvailable(Network::CARRIER_NETWORK));
        VX::gNetwork->SetClientCallback(ClientCallback);
        VX::gNetwork->SetServerCallback(ServerCallback);
        gHeard.clear();
    }
    // Undoes SetUp in reverse and puts the default port back to 0, since HostSession changes it
    // for the whole process. gHeard is emptied last, so events reported during the shutdown do not
    // reach the next test.
    void TearDown() override
    {
        Network::Deinitialize();
        Network::RegisterNetworkCarrier(nullptr);
        Net::NetSession::SetDefaultPort(0);
        VX::Timer::Deinitialize();
        gHeard.clear();
    }

    // Hosts on a port of this run's own.
    void HostSession(const char* name)
    {
        // Drawn once per process, from 22000 to 41999; with up to 19 added for the attempt it
        // still fits 16 bits. Test runs going on side by side rarely meet on a port this way.
        static const uint16_t base = uint16_t(22000 + std::random_device()() % 20000);
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            mPort = uint16_t(base + attempt);
            Net::NetSession::SetDefaultPort(mPort);
            // A short-lived host tries whether the port is free. It must be closed before the
            // carrier hosts, which takes the same port from the default set above because Host has
            // no port argument.
            Net::NetSession probe(kGameApp, &RawPeer::Handle, nullptr);
            if (!probe.Host("probe", "", 8, mPort))
                continue;
            probe.Close();
            ASSERT_TRUE(VX::gNetwork->Host(name, ""));
            return;
        }
        FAIL() << "no free port";
    }

    // Polls until the predicate holds; the deadline only ends a test that
    // has already failed, so it is generous for a crowded machine.
    template <typename Predicate> bool PollUntil(Predicate done, int timeoutMs = 60000)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline)
        {
            VX::gNetwork->Poll();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Data is compared up to its first zero, so "marker" matches whether or not the sender
    // included a closing zero.
    static bool HeardData(const std::string& side, const std::string& data)
    {
        for (const Heard& h : gHeard)
            if (h.side == side && h.message == Network::EV_GAME_DATA && std::string(h.data.c_str()) == data)
                return true;
        return false;
    }
    static bool HeardEvent(Network::Message message, const std::string& nick)
    {
        for (const Heard& h : gHeard)
            if (h.message == message && h.nick == nick)
                return true;
        return false;
    }

    uint16_t mPort = 0;
};

TEST(DirectPlayRecordTest, ParsesOnlyRecordsWithTheirWholeHeader)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool accepted;
        size_t payloadSize;
    };
    // A record of 24 header bytes and no payload loses 1 byte and is refused at 23, or loses 20
    // and keeps just its length field. The stated length must be neither above what arrived (1000
    // against 27) nor below the header (4).
    const Case cases[] = {
        {"game data", Record24(24, 5, "abc"), true, 3},
        {"empty payload", Record24(24, 6, ""), true, 0},
        {"header cut short", Record24(24, 5, "", 1), false, 0},
        {"only the length", Record24(24, 5, "", 20), false, 0},
        {"header length too long", Record24(1000, 5, "abc"), false, 0},
        {"header length too short", Record24(4, 5, "abc"), false, 0},
        {"unknown type", Record24(24, 10, "abc"), false, 0},
    };
    for (const Case& c : cases)
    {
        DirectPlayNetworkImpl::RecordHeader header;
        EXPECT_EQ(DirectPlayNetworkImpl::ParseRecord(c.bytes.data(), c.bytes.size(), header), c.accepted) << c.what;
        if (!c.accepted)
            continue;
        EXPECT_EQ(header.payloadSize, c.payloadSize) << c.what;
    }
    // Fixes the layout: header length from byte 0, type from byte 4, the time as a double from
    // byte 8, the to-server flag in byte 16 and the payload from byte 24, which makes 25 bytes for
    // a one-byte payload.
    std::vector<uint8_t> toServer = DirectPlayNetworkImpl::BuildRecord(Network::MT_GAME_DATA, 2.5, true, "x", 1);
    ASSERT_EQ(toServer.size(), 25u);
    EXPECT_EQ(toServer[0], 24);
    EXPECT_EQ(toServer[4], 5);
    EXPECT_EQ(toServer[16], 1);
    double time;
    std::memcpy(&time, &toServer[8], 8);
    EXPECT_EQ(time, 2.5);
}

TEST(DirectPlayRecordTest, TextFromPeersStopsInsideTheRecord)
{
    const char unterminated[4] = {'a', 'b', 'c', 'd'};
    // The text ends at the first zero, at the record's size or at the limit, whichever comes
    // first: size 4 ends "abcd" here, the zero ends "ab" and the limit of 3 ends "abc". Null gives
    // an empty text.
    EXPECT_EQ(DirectPlayNetworkImpl::BoundText(unterminated, 4, 100), "abcd");
    EXPECT_EQ(DirectPlayNetworkImpl::BoundText("ab\0cd", 5, 100), "ab");
    EXPECT_EQ(DirectPlayNetworkImpl::BoundText("abcdef", 7, 3), "abc");
    EXPECT_EQ(DirectPlayNetworkImpl::BoundText(nullptr, 5, 3), "");
}

TEST_F(DirectPlayNetworkImplTest, MalformedRecordsAreDroppedAndTextsBounded)
{
    HostSession("Feud");
    RawPeer peer;
    peer.session.SetLocalName("Raw");
    ASSERT_TRUE(peer.session.Connect(kLoopback, mPort, 3000));
    ASSERT_TRUE(PollUntil([] { return HeardEvent(Network::EV_PLAYER_JOINED, "Raw"); }));
    uint32_t host = peer.session.HostId();

    std::vector<std::vector<uint8_t>> junk = {
        {1, 2, 3},
        Record24(24, 5, "", 1),
        Record24(4000, 5, "short"),
        Record24(24, 12, "type"),
        Record24(24, 7, "123456789"), // a 9-byte pong
    };
    for (const std::vector<uint8_t>& bytes : junk)
        ASSERT_TRUE(peer.session.Send(host, bytes.data(), bytes.size()));
    // Texts without their zero, and a nick far longer than a nick may be.
    std::vector<uint8_t> chat = Record24(24, 4, "no zero here");
    std::vector<uint8_t> nick = Record24(24, 3, std::string(300, 'N'));
    std::vector<uint8_t> marker = Record24(24, 5, "marker");
    // The marker goes last. Once it has arrived, the records sent before it have been handled, so
    // missing output means they were dropped and not that they are late.
    for (const std::vector<uint8_t>* bytes : {&chat, &nick, &marker})
        ASSERT_TRUE(peer.session.Send(host, bytes->data(), bytes->size()));

    testing::internal::CaptureStdout();
    bool arrived = PollUntil([] { return HeardData("client", "marker"); });
    std::string out = testing::internal::GetCapturedStdout();
    // Checked after the capture has ended; returning earlier would leave standard output
    // redirected.
    ASSERT_TRUE(arrived);
    EXPECT_NE(out.find("<Raw> no zero here\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Ping reply"), std::string::npos) << "a 9-byte pong is dropped";
    EXPECT_EQ(out.find("Network: Invalid"), std::string::npos) << "malformed records leave no line: " << out;
    std::string cut(127, 'N');
    EXPECT_NE(out.find("Network: Raw changed nick to " + cut + "\n"), std::string::npos) << out;
    EXPECT_NE(VX::gNetwork->GetPlayer(cut), nullptr);
    // Only the marker and the nick change reached the game; the new nick with its zero.
    int delivered = 0;
    for (const Heard& h : gHeard)
    {
        if (h.message == Network::EV_NICK_CHANGED)
        {
            EXPECT_EQ(h.data, cut + std::string(1, '\0'));
        }
        if (h.message == Network::EV_GAME_DATA || h.message == Network::EV_NICK_CHANGED)
            ++delivered;
    }
    // The marker counts once, because its record is not flagged for the server, and the nick
    // change twice: 1 + 2 = 3.
    EXPECT_EQ(delivered, 3) << "the nick change reaches both callbacks";
    peer.session.Close();
}

// A peer joins under the carrier's default nick and names itself after it
// is in: the join line waits for the name and says it.
TEST_F(DirectPlayNetworkImplTest, TheJoinLineNamesAPlayerThatJoinedUnnamed)
{
    testing::internal::CaptureStdout();
    HostSession("Feud");
    // The host names itself once it is in, as the game's host does.
    bool hosting = PollUntil([] { return VX::gNetwork->GetPlayerID() != 0 && VX::gNetwork->GetLocalPlayer() != nullptr; });
    VX::gNetwork->ChangeNick("Vito");
    RawPeer peer;
    peer.session.SetLocalName("x-tarnwick:/provider=enet");
    ASSERT_TRUE(peer.session.Connect(kLoopback, mPort, 3000));
    // The event does not wait for a name: it comes with the default nick. Just the printed line is
    // held back until the first nick record arrives.
    bool joined = PollUntil([] { return HeardEvent(Network::EV_PLAYER_JOINED, "x-tarnwick:/provider=enet"); });
    std::vector<uint8_t> nick = Record24(24, 3, std::string("Rosa") + '\0');
    std::vector<uint8_t> marker = Record24(24, 5, "marker");
    for (const std::vector<uint8_t>* bytes : {&nick, &marker})
        ASSERT_TRUE(peer.session.Send(peer.session.HostId(), bytes->data(), bytes->size()));
    bool arrived = PollUntil([] { return HeardData("client", "marker"); });
    // A second name is a change of name again.
    std::vector<uint8_t> again = Record24(24, 3, std::string("Bruno") + '\0');
    std::vector<uint8_t> second = Record24(24, 5, "second");
    for (const std::vector<uint8_t>* bytes : {&again, &second})
        ASSERT_TRUE(peer.session.Send(peer.session.HostId(), bytes->data(), bytes->size()));
    bool renamed = PollUntil([] { return HeardData("client", "second"); });
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(hosting && joined && arrived && renamed);
    EXPECT_EQ(out.find("provider=enet joined"), std::string::npos) << out;
    // The host's own line waits for its name the same way.
    EXPECT_NE(out.find("Network: Vito joined\n"), std::string::npos) << out;
    // The first name is told by the join line alone, for host and peer alike; the change to Bruno
    // is the first one reported as a change.
    EXPECT_EQ(out.find("changed nick to Vito"), std::string::npos) << out;
    EXPECT_EQ(out.find("changed nick to Rosa"), std::string::npos) << out;
    EXPECT_NE(out.find("Network: Rosa joined\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Network: Rosa changed nick to Bruno\n"), std::string::npos) << out;
    peer.session.Close();
}

TEST_F(DirectPlayNetworkImplTest, KickNoticesCountOnlyFromTheHost)
{
    // A client that pretends to be the host: its notice is ignored.
    HostSession("Feud");
    RawPeer peer;
    ASSERT_TRUE(peer.session.Connect(kLoopback, mPort, 3000));
    // A kick notice is type 9. The host receives it here from a mere client, drops it and keeps
    // both players.
    std::vector<uint8_t> notice = Record24(24, 9, "fake");
    ASSERT_TRUE(peer.session.Send(peer.session.HostId(), notice.data(), notice.size()));
    std::vector<uint8_t> marker = Record24(24, 5, "marker");
    ASSERT_TRUE(peer.session.Send(peer.session.HostId(), marker.data(), marker.size()));
    ASSERT_TRUE(PollUntil([] { return HeardData("client", "marker"); }));
    EXPECT_FALSE(HeardEvent(Network::EV_KICKED, "-"));
    for (const Heard& h : gHeard)
        EXPECT_NE(h.message, Network::EV_KICKED);
    EXPECT_EQ(VX::gNetwork->GetNumPlayers(), 2);
    peer.session.Close();
}

TEST_F(DirectPlayNetworkImplTest, RefusesWhatNeedsASessionOrAValidTarget)
{
    testing::internal::CaptureStdout();
    EXPECT_FALSE(VX::gNetwork->SendToAll(Network::MT_CHAT, "x", 2, false, 0));
    EXPECT_FALSE(VX::gNetwork->Connect(5));
    HostSession("Feud");
    EXPECT_FALSE(VX::gNetwork->Host("again", ""));
    EXPECT_EQ(VX::gNetwork->EnumHosts("127.0.0.1"), 0u);
    EXPECT_FALSE(VX::gNetwork->KickPlayer(VX::gNetwork->GetLocalPlayer(), "x"));
    std::string out = testing::internal::GetCapturedStdout();
    for (const char* line : {"Network: Unable to send data: not connected", "Network: Invalid index - unable to join game",
                             "Network: Cannot host while in game, end the current game first",
                             "Network: Cannot enum hosts while in game, end the current game first",
                             "Network: Can't kick yourself"})
        EXPECT_NE(out.find(line), std::string::npos) << line;
    // Leaving reports everyone gone and the session lost, and clears the ids.
    VX::gNetwork->Poll();
    // The poll before this lets the events of hosting come through, so the four counted below all
    // belong to leaving.
    gHeard.clear();
    VX::gNetwork->TerminateSession();
    // The host was alone, so one player leaves and one session is lost, and each is told to both
    // callbacks: entries 0 and 1, then 2 and 3.
    ASSERT_EQ(gHeard.size(), 4u);
    EXPECT_EQ(gHeard[0].message, Network::EV_PLAYER_LEFT);
    EXPECT_EQ(gHeard[2].message, Network::EV_SESSION_LOST);
    EXPECT_EQ(VX::gNetwork->GetNumPlayers(), 0);
    EXPECT_EQ(VX::gNetwork->GetPlayerID(), 0u);
}

// The second machine is a program of its own: the transport is one per process.
class DirectPlayTwoProcessTest : public DirectPlayNetworkImplTest
{
protected:
    // Runs the peer in the background; its output lands in a file.
    void StartPeer(const std::string& session, const std::string& scenario)
    {
        mLog = "netpeer_" + scenario + ".log";
        std::remove(mLog.c_str());
        std::ostringstream command;
        // The port goes over in the environment and the session name in single quotes, so it may
        // hold blanks but no single quote. timeout ends a peer that hangs after 120 seconds, so
        // FinishPeer's wait ends as well.
        command << "TARNWICK_NET_PORT=" << mPort << " timeout 120 " << TARNWICK_BINARY_DIR << "/tests/netpeer/netpeer '"
                << session << "' " << scenario << " > " << mLog << " 2>&1";
        std::string line = command.str();
        // std::system blocks until the peer is done, hence the thread; line is copied because this
        // function returns before that. An earlier peer must have been joined, since assigning
        // over a joinable std::thread terminates the program.
        mPeer = std::thread([line, this] { mPeerStatus = std::system(line.c_str()); });
    }
    // What the peer has printed so far (it writes a line at a time).
    std::string PeerLog() const
    {
        std::ifstream in(mLog);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string FinishPeer()
    {
        if (mPeer.joinable())
        {
            // Keep polling so the peer can finish its talk with us.
            while (!mPeerDone())
            {
                VX::gNetwork->Poll();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            mPeer.join();
        }
        return PeerLog();
    }
    // -2 is a value std::system does not return: it gives -1 on failure or the status of the
    // command.
    bool mPeerDone() const { return mPeerStatus != -2; }
    void TearDown() override
    {
        // A test that failed early has not called FinishPeer, and destroying a thread that was not
        // joined would end the whole test program.
        if (mPeer.joinable())
            mPeer.join();
        DirectPlayNetworkImplTest::TearDown();
    }

    std::string mLog;
    std::thread mPeer;
    std::atomic<int> mPeerStatus{-2};
};

// Positions of the lines, in order; npos for a missing one.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines)
    {
        size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n" << text;
        // Going on behind the match lets a line that is listed twice stand for two occurrences, as
        // with the two connects of a rejoin; other output may lie in between.
        at = found + line.size();
    }
}

TEST_F(DirectPlayTwoProcessTest, JoinTalkPingAndKick)
{
    VX::gNetwork->ChangeNick("Boss");
    HostSession("Two Families");
    VX::gNetwork->SetMaxPlayers(4);
    const uint32_t started = DirectPlayNetworkImpl::TickCount();
    StartPeer("Two Families", "talk");
    ASSERT_TRUE(PollUntil([] { return HeardData("server", "to-server") && HeardData("client", "to-all"); }));
    ASSERT_TRUE(HeardEvent(Network::EV_PLAYER_JOINED, "Capo"));
    Network::Player* capo = VX::gNetwork->GetPlayer(std::string("Capo"));
    ASSERT_NE(capo, nullptr);
    EXPECT_EQ(VX::gNetwork->GetPlayerIP(capo), kLoopback);
    EXPECT_LE(VX::gNetwork->TimeSinceLastMessage(capo), DirectPlayNetworkImpl::TickCount() - started)
        << "the last message is one Capo sent after the peer started";
    // The peer's ping must have had its answer before the kick ends its session.
    ASSERT_TRUE(PollUntil([this] { return PeerLog().find("Boss: Ping reply, distance:") != std::string::npos; }))
        << PeerLog();
    // Sent before the kick so that the peer still gets it, and the order is checked in its log.
    // Size 10 is the nine characters and the closing zero.
    ASSERT_TRUE(VX::gNetwork->SendToAll(Network::MT_GAME_DATA, "from-host", 10, false, 0));
    ASSERT_TRUE(VX::gNetwork->KickPlayer(capo, "cheating"));
    EXPECT_FALSE(VX::gNetwork->SendTo(capo, Network::MT_GAME_DATA, "x", 1, false, 0)) << "kicked";
    ASSERT_TRUE(PollUntil([] { return HeardEvent(Network::EV_PLAYER_LEFT, "Capo"); }));
    std::string log = FinishPeer();
    EXPECT_EQ(mPeerStatus, 0) << log;
    ExpectInOrder(log, {"Network: Connected to host", "EVENT client 0 Capo", "EVENT client 2 Boss",
                        "EVENT client 2 Capo", "EVENT client 9 Capo to-all", "<Capo> hello boss",
                        "Boss: Ping reply, distance:", "EVENT client 9 Boss from-host",
                        "You were kicked by Boss: cheating", "EVENT client 10 Boss cheating",
                        "<Boss> Capo was kicked by Boss : cheating", "EVENT client 3", "EVENT client 1 -",
                        "RESULT 0"});
    EXPECT_EQ(log.find("EVENT server 9"), std::string::npos) << "game data to the client's server side";
}

TEST_F(DirectPlayTwoProcessTest, AFullSessionRefusesTheJoin)
{
    HostSession("Closed Shop");
    // The host itself takes the one place. The peer still finds the game when it looks, and it is
    // the join that fails.
    VX::gNetwork->SetMaxPlayers(1);
    StartPeer("Closed Shop", "stay");
    std::string log = FinishPeer();
    ExpectInOrder(log, {"found a game called Closed Shop at 127.0.0.1", "Network: Connect() failed - unable to join game",
                        "RESULT 3"});
    EXPECT_EQ(VX::gNetwork->GetNumPlayers(), 1);
}

TEST_F(DirectPlayTwoProcessTest, EitherSideLeavingIsReportedToTheOther)
{
    HostSession("Short Visit");
    StartPeer("Short Visit", "leave");
    ASSERT_TRUE(PollUntil([] { return HeardData("server", "to-server"); }));
    ASSERT_TRUE(PollUntil([] { return HeardEvent(Network::EV_PLAYER_LEFT, "Capo"); }));
    // Also joins the thread, which must be done before StartPeer can be called again.
    FinishPeer();

    // The first visit left an entry for Capo joining, which would satisfy the wait below at once.
    gHeard.clear();
    StartPeer("Short Visit", "stay");
    ASSERT_TRUE(PollUntil([] { return HeardEvent(Network::EV_PLAYER_JOINED, "Capo"); }));
    VX::gNetwork->TerminateSession();
    std::string log = FinishPeer();
    EXPECT_EQ(mPeerStatus, 0) << log;
    ExpectInOrder(log, {"EVENT client 2 Capo", "EVENT client 3", "EVENT client 1 -", "RESULT 0"});
}

// A client that has left a joined session joins again with the same carrier:
// leaving makes nothing anew that could fail.
TEST_F(DirectPlayTwoProcessTest, AClientThatLeftJoinsAgain)
{
    HostSession("Second Visit");
    StartPeer("Second Visit", "rejoin");
    ASSERT_TRUE(PollUntil([] { return HeardData("server", "again"); })) << PeerLog();
    // gHeard is not cleared between the visits, so the message of the first one is still there.
    EXPECT_TRUE(HeardData("server", "to-server"));
    VX::gNetwork->TerminateSession();
    std::string log = FinishPeer();
    EXPECT_EQ(mPeerStatus, 0) << log;
    ExpectInOrder(log, {"Network: Connected to host", "EVENT client 1 -", "Network: Connected to host",
                        "EVENT client 0 Capo", "EVENT client 1 -", "RESULT 0"});
}

} // namespace
