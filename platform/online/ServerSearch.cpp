/*
 * Gathers game servers into mEntries by sending queries that carry a nonce and reading the answers
 * from one non-blocking UDP socket. A local search sends its queries at once in Start; an internet
 * search has a detached thread fetch the host list first, and Think sends the queries when the
 * list is there. From then on both depend on repeated Think calls, which empty the socket through
 * ReadAnswer until the search ends. UpdateEntry halts a running search and blocks while it uses
 * the same socket and nonce. Entries outlive the search that found them.
 */
#include "platform/online/ServerSearch.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "platform/online/MasterClient.h"
#include "platform/online/OnlineDatagram.h"

namespace Online
{

std::string ServerSearch::Entry::GetString(const std::string& key, const std::string& fallback) const
{
    auto found = values.find(key);
    return found != values.end() ? found->second : fallback;
}

int ServerSearch::Entry::GetInt(const std::string& key, int fallback) const
{
    auto found = values.find(key);
    // Empty text needs its own check: strtol would give 0 with nothing left over, which would pass
    // for a number.
    if (found == values.end() || found->second.empty())
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(found->second.c_str(), &end, 10);
    // The whole text must be a number that fits an int, so "12 " and "3000000000" both give the
    // fallback.
    if (end == nullptr || *end != 0 || value < INT32_MIN || value > INT32_MAX)
        return fallback;
    return static_cast<int>(value);
}

std::vector<std::string> ServerSearch::DiscoveryAddresses()
{
    const char* text = std::getenv("TARNWICK_DISCOVERY_ADDRESS");
    if (text != nullptr && *text != 0)
        return {text};
    return {"255.255.255.255", "127.0.0.1"};
}

ServerSearch::~ServerSearch()
{
    Halt();
}

bool ServerSearch::OpenSocket()
{
    if (mSocket >= 0)
        return true;
    mSocket = socket(AF_INET, SOCK_DGRAM, 0);
    if (mSocket < 0)
        return false;
    fcntl(mSocket, F_SETFL, fcntl(mSocket, F_GETFL) | O_NONBLOCK);
    return true;
}

bool ServerSearch::SendQuery(const std::string& address, uint16_t port)
{
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    // Only dotted IPv4 passes; a host name fails here without ending the caller's loop over the
    // other addresses.
    if (inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1)
        return false;
    // The system refuses a send to the broadcast address unless the socket has this option.
    if (to.sin_addr.s_addr == htonl(INADDR_BROADCAST))
    {
        const int on = 1;
        setsockopt(mSocket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    }
    const OnlineDatagram::Bytes query = OnlineDatagram::EncodeQuery(mNonce);
    return sendto(mSocket, query.data(), query.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) >= 0;
}

bool ServerSearch::Start(const std::vector<std::string>& addresses, uint16_t first, uint16_t last,
                         uint32_t gatherMs)
{
    // Closing the old socket also discards answers still queued on it, and a pending list fetch is
    // given up.
    Halt();
    mEntries.clear();
    mListedHosts.clear();
    if (!OpenSocket())
        return false;
    // Answers to an earlier search carry its nonce and are dropped.
    mNonce = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
             (static_cast<uint32_t>(getpid()) << 16);
    mStarted = std::chrono::steady_clock::now();
    mDeadline = mStarted + std::chrono::milliseconds(gatherMs);
    // SendQuery stands first in the || below, so it runs even after sent is true. Two addresses
    // and 101 ports make 202 queries, and one that gets out is enough to start the search.
    bool sent = false;
    for (const std::string& address : addresses)
        for (uint32_t port = first; port <= last; ++port)
            sent = SendQuery(address, static_cast<uint16_t>(port)) || sent;
    mRunning = sent;
    return sent;
}

bool ServerSearch::StartOnline(const std::string& master, uint32_t listMs, uint32_t gatherMs)
{
    Halt();
    mEntries.clear();
    mListedHosts.clear();
    // Kept for AskListedHosts, since the gather time starts only when the list has come.
    mGatherMs = gatherMs;
    // No master list set: nothing to wait for.
    if (master.empty())
        return false;
    // The thread captures its own share and copies of the arguments, never this, so the search may
    // be halted or destroyed while the fetch goes on.
    std::shared_ptr<ListFetch> fetch = std::make_shared<ListFetch>();
    try
    {
        std::thread([fetch, master, listMs]() {
            std::vector<Endpoint> hosts;
            // What came of a list cut short is still worth asking.
            MasterClient::FetchList(master, listMs, hosts);
            // Locked only after the fetch, so Think never waits for the network. The hosts and
            // done change under one lock, so whoever sees done also sees the full list.
            std::lock_guard<std::mutex> lock(fetch->mutex);
            fetch->hosts = std::move(hosts);
            fetch->done = true;
        }).detach();
    }
    catch (const std::system_error&)
    {
        // The thread could not be created. Halt has already cleared mFetch and mRunning, so the
        // search is simply not running.
        return false;
    }
    mFetch = fetch;
    mRunning = true;
    return true;
}

bool ServerSearch::AskListedHosts(const std::vector<Endpoint>& hosts)
{
    if (hosts.empty() || !OpenSocket())
        return false;
    mNonce = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
             (static_cast<uint32_t>(getpid()) << 16);
    // Restarted here so that an entry's ping leaves out the time spent fetching the list.
    mStarted = std::chrono::steady_clock::now();
    mDeadline = mStarted + std::chrono::milliseconds(mGatherMs);
    bool sent = false;
    for (const Endpoint& host : hosts)
    {
        // Inserted even if the send then fails; such a host never counts as answered, and the
        // search runs to its deadline.
        mListedHosts.insert(host);
        sent = SendQuery(host.IpText(), host.port) || sent;
    }
    return sent;
}

bool ServerSearch::ReadAnswer(int& taken)
{
    uint8_t buffer[OnlineDatagram::kMaxDatagram + 1];
    sockaddr_in from = {};
    socklen_t fromSize = sizeof from;
    const ssize_t size = recvfrom(mSocket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
    // True means read again, so an interrupted call is retried. An empty socket ends the caller's
    // loop, while the datagrams dropped below return true so that those behind them are still
    // read.
    if (size < 0)
        return errno == EINTR;
    OnlineDatagram::Answer answer;
    if (!OnlineDatagram::DecodeAnswer(buffer, static_cast<size_t>(size), answer) || answer.nonce != mNonce)
        return true;
    // An empty set marks a local search, where any sender may answer. Otherwise both address and
    // port must match a listed host.
    if (!mListedHosts.empty())
    {
        Endpoint sender;
        sender.ip = ntohl(from.sin_addr.s_addr);
        sender.port = ntohs(from.sin_port);
        if (mListedHosts.count(sender) == 0)
            return true;
    }

    // One host answers once per address it is reached by: the first answer
    // of an instance makes its entry, later ones only refresh the keys.
    Entry* entry = nullptr;
    for (Entry& known : mEntries)
        if (known.instanceId == answer.instanceId)
            entry = &known;
    if (entry == nullptr)
    {
        // Anyone may answer a search: the list stays within what a browser shows.
        if (mEntries.size() >= MasterClient::kMaxEntries)
            return true;
        mEntries.emplace_back();
        entry = &mEntries.back();
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
        entry->address = text;
        entry->port = ntohs(from.sin_port);
        entry->instanceId = answer.instanceId;
        // Measured when the answer is read, so it includes the wait for the next Think. Later
        // answers leave it as it is.
        entry->ping = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - mStarted)
                                           .count());
    }
    // Cleared first, so keys the host no longer sends do not linger from its earlier answer.
    entry->values.clear();
    for (const OnlineDatagram::Key& key : answer.keys)
    {
        const std::string name = OnlineDatagram::KeyName(key.id);
        if (name.empty())
            continue;
        // Other key types get their index appended: "player_" with index 3 is stored as
        // "player_3", which keeps the players apart.
        if (key.type == OnlineDatagram::KEY_SERVER)
            entry->values[name] = key.value;
        else
            entry->values[name + std::to_string(key.index)] = key.value;
    }
    // Counts refreshes as well as new entries, so the total can exceed the number of entries
    // added.
    ++taken;
    return true;
}

int ServerSearch::Think(bool& finished)
{
    finished = false;
    if (mRunning && mFetch != nullptr)
    {
        std::vector<Endpoint> hosts;
        {
            std::lock_guard<std::mutex> lock(mFetch->mutex);
            if (!mFetch->done)
                return 0;
            hosts = std::move(mFetch->hosts);
        }
        // Done after the lock's scope has closed, since this may free the ListFetch together with
        // its mutex.
        mFetch.reset();
        if (!AskListedHosts(hosts))
        {
            mRunning = false;
            finished = true;
            return 0;
        }
    }
    if (!mRunning || mSocket < 0)
        return 0;
    int taken = 0;
    while (ReadAnswer(taken))
    {
    }
    // An internet update is over once every listed host has answered.
    const bool allAnswered = !mListedHosts.empty() && mEntries.size() >= mListedHosts.size();
    // With three hosts listed and two entries the search waits for the deadline. The socket was
    // drained just before, so answers already queued at the deadline still count.
    if (allAnswered || std::chrono::steady_clock::now() >= mDeadline)
    {
        // Later calls return early on this, which is why finished is reported only once.
        mRunning = false;
        finished = true;
    }
    return taken;
}

// Leaves mEntries and mListedHosts alone, so the results stay readable and UpdateEntry can still
// match listed senders.
void ServerSearch::Halt()
{
    mRunning = false;
    mFetch.reset();
    if (mSocket >= 0)
        close(mSocket);
    mSocket = -1;
}

bool ServerSearch::UpdateEntry(size_t index, uint32_t timeoutMs)
{
    if (index >= mEntries.size())
        return false;
    Halt();
    if (!OpenSocket())
        return false;
    const std::string address = mEntries[index].address;
    const uint64_t instance = mEntries[index].instanceId;
    // A new nonce makes late answers to the previous query fail the check in ReadAnswer.
    ++mNonce;
    mStarted = std::chrono::steady_clock::now();
    if (!SendQuery(address, mEntries[index].port))
        return false;
    const auto deadline = mStarted + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        pollfd waiting = {mSocket, POLLIN, 0};
        // Rounded down to whole milliseconds: with 0.4 left this is 0, and poll is given 1 so that
        // the loop does not spin.
        const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count());
        if (poll(&waiting, 1, left > 0 ? left : 1) <= 0)
            continue;
        // ReadAnswer adds entries only at the end, so cutting back to this size removes just the
        // newcomers and index keeps its meaning.
        const size_t before = mEntries.size();
        int taken = 0;
        while (ReadAnswer(taken))
        {
        }
        // An answer from another host that happened to arrive makes no entry here.
        if (mEntries.size() > before)
            mEntries.resize(before);
        if (taken > 0 && index < mEntries.size() && mEntries[index].instanceId == instance)
            return true;
    }
}

} // namespace Online
