/*
 * Tests the server query protocol in two layers: first the byte format of OnlineDatagram alone,
 * then QueryReporter hosts and a ServerSearch exchanging real UDP packets over loopback. Nothing
 * there runs by itself: a host answers when Process is called and a search advances when Think is
 * called, so a test interleaves both in one loop. The exception is UpdateEntry, which blocks and
 * therefore needs the host on a second thread. The port range is shared with other runs on the
 * machine, so results are picked out by port and instance ids are built from the process id.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/online/OnlineDatagram.h"
#include "platform/online/QueryReporter.h"
#include "platform/online/ServerSearch.h"

using Online::OnlineDatagram;
using Online::QueryReporter;
using Online::ServerSearch;

namespace
{

const std::vector<std::string> kLoopbackOnly = {"127.0.0.1"};

// Sets only id and value; type and index keep the defaults of Key. With those defaults the search
// below finds id 1 as "hostname" and id 10 as "maxplayers".
OnlineDatagram::Key ServerKey(int id, const std::string& value)
{
    OnlineDatagram::Key key;
    key.id = static_cast<uint8_t>(id);
    key.value = value;
    return key;
}

// The returned source builds its keys anew on each call and holds its own copy of the name, so it
// stays valid after the caller's string is gone.
QueryReporter::KeySource NamedHost(const std::string& name)
{
    return [name] {
        std::vector<OnlineDatagram::Key> keys = {ServerKey(1, name), ServerKey(10, "4")};
        OnlineDatagram::Key player;
        player.type = OnlineDatagram::KEY_PLAYER;
        // Index 1 is sent without an index 0, so a reader can tell a player that was sent
        // ("player_1" gives "Vinnie") from one that falls back to the caller's default
        // ("player_0").
        player.index = 1;
        player.id = 21;
        player.value = "Vinnie";
        keys.push_back(player);
        return keys;
    };
}

// Runs a whole search while the hosts answer in their own passes, as the
// hosting machines do frame by frame; the search ends by itself.
void RunSearch(ServerSearch& search, const std::vector<QueryReporter*>& hosts,
               const std::vector<QueryReporter::KeySource>& sources, int* answers = nullptr)
{
    bool finished = false;
    // Only a guard against hanging: a search normally ends by its own time limit long before this.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!finished && std::chrono::steady_clock::now() < giveUp)
    {
        // Hosts and sources are matched by position, so sources needs at least as many elements as
        // hosts. Two empty lists run the search with nobody answering.
        for (size_t i = 0; i < hosts.size(); ++i)
            hosts[i]->Process(sources[i]);
        // Think returns the answers taken in this pass. They are added to the caller's count,
        // which must therefore start at zero.
        const int taken = search.Think(finished);
        if (answers != nullptr)
            *answers += taken;
        usleep(2000);
    }
    // A fatal assertion in a helper returns from the helper alone; the calling test carries on
    // with its own checks.
    ASSERT_TRUE(finished);
}

// A host's instance id unique on this machine: a search keeps one entry per
// instance, so another run's host with the same id would hide this one's.
uint64_t InstanceId(uint64_t n)
{
    // The low 16 bits are left for n, so n must stay below 65536 to keep clear of the process id.
    // Process 3 with n = 7 gives 0x30007.
    return (static_cast<uint64_t>(getpid()) << 16) | n;
}

// The indices of the answers from the given ports: other runs on this machine
// may answer the same search from ports of their own in the range.
std::vector<size_t> From(const ServerSearch& search, const std::vector<uint16_t>& ports)
{
    // Holds positions in GetEntries(), not copies, so they are good only while the search keeps
    // its entries in place.
    std::vector<size_t> found;
    for (size_t i = 0; i < search.GetEntries().size(); ++i)
        if (std::find(ports.begin(), ports.end(), search.GetEntries()[i].port) != ports.end())
            found.push_back(i);
    return found;
}

} // namespace

TEST(OnlineDatagramTest, AnswerRoundTripsKeysAndInstance)
{
    OnlineDatagram::Answer answer;
    // Eight different bytes, so that a lost or swapped byte changes the value read back.
    answer.instanceId = 0x0102030405060708ull;
    answer.nonce = 77;
    // Covers a plain text, a negative number carried as text, and an empty value, which must come
    // back as a key that is present rather than disappear.
    answer.keys = {ServerKey(1, "Uptown"), ServerKey(19, "-17766"), ServerKey(6, "")};
    const OnlineDatagram::Bytes bytes = OnlineDatagram::EncodeAnswer(answer);
    OnlineDatagram::Answer read;
    ASSERT_TRUE(OnlineDatagram::DecodeAnswer(bytes.data(), bytes.size(), read));
    EXPECT_EQ(read.instanceId, answer.instanceId);
    EXPECT_EQ(read.nonce, 77u);
    ASSERT_EQ(read.keys.size(), 3u);
    EXPECT_EQ(read.keys[0].value, "Uptown");
    EXPECT_EQ(read.keys[1].id, 19);
    EXPECT_EQ(read.keys[2].value, "");
}

TEST(OnlineDatagramTest, LongValuesAndManyKeysStayInsideOneDatagram)
{
    OnlineDatagram::Answer answer;
    // Twenty values of 400 characters ask for 8000 bytes of text. The first key must come back cut
    // to exactly kMaxValue; how many of the others fit is left open.
    for (int i = 0; i < 20; ++i)
        answer.keys.push_back(ServerKey(1, std::string(400, 'x')));
    const OnlineDatagram::Bytes bytes = OnlineDatagram::EncodeAnswer(answer);
    EXPECT_LE(bytes.size(), OnlineDatagram::kMaxDatagram);
    OnlineDatagram::Answer read;
    ASSERT_TRUE(OnlineDatagram::DecodeAnswer(bytes.data(), bytes.size(), read));
    ASSERT_FALSE(read.keys.empty());
    EXPECT_EQ(read.keys[0].value.size(), OnlineDatagram::kMaxValue);
}

TEST(OnlineDatagramTest, RefusesMalformedDatagrams)
{
    OnlineDatagram::Answer answer;
    // With one key whose value is the six bytes of "Uptown", the fields patched below sit at known
    // offsets. Each case changes a fresh copy of this datagram, so the refusal comes from that one
    // change.
    answer.keys = {ServerKey(1, "Uptown")};
    const OnlineDatagram::Bytes good = OnlineDatagram::EncodeAnswer(answer);
    struct Case
    {
        const char* what;
        OnlineDatagram::Bytes bytes;
    };
    std::vector<Case> cases;
    // An empty vector may hand over a null data pointer, so the decoder has to go by the size
    // before it reads.
    cases.push_back({"empty", {}});
    // Seven bytes include the version at offset 4 and the kind at offset 5, but end before the key
    // count at offset 18.
    cases.push_back({"cut in the header", OnlineDatagram::Bytes(good.begin(), good.begin() + 7)});
    cases.push_back({"cut in the value", OnlineDatagram::Bytes(good.begin(), good.end() - 1)});
    OnlineDatagram::Bytes bytes = good;
    bytes[0] = 'X';
    cases.push_back({"other magic", bytes});
    bytes = good;
    bytes[4] = OnlineDatagram::kVersion + 1;
    cases.push_back({"other version", bytes});
    bytes = good;
    bytes[5] = OnlineDatagram::KIND_QUERY;
    cases.push_back({"a query's kind", bytes});
    bytes = good;
    bytes.push_back(0);
    cases.push_back({"trailing byte", bytes});
    bytes = good;
    // The value fills the last six bytes, so its length byte is the one just before them. It now
    // promises 200 bytes where 6 are left.
    bytes[good.size() - 6 - 1] = 200; // the value length byte of the one key
    cases.push_back({"value longer than the datagram", bytes});
    bytes = good;
    bytes[18] = 50; // the key count
    cases.push_back({"more keys than the datagram", bytes});
    bytes = good;
    bytes[20] = OnlineDatagram::KEY_PLAYER; // the key's table and player number
    // Player numbers start at 0 and eight are allowed, so 7 is the last good one and 8 is the
    // ninth player.
    bytes[21] = 8;
    cases.push_back({"ninth player", bytes});
    bytes = good;
    bytes[20] = 3;
    cases.push_back({"unknown key table", bytes});
    bytes = good;
    bytes.resize(OnlineDatagram::kMaxDatagram + 1, 0);
    cases.push_back({"over the datagram size", bytes});
    for (const Case& c : cases)
    {
        OnlineDatagram::Answer read;
        EXPECT_FALSE(OnlineDatagram::DecodeAnswer(c.bytes.data(), c.bytes.size(), read)) << c.what;
    }
    uint32_t nonce = 0;
    // The kinds are kept apart in both directions: above, a query's kind is refused as an answer;
    // here, a well-formed answer is refused as a query.
    EXPECT_FALSE(OnlineDatagram::DecodeQuery(good.data(), good.size(), nonce));
    const OnlineDatagram::Bytes query = OnlineDatagram::EncodeQuery(9);
    EXPECT_TRUE(OnlineDatagram::DecodeQuery(query.data(), query.size(), nonce));
    EXPECT_EQ(nonce, 9u);
}

TEST(OnlineQueryTest, TwoHostsOnConsecutivePortsAreListedOnceEach)
{
    uint16_t first = 0;
    uint16_t last = 0;
    QueryReporter::QueryPortRange(first, last);
    // Both ends belong to the range, so a difference of 100 means 101 ports.
    EXPECT_EQ(last - first, 100);
    QueryReporter hostA;
    QueryReporter hostB;
    ASSERT_TRUE(hostA.Start(first, last, InstanceId(1001)));
    ASSERT_TRUE(hostB.Start(first, last, InstanceId(1002)));
    // Start walks up from the first port to one that is free, so the second host lands just behind
    // the first.
    EXPECT_EQ(hostB.GetPort(), hostA.GetPort() + 1);

    ServerSearch search;
    // The same host reached twice (as by loop-back and by the network) is one entry.
    ASSERT_TRUE(search.Start({"127.0.0.1", "127.0.0.1"}, first, last, 1000));
    int answers = 0;
    RunSearch(search, {&hostA, &hostB}, {NamedHost("Uptown"), NamedHost("Docks")}, &answers);
    // Two hosts each reached through two addresses make four answers. Other runs on the machine
    // can add more, so this is a lower bound.
    EXPECT_GE(answers, 4);
    const std::vector<size_t> ours = From(search, {hostA.GetPort(), hostB.GetPort()});
    // The four answers fold into two entries because entries are kept by instance id.
    ASSERT_EQ(ours.size(), 2u);
    // Entries may stand in either order, so the expected name and port are chosen by instance id
    // and not by position.
    for (size_t index : ours)
    {
        const ServerSearch::Entry& entry = search.GetEntries()[index];
        EXPECT_EQ(entry.address, "127.0.0.1");
        EXPECT_EQ(entry.GetString("hostname", ""), entry.instanceId == InstanceId(1001) ? "Uptown" : "Docks");
        EXPECT_EQ(entry.port, entry.instanceId == InstanceId(1001) ? hostA.GetPort() : hostB.GetPort());
        EXPECT_EQ(entry.GetInt("maxplayers", -1), 4);
        EXPECT_EQ(entry.GetString("player_1", "Player"), "Vinnie");
        EXPECT_EQ(entry.GetString("player_0", "Player"), "Player");
        EXPECT_GE(entry.ping, 0);
    }
}

TEST(OnlineQueryTest, HostAnswersOnlyInsideItsPassesAndAStoppedHostFreesItsPort)
{
    uint16_t first = 0;
    uint16_t last = 0;
    QueryReporter::QueryPortRange(first, last);
    {
        QueryReporter host;
        ASSERT_TRUE(host.Start(first, last, InstanceId(7)));
        const uint16_t port = host.GetPort();
        ServerSearch search;
        ASSERT_TRUE(search.Start(kLoopbackOnly, first, last, 300));
        // With no hosts in the list, Process is never called: the query reaches the host's open
        // socket but gets no reply.
        RunSearch(search, {}, {});
        EXPECT_TRUE(From(search, {port}).empty()) << "the host never ran a pass";
        host.Stop();
        // The first host object is still alive here, so getting the same port again shows that
        // Stop itself released it and not the destructor.
        QueryReporter again;
        ASSERT_TRUE(again.Start(first, last, InstanceId(8)));
        EXPECT_EQ(again.GetPort(), port);
    }
}

TEST(OnlineQueryTest, GarbageAnswersAreDroppedAndTheSearchStillEnds)
{
    uint16_t first = 0;
    uint16_t last = 0;
    QueryReporter::QueryPortRange(first, last);
    // A stranger on the first free port answers every query with bytes of its own.
    const int stranger = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(stranger, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool bound = false;
    // The counter is wider than a port number, so stepping past last cannot wrap round to 0, as a
    // 16-bit counter would if last were 65535.
    for (uint32_t port = first; port <= last && !bound; ++port)
    {
        address.sin_port = htons(static_cast<uint16_t>(port));
        bound = bind(stranger, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ASSERT_TRUE(bound);
    // The loop stops as soon as bind succeeds, before sin_port is written again, so the address
    // still holds the port that was bound.
    const uint16_t strangerPort = ntohs(address.sin_port);
    QueryReporter host;
    ASSERT_TRUE(host.Start(first, last, InstanceId(42)));

    ServerSearch search;
    ASSERT_TRUE(search.Start(kLoopbackOnly, first, last, 1000));
    bool finished = false;
    bool answered = false;
    while (!finished)
    {
        uint8_t buffer[64];
        sockaddr_in from = {};
        socklen_t fromSize = sizeof from;
        // MSG_DONTWAIT makes recvfrom return at once when nothing has arrived; a blocking read
        // would keep the host and the search from getting their turns.
        if (!answered && recvfrom(stranger, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from),
                                  &fromSize) > 0)
        {
            OnlineDatagram::Answer lie;
            lie.keys = {ServerKey(1, "Liar")};
            OnlineDatagram::Bytes bytes = OnlineDatagram::EncodeAnswer(lie);
            // Cuts the value "Liar" to "Li" while its length byte still says four, so the decoder
            // runs out of bytes inside the value.
            bytes.resize(bytes.size() - 2);
            sendto(stranger, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), fromSize);
            // One cut answer is enough; queries that reach this socket later stay unread.
            answered = true;
        }
        host.Process(NamedHost("Uptown"));
        search.Think(finished);
        usleep(2000);
    }
    close(stranger);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(From(search, {strangerPort}).empty()) << "a cut answer is no entry";
    const std::vector<size_t> ours = From(search, {host.GetPort()});
    // The bad packet must not cost the search the good one: the real host, on another port, is
    // still listed.
    ASSERT_EQ(ours.size(), 1u);
    EXPECT_EQ(search.GetEntries()[ours[0]].GetString("hostname", ""), "Uptown");
}

TEST(OnlineQueryTest, FullUpdateAsksTheHostAgainAndGivesUpWhenItIsGone)
{
    uint16_t first = 0;
    uint16_t last = 0;
    QueryReporter::QueryPortRange(first, last);
    QueryReporter host;
    ASSERT_TRUE(host.Start(first, last, InstanceId(5)));
    ServerSearch search;
    ASSERT_TRUE(search.Start(kLoopbackOnly, first, last, 500));
    RunSearch(search, {&host}, {NamedHost("Before")});
    const std::vector<size_t> ours = From(search, {host.GetPort()});
    ASSERT_EQ(ours.size(), 1u);
    // UpdateEntry refreshes the entry where it stands, so this index is used for all the checks
    // below.
    const size_t index = ours[0];

    // The host answers from its own thread here only because the update blocks this one.
    std::atomic<bool> done(false);
    // While this thread runs, it alone touches the host; the test thread shares just the atomic
    // flag with it and calls host.Stop() only after the join.
    std::thread answering([&] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done && std::chrono::steady_clock::now() < giveUp)
        {
            host.Process(NamedHost("After"));
            usleep(1000);
        }
    });
    const bool updated = search.UpdateEntry(index, 60000);
    // The flag and the join come before the assertion: a failing ASSERT returns from the test, and
    // destroying a thread that is still joinable ends the whole program.
    done = true;
    answering.join();
    ASSERT_TRUE(updated);
    EXPECT_EQ(search.GetEntries()[index].GetString("hostname", ""), "After");

    host.Stop();
    EXPECT_FALSE(search.UpdateEntry(index, 300));
    // A failed update keeps the values last received instead of emptying the entry.
    EXPECT_EQ(search.GetEntries()[index].GetString("hostname", ""), "After");
    // An index past the end is answered with false and needs no check by the caller.
    EXPECT_FALSE(search.UpdateEntry(search.GetEntries().size() + 5, 300));
}
