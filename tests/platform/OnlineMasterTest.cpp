/*
 * Checks how a list of running games admits, renews, expires, withdraws and pages out its entries,
 * first in memory and then over loopback sockets. The in-memory tests push datagrams straight into
 * the list with a made-up clock and read the replies from a vector, so expiry needs no real
 * waiting. A game gets in by a handshake: heartbeat, query with a nonce, answer repeating that
 * nonce. The socket tests poll the list in its own thread, while hosts and searches are driven
 * from the test thread through Process and Think, so their loops must keep making those calls and
 * are bounded in case nothing happens.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "platform/online/MasterClient.h"
#include "platform/online/MasterDatagram.h"
#include "platform/online/MasterList.h"
#include "platform/online/MasterServer.h"
#include "platform/online/OnlineDatagram.h"
#include "platform/online/QueryReporter.h"
#include "platform/online/ServerSearch.h"
#include "tests/platform/support/DatagramFlood.h"

using Online::Endpoint;
using Online::MasterDatagram;
using Online::MasterList;
using Online::OnlineDatagram;

namespace
{

Endpoint At(uint32_t ip, uint16_t port)
{
    Endpoint e;
    e.ip = ip;
    e.port = port;
    return e;
}

const uint32_t kLoopback = 0x7F000001;
const uint32_t kOther = 0x0A000002;

// The vector starts empty on each call, so the result holds only what this one datagram made the
// list send. The time is whatever the caller passes, and it may even go backwards between calls.
std::vector<MasterList::Outgoing> Send(MasterList& list, const Endpoint& from, const MasterDatagram::Bytes& bytes,
                                       double now)
{
    std::vector<MasterList::Outgoing> out;
    list.Receive(from, bytes.data(), bytes.size(), now, out);
    return out;
}

// The host's side of the handshake, as a game's query port does it: the
// heartbeat, then the answer to the query the list sent back.
std::vector<MasterList::Outgoing> Announce(MasterList& list, const Endpoint& host, uint64_t instance, double now)
{
    std::vector<MasterList::Outgoing> out =
        Send(list, host, MasterDatagram::EncodeHostNote(MasterDatagram::KIND_HEARTBEAT, instance), now);
    // With no reply, or more than one, there is no single query to answer, so the caller gets the
    // replies to the heartbeat as they are.
    if (out.size() != 1)
        return out;
    uint32_t nonce = 0;
    // The one reply must be a query and must be addressed to the host that sent the heartbeat.
    // Anything else gives an empty result, which Refusal turns into 0, so callers that expect 0
    // also check IsListed or Count to know that the handshake went through.
    if (!OnlineDatagram::DecodeQuery(out[0].bytes.data(), out[0].bytes.size(), nonce) || !(out[0].to == host))
        return {};
    OnlineDatagram::Answer answer;
    answer.instanceId = instance;
    answer.nonce = nonce;
    return Send(list, host, OnlineDatagram::EncodeAnswer(answer), now);
}

// Returns the reason when the only datagram is a refusal, and 0 for everything else, including no
// datagram at all. This works as long as no reason code is 0.
int Refusal(const std::vector<MasterList::Outgoing>& out)
{
    int reason = 0;
    if (out.size() == 1 && MasterDatagram::DecodeRefused(out[0].bytes.data(), out[0].bytes.size(), reason))
        return reason;
    return 0;
}

MasterList::Limits Limits(size_t maxGames, size_t perAddress, double expire = 20.0)
{
    MasterList::Limits limits;
    limits.maxGames = maxGames;
    limits.perAddress = perAddress;
    limits.expireSeconds = expire;
    return limits;
}

} // namespace

// The cases share one list and one nonce and run in table order. The valid answer has to stay
// last, because it lists the host and the cases before it expect a count of 0. Its success also
// shows that the four failed tries did not use up the nonce.
TEST(MasterListTest, AHostIsListedOnlyOnceItAnswersTheQuerySentToItsOwnAddress)
{
    MasterList list(Limits(16, 4), 1234);
    const Endpoint host = At(kLoopback, 26900);
    std::vector<MasterList::Outgoing> out =
        Send(list, host, MasterDatagram::EncodeHostNote(MasterDatagram::KIND_HEARTBEAT, 7), 100.0);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(list.IsListed(host)) << "a heartbeat alone lists nothing";
    uint32_t nonce = 0;
    ASSERT_TRUE(OnlineDatagram::DecodeQuery(out[0].bytes.data(), out[0].bytes.size(), nonce));

    struct Case
    {
        const char* what;
        Endpoint from;
        uint32_t nonce;
        double now;
        bool listed;
    };
    // The first two cases carry the right nonce from the wrong sender, so they fail only if the
    // nonce is tied to both address and port. The fourth has the right sender and nonce but comes
    // three nonce windows late. The fifth steps the clock back to 101.0, one second after the
    // heartbeat.
    const Case cases[] = {
        {"another port of the address", At(kLoopback, 26901), nonce, 100.0, false},
        {"another address", At(kOther, 26900), nonce, 100.0, false},
        {"a guessed nonce", host, nonce + 1, 100.0, false},
        {"the answer long after the query", host, nonce, 100.0 + 3 * MasterList::kNonceWindowSeconds, false},
        {"the host's own answer", host, nonce, 101.0, true},
    };
    for (const Case& c : cases)
    {
        OnlineDatagram::Answer answer;
        answer.instanceId = 7;
        answer.nonce = c.nonce;
        Send(list, c.from, OnlineDatagram::EncodeAnswer(answer), c.now);
        // Looks at the sender of the answer, not at the host, so a stranger that got itself listed
        // would show up. The count below also catches an entry made under some other endpoint.
        EXPECT_EQ(list.IsListed(c.from), c.listed) << c.what;
        EXPECT_EQ(list.Count(), c.listed ? 1u : 0u) << c.what;
    }
}

TEST(MasterListTest, ASilentHostExpiresAndAnsweringHeartbeatsKeepItListed)
{
    MasterList list(Limits(16, 4, 20.0), 99);
    const Endpoint kept = At(kLoopback, 26900);
    const Endpoint silent = At(kLoopback, 26901);
    Announce(list, kept, 1, 0.0);
    Announce(list, silent, 2, 0.0);
    ASSERT_EQ(list.Count(), 2u);
    // Steps of 5.0 are exact in a double, so the loop really hits 20.0 and 60.0. The silent host
    // last answered at 0.0: at 20.0 its age equals the limit and it is still listed, at 25.0 it is
    // gone. The limit itself is therefore inclusive.
    for (double now = 5.0; now <= 60.0; now += 5.0)
    {
        Announce(list, kept, 1, now);
        list.Expire(now);
        EXPECT_TRUE(list.IsListed(kept)) << now;
        EXPECT_EQ(list.IsListed(silent), now <= 20.0) << now;
    }
    // A heartbeat whose query is never answered does not keep a game either.
    const double later = 100.0;
    // The kept host last completed a handshake at 60.0, so at 100.0 it is 40 seconds old against a
    // limit of 20. Send is used instead of Announce to leave the query unanswered; if the
    // heartbeat alone renewed the entry, the host would survive Expire.
    Send(list, kept, MasterDatagram::EncodeHostNote(MasterDatagram::KIND_HEARTBEAT, 1), later);
    list.Expire(later);
    EXPECT_FALSE(list.IsListed(kept));
    EXPECT_EQ(list.CountAt(kLoopback), 0u);
}

// A withdrawal must match the address, the port and the instance. The instance matters when a new
// game takes over a port: a late withdrawal for game 41 must not remove game 42 from the same
// endpoint. The successful case comes last because the earlier ones need the host still listed.
TEST(MasterListTest, AWithdrawalTakesOffOnlyTheGameOfItsAddressAndInstance)
{
    MasterList list(Limits(16, 4), 5);
    const Endpoint host = At(kLoopback, 26900);
    Announce(list, host, 42, 1.0);
    Announce(list, At(kLoopback, 26901), 43, 1.0);
    struct Case
    {
        const char* what;
        Endpoint from;
        uint64_t instance;
        bool listedAfter;
    };
    const Case cases[] = {
        {"an earlier game's instance", host, 41, true},
        {"the same instance from another port", At(kLoopback, 26902), 42, true},
        {"the host itself", host, 42, false},
    };
    for (const Case& c : cases)
    {
        Send(list, c.from, MasterDatagram::EncodeHostNote(MasterDatagram::KIND_WITHDRAW, c.instance), 2.0);
        // Checks the host and not the sender, since the question is whether a note from port 26902
        // can remove the game at 26900.
        EXPECT_EQ(list.IsListed(host), c.listedAfter) << c.what;
    }
    EXPECT_TRUE(list.IsListed(At(kLoopback, 26901)));
    EXPECT_EQ(list.CountAt(kLoopback), 1u);
}

TEST(MasterListTest, OneAddressCannotFillTheListAndTheWholeListIsBounded)
{
    MasterList list(Limits(6, 4), 77);
    const Endpoint real = At(kOther, 26900);
    Announce(list, real, 1, 0.0);
    // A flood from one address: every fake answers its query like a game.
    int refusedForAddress = 0;
    // Ports 1000 to 1199 make 200 fakes, each with its port as instance so that no two are the
    // same game. Four get in and the other 196 are refused.
    for (uint16_t port = 1000; port < 1200; ++port)
        if (Refusal(Announce(list, At(kLoopback, port), port, 1.0)) == MasterDatagram::REASON_ADDRESS_FULL)
            ++refusedForAddress;
    EXPECT_EQ(list.CountAt(kLoopback), 4u);
    EXPECT_EQ(refusedForAddress, 196);
    EXPECT_TRUE(list.IsListed(real)) << "the flood hid the real host";
    // The sixth game comes from a third address; the seventh finds the list full.
    EXPECT_EQ(Refusal(Announce(list, At(0x0A000003, 5), 9, 1.0)), 0);
    // This address has no game of its own yet, so only the bound on the whole list can refuse it,
    // and the reason has to say so.
    EXPECT_EQ(Refusal(Announce(list, At(0x0A000004, 5), 10, 1.0)), MasterDatagram::REASON_LIST_FULL);
    EXPECT_EQ(list.Count(), 6u);
    // A listed game stays listed while the list is full.
    EXPECT_EQ(Refusal(Announce(list, real, 1, 2.0)), 0);
    EXPECT_TRUE(list.IsListed(real));
}

TEST(MasterListTest, HeartbeatsFromAnyNumberOfForgedSendersCostNoMemory)
{
    MasterList list(Limits(1024, 8), 3);
    size_t queries = 0;
    for (uint32_t i = 0; i < 100000; ++i)
    {
        // Port 0 must not come up, because the list gives it no reply and the query count would
        // fall short. The remainder keeps the port within 1 to 65535: low bits of 65535 give port
        // 1 again, where a plain 1 + 65535 would wrap to 0. The shift moves on to the next address
        // once i reaches 65536.
        const Endpoint fake = At(kLoopback + (i >> 16), static_cast<uint16_t>(1 + (i & 0xFFFF) % 65535));
        queries += Send(list, fake, MasterDatagram::EncodeHostNote(MasterDatagram::KIND_HEARTBEAT, i), 1.0).size();
        // Answers that were never asked for, with whatever nonce.
        OnlineDatagram::Answer answer;
        answer.nonce = i;
        Send(list, fake, OnlineDatagram::EncodeAnswer(answer), 1.0);
    }
    EXPECT_EQ(queries, 100000u) << "each heartbeat gets one query and nothing else";
    EXPECT_EQ(list.Count(), 0u);
}

// The host is listed at 0.0 and the bad datagrams arrive at 1.0, well inside the 20 second expiry,
// so a missing host can only mean that a datagram was acted on.
TEST(MasterListTest, MalformedDatagramsAreDroppedWithoutAnAnswer)
{
    MasterList list(Limits(16, 4), 11);
    const Endpoint host = At(kLoopback, 26900);
    Announce(list, host, 5, 0.0);
    ASSERT_TRUE(list.IsListed(host));

    MasterDatagram::Bytes heartbeat = MasterDatagram::EncodeHostNote(MasterDatagram::KIND_HEARTBEAT, 5);
    MasterDatagram::Bytes withdraw = MasterDatagram::EncodeHostNote(MasterDatagram::KIND_WITHDRAW, 5);
    MasterDatagram::Bytes request = MasterDatagram::EncodeListRequest(1, 0);
    struct Case
    {
        const char* what;
        MasterDatagram::Bytes bytes;
    };
    // Entries 3, 4, 5 and 7 start as well-formed copies and are spoiled by index below the table.
    // Adding or moving a row means adjusting those indexes too, or the wrong datagram is changed
    // and a good one is sent as malformed.
    std::vector<Case> cases = {
        {"empty", {}},
        {"the magic alone", {'T', 'W', 'M', 'L'}},
        {"a heartbeat cut short", MasterDatagram::Bytes(heartbeat.begin(), heartbeat.end() - 1)},
        {"a heartbeat with a trailing byte", heartbeat},
        {"a withdrawal of another version", withdraw},
        {"a withdrawal of an unknown kind", withdraw},
        {"a list request without its padding", MasterDatagram::Bytes(request.begin(), request.begin() + 12)},
        {"a list request one byte too long", request},
        {"a list page sent to the list", MasterDatagram::EncodeList(MasterDatagram::ListPage())},
        {"a refusal sent to the list", MasterDatagram::EncodeRefused(MasterDatagram::REASON_LIST_FULL)},
        {"a query sent to the list", OnlineDatagram::EncodeQuery(1)},
        {"noise", MasterDatagram::Bytes(3000, 0xAB)},
    };
    cases[3].bytes.push_back(0);
    // The version byte follows the four magic bytes, and the kind byte comes after it at index 5.
    cases[4].bytes[4] = MasterDatagram::kVersion + 1;
    cases[5].bytes[5] = 99;
    cases[7].bytes.push_back(0);
    for (const Case& c : cases)
    {
        EXPECT_TRUE(Send(list, host, c.bytes, 1.0).empty()) << c.what;
        // The spoiled withdrawals come from the host's own endpoint with its real instance, 5, so
        // a list that overlooked the version or the kind could take the game off without sending
        // any reply. The check for an empty reply alone would not notice that.
        EXPECT_TRUE(list.IsListed(host)) << c.what;
    }
    // From port 0 nothing is answered, not even a good heartbeat.
    EXPECT_TRUE(Send(list, At(kLoopback, 0), heartbeat, 1.0).empty());
}

// A request is padded to a fixed size and a page may not exceed it, so a request with a forged
// sender cannot make the list send more bytes than it received. The 200 games are therefore read
// in several pages.
TEST(MasterListTest, TheListComesInPagesNoLargerThanTheirRequest)
{
    MasterList list(Limits(1024, 1024), 8);
    for (uint16_t port = 1; port <= 200; ++port)
        Announce(list, At(kLoopback, port), port, 0.0);
    ASSERT_EQ(list.Count(), 200u);
    std::vector<Endpoint> read;
    uint16_t first = 0;
    // The bound of 10 pages ends the loop even if a page comes back empty and the read makes no
    // progress; the size check after the loop then fails. To pass, pages must average at least 20
    // entries.
    for (int pages = 0; pages < 10 && read.size() < 200; ++pages)
    {
        const std::vector<MasterList::Outgoing> out =
            Send(list, At(kOther, 4000), MasterDatagram::EncodeListRequest(77, first), 1.0);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_LE(out[0].bytes.size(), MasterDatagram::kListRequestSize);
        MasterDatagram::ListPage page;
        ASSERT_TRUE(MasterDatagram::DecodeList(out[0].bytes.data(), out[0].bytes.size(), page));
        EXPECT_EQ(page.nonce, 77u);
        EXPECT_EQ(page.total, 200u);
        EXPECT_EQ(page.first, first);
        read.insert(read.end(), page.entries.begin(), page.entries.end());
        // The next request starts right after the entries read so far: if the first page held 50,
        // the second asks from index 50. The list does not change in between, so nothing is
        // skipped or read twice.
        first = static_cast<uint16_t>(first + page.entries.size());
    }
    ASSERT_EQ(read.size(), 200u);
    for (uint16_t i = 0; i < 200; ++i)
        EXPECT_EQ(read[i].port, i + 1) << "the list keeps the order the games came in";
    // A page asked for beyond the end is empty.
    const std::vector<MasterList::Outgoing> past =
        Send(list, At(kOther, 4000), MasterDatagram::EncodeListRequest(1, 5000), 1.0);
    MasterDatagram::ListPage page;
    ASSERT_TRUE(MasterDatagram::DecodeList(past[0].bytes.data(), past[0].bytes.size(), page));
    EXPECT_TRUE(page.entries.empty());
}

// The untouched page has to decode first, so that each failure below comes from the one thing its
// case changes.
TEST(MasterDatagramTest, AListPageThatLiesAboutItsSizeIsRefused)
{
    MasterDatagram::ListPage page;
    page.nonce = 3;
    page.total = 2;
    page.entries = {At(kLoopback, 1), At(kOther, 2)};
    const MasterDatagram::Bytes good = MasterDatagram::EncodeList(page);
    MasterDatagram::ListPage read;
    ASSERT_TRUE(MasterDatagram::DecodeList(good.data(), good.size(), read));
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[1].ToString(), "10.0.0.2:2");

    struct Case
    {
        const char* what;
        size_t at;
        uint8_t value;
        int trim;
    };
    // Past the header, the total sits at offset 4, the first index at 6 and the count at 8. The
    // good page has total 2, first 0 and count 2. With total 1, 0 + 2 entries run past it; with
    // first 2, 2 + 2 run past a total of 2. The last row writes back the byte the magic already
    // starts with, so only the trim spoils that page.
    const Case cases[] = {
        {"a count beyond the datagram", MasterDatagram::kHeader + 8, 3, 0},
        {"a count short of the datagram", MasterDatagram::kHeader + 8, 1, 0},
        {"entries beyond the total", MasterDatagram::kHeader + 4, 1, 0},
        {"a page starting past the total", MasterDatagram::kHeader + 6, 2, 0},
        {"the last entry cut", 0, 'T', 1},
    };
    for (const Case& c : cases)
    {
        MasterDatagram::Bytes bad = good;
        bad[c.at] = c.value;
        bad.resize(bad.size() - static_cast<size_t>(c.trim));
        EXPECT_FALSE(MasterDatagram::DecodeList(bad.data(), bad.size(), read)) << c.what;
    }
}

namespace
{

// The master list on 127.0.0.1 in a thread of its own, as the program runs it.
class RunningMaster
{
public:
    // The polling thread starts even when Open fails, so a test must check IsOpen before it uses
    // the address. The thread holds a pointer to this object, which therefore has to stay where it
    // was built.
    explicit RunningMaster(const MasterList::Limits& limits) : mServer(limits, 0x5eed)
    {
        std::string error;
        // Port 0 lets the system pick a free port, so tests can run side by side; GetPort then
        // tells which one it was.
        mOpen = mServer.Open("127.0.0.1", 0, error);
        mThread = std::thread([this] {
            while (!mStop)
                mServer.Poll(5);
        });
    }
    // The flag must be set before the join, or the loop never ends and the join waits forever. The
    // join must come before the members go away, since the thread still uses mServer, and
    // destroying a joinable std::thread ends the program.
    ~RunningMaster()
    {
        mStop = true;
        mThread.join();
    }
    bool IsOpen() const { return mOpen; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(mServer.GetPort()); }
    Endpoint Where() const { return At(kLoopback, mServer.GetPort()); }

private:
    Online::MasterServer mServer;
    bool mOpen = false;
    // Atomic because the test thread writes it while the polling thread reads it.
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

// The process id in the upper bits keeps test programs running at the same time apart, and n tells
// hosts within one program apart. With process id 1000 and n 2 the result is 65536002. n has to
// stay below 65536 or it runs into the process id.
uint64_t InstanceId(uint64_t n)
{
    return (static_cast<uint64_t>(getpid()) << 16) | n;
}

std::vector<OnlineDatagram::Key> HostKeys()
{
    OnlineDatagram::Key name;
    name.id = 1;
    name.value = "Harbour Nights";
    OnlineDatagram::Key slots;
    slots.id = 10;
    slots.value = "4";
    return {name, slots};
}

// The host's passes until the list shows (or no longer shows) it; bounded by
// passes, each of which waits on the list's answer.
bool PassUntil(Online::QueryReporter& host, const std::string& master, bool listed)
{
    for (int pass = 0; pass < 500; ++pass)
    {
        // The host gets its turn before the list is asked. The handshake takes several datagrams
        // back and forth, so one pass may not be enough.
        host.Process(HostKeys);
        std::vector<Endpoint> hosts;
        // The result is not looked at: a fetch that fills in nothing simply counts as a pass in
        // which the host was not listed.
        Online::MasterClient::FetchList(master, 2000, hosts);
        bool found = false;
        // Comparing ports is enough here, because all these hosts run on the loopback address.
        for (const Endpoint& e : hosts)
            found = found || e.port == host.GetPort();
        if (found == listed)
            return true;
        usleep(2000);
    }
    return false;
}

} // namespace

TEST(OnlineMasterTest, AnAnnouncedHostIsListedFoundByTheBrowserAndGoneWhenItStops)
{
    RunningMaster master(Limits(16, 4));
    ASSERT_TRUE(master.IsOpen());
    EXPECT_TRUE(Online::MasterClient::Probe(master.Address(), 5000));

    Online::QueryReporter host;
    ASSERT_TRUE(host.Start(31800, 31900, InstanceId(1)));
    host.AnnounceTo(master.Where());
    ASSERT_TRUE(PassUntil(host, master.Address(), true));

    // The browser asks the list, then the host itself, which answers in its passes.
    Online::ServerSearch search;
    ASSERT_TRUE(search.StartOnline(master.Address(), 5000, 30000));
    bool finished = false;
    for (int pass = 0; pass < 10000 && !finished; ++pass)
    {
        // The host has to be served in the same loop as the search. Without this call the
        // browser's query would stay in the host's socket and the search would find no game.
        host.Process(HostKeys);
        search.Think(finished);
        usleep(1000);
    }
    ASSERT_TRUE(finished);
    ASSERT_EQ(search.GetEntries().size(), 1u);
    EXPECT_EQ(search.GetEntries()[0].GetString("hostname", ""), "Harbour Nights");
    EXPECT_EQ(search.GetEntries()[0].port, host.GetPort());

    host.Stop();
    std::vector<Endpoint> hosts;
    bool gone = false;
    for (int ask = 0; ask < 200 && !gone; ++ask)
    {
        // An assertion, because a failed fetch could also leave the vector empty and would then
        // pass for a withdrawn game. The loop asks again since the master handles the withdrawal
        // in its own thread, at its own time.
        ASSERT_TRUE(Online::MasterClient::FetchList(master.Address(), 2000, hosts));
        gone = hosts.empty();
    }
    EXPECT_TRUE(gone) << "the withdrawal left the game listed";
}

// With one place per address, the first host must be seen in the list before the second announces
// itself; otherwise either of them could win the place.
TEST(OnlineMasterTest, AHostOverItsAddressesCapIsToldAndStopsAnnouncing)
{
    RunningMaster master(Limits(16, 1));
    ASSERT_TRUE(master.IsOpen());
    Online::QueryReporter first;
    Online::QueryReporter second;
    ASSERT_TRUE(first.Start(31800, 31900, InstanceId(2)));
    ASSERT_TRUE(second.Start(31800, 31900, InstanceId(3)));
    first.AnnounceTo(master.Where());
    ASSERT_TRUE(PassUntil(first, master.Address(), true));
    second.AnnounceTo(master.Where());
    int refusal = 0;
    // The refusal arrives over the network some passes later, so the loop polls for it, with 0
    // meaning none so far.
    for (int pass = 0; pass < 2000 && refusal == 0; ++pass)
    {
        second.Process(HostKeys);
        refusal = second.TakeRefusal();
        usleep(1000);
    }
    EXPECT_EQ(refusal, MasterDatagram::REASON_ADDRESS_FULL);
    EXPECT_FALSE(second.IsAnnounced());
    EXPECT_TRUE(first.IsAnnounced());
}

TEST(OnlineMasterTest, TheAvailabilityCheckGivesUpOnAListThatDoesNotAnswer)
{
    // A bound socket that never reads: the list's port, but no list behind it.
    Online::QueryReporter silent;
    // Process is never called on this reporter, so queries reach its port and get no reply.
    ASSERT_TRUE(silent.Start(31800, 31900, InstanceId(4)));
    const std::string address = "127.0.0.1:" + std::to_string(silent.GetPort());
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(Online::MasterClient::Probe(address, 300));
    // The bound is deliberately loose: it shows that the probe ends at all, without failing on a
    // slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    struct Case
    {
        const char* text;
    };
    // Each text breaks one rule: empty, no port, an empty port, an empty host, a port above 65535,
    // and a port with a letter after its digits.
    for (const Case& c : {Case{""}, Case{"127.0.0.1"}, Case{"127.0.0.1:"}, Case{":27900"}, Case{"127.0.0.1:70000"},
                          Case{"127.0.0.1:27x"}})
    {
        Endpoint where;
        EXPECT_FALSE(Online::MasterClient::Resolve(c.text, where)) << c.text;
        EXPECT_FALSE(Online::MasterClient::Probe(c.text, 300)) << c.text;
    }
    Endpoint where;
    ASSERT_TRUE(Online::MasterClient::Resolve("127.0.0.1:27900", where));
    EXPECT_EQ(where.ToString(), "127.0.0.1:27900");
}

TEST(OnlineMasterTest, AHostAnswersOneAddressOnlySoOftenASecond)
{
    // Queries are small and answers large: a flood of forged queries must not
    // turn the host into a loud speaker aimed at someone else.
    Online::QueryReporter host;
    ASSERT_TRUE(host.Start(31800, 31900, InstanceId(5)));
    // The queries come from many ports of one address, so a limit counted per port would let more
    // answers through than the one expected here. The test only says something while 250 is above
    // kAnswersPerAddress.
    const std::vector<std::vector<uint8_t>> queries(250, OnlineDatagram::EncodeQuery(9));
    ASSERT_EQ(TestSupport::SendFromManyPorts(host.GetPort(), queries, 64), queries.size());
    int answered = 0;
    // The passes run without a pause so that they share one allowance; a delay between them could
    // let the host answer more.
    for (int pass = 0; pass < 5; ++pass)
        answered += host.Process(HostKeys);
    EXPECT_EQ(answered, Online::QueryReporter::kAnswersPerAddress);
}

TEST(OnlineMasterTest, TheBrowsersListIsFetchedWhileItsFramesGoOn)
{
    // A master list that takes the request and never answers.
    const int silent = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(silent, 0);
    // The zeroed port asks the system for a free one, and getsockname below writes the chosen port
    // back into the same structure.
    sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, bind(silent, reinterpret_cast<sockaddr*>(&at), sizeof at));
    socklen_t size = sizeof at;
    ASSERT_EQ(0, getsockname(silent, reinterpret_cast<sockaddr*>(&at), &size));
    const std::string address = "127.0.0.1:" + std::to_string(ntohs(at.sin_port));

    Online::ServerSearch search;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(search.StartOnline(address, 1500, 1000));
    // The start hands the wait to the fetch: the frame that asked goes on,
    // and the next frames' passes take nothing until the answer is due.
    EXPECT_TRUE(search.IsFetchingList());
    bool finished = false;
    // While the list is awaited, a pass reports nothing new and must not call the search finished.
    EXPECT_EQ(0, search.Think(finished));
    EXPECT_FALSE(finished);
    int passes = 0;
    while (!finished && std::chrono::steady_clock::now() - started < std::chrono::seconds(30))
    {
        search.Think(finished);
        ++passes;
        usleep(1000);
    }
    EXPECT_TRUE(finished);
    EXPECT_FALSE(search.IsFetchingList());
    EXPECT_TRUE(search.GetEntries().empty());
    // Frames went on the whole while the list was awaited.
    EXPECT_GT(passes, 10);
    close(silent);
}

TEST(OnlineMasterTest, ASearchHaltedWhileTheListIsAwaitedEndsAtOnce)
{
    const int silent = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, bind(silent, reinterpret_cast<sockaddr*>(&at), sizeof at));
    socklen_t size = sizeof at;
    ASSERT_EQ(0, getsockname(silent, reinterpret_cast<sockaddr*>(&at), &size));
    {
        // The inner scope destroys the search while the socket is still open and silent, so its
        // destructor also runs with the list's answer still outstanding.
        Online::ServerSearch search;
        ASSERT_TRUE(search.StartOnline("127.0.0.1:" + std::to_string(ntohs(at.sin_port)), 1000, 1000));
        search.Halt();
        EXPECT_FALSE(search.IsFetchingList());
        EXPECT_FALSE(search.IsRunning());
        bool finished = false;
        EXPECT_EQ(0, search.Think(finished));
    }
    // The fetch thread ends on its own after its time limit; nothing of the
    // search it served is touched by then.
    close(silent);
}
