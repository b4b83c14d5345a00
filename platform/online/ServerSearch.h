#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/online/MasterDatagram.h"

namespace Online
{

// The browsing side of the server query: sends one query to every port of the
// query range at each search address and gathers the answers for a while.
// It reads its socket only inside Think and the blocking update, on the
// caller's thread; only the internet list's fetch runs on a thread of its own.
class ServerSearch
{
public:
    struct Entry
    {
        std::string address; // dotted IPv4 of the answering host
        uint16_t port = 0;
        uint64_t instanceId = 0;
        int ping = -1;       // milliseconds from the query to the first answer
        // Keys by name; a player key is named with its player number ("player_0").
        std::map<std::string, std::string> values;

        std::string GetString(const std::string& key, const std::string& fallback) const;
        int GetInt(const std::string& key, int fallback) const;
    };

    static constexpr uint32_t kGatherMs = 1000;

    // Where a search asks: TARNWICK_DISCOVERY_ADDRESS when set, else the
    // broadcast address and the loop-back address.
    static std::vector<std::string> DiscoveryAddresses();

    ServerSearch() = default;
    ~ServerSearch();
    ServerSearch(const ServerSearch&) = delete;
    ServerSearch& operator=(const ServerSearch&) = delete;

    // Forgets the list and asks every port of first..last at each address;
    // false when no query could be sent at all.
    bool Start(const std::vector<std::string>& addresses, uint16_t first, uint16_t last,
               uint32_t gatherMs = kGatherMs);
    // The internet list: fetches the master list's hosts (waiting at most
    // listMs) on a thread of its own, so that the caller's frames go on;
    // Think asks each listed host, once the list came, as a local search
    // asks its ports. Answers from hosts the list did not name are dropped.
    // A list that cannot be had, or no query that could be sent, ends the
    // search empty. False, the search over at once, without a master
    // list's address or when the fetch could not be started.
    bool StartOnline(const std::string& master, uint32_t listMs = kListMs, uint32_t gatherMs = kGatherMs);
    // Whether the master list's answer is still awaited.
    bool IsFetchingList() const { return mFetch != nullptr; }
    static constexpr uint32_t kListMs = 3000;

    // Takes the answers that arrived. Returns how many answers were taken;
    // finished becomes true once, when the gather time is over.
    int Think(bool& finished);
    bool IsRunning() const { return mRunning; }
    void Halt();
    void Clear() { mEntries.clear(); }

    std::vector<Entry>& GetEntries() { return mEntries; }
    const std::vector<Entry>& GetEntries() const { return mEntries; }

    // Asks the entry's host again and waits for its answer; false when none
    // came within timeoutMs (the entry keeps what it had).
    bool UpdateEntry(size_t index, uint32_t timeoutMs);

private:
    // The master list's hosts as a fetch thread leaves them; the thread and
    // the search share it, so a search halted before the answer drops its
    // share and the thread ends on its own.
    struct ListFetch
    {
        std::mutex mutex;
        bool done = false;
        std::vector<Endpoint> hosts;
    };
    // Queries the hosts the fetch brought; false when none could be asked.
    bool AskListedHosts(const std::vector<Endpoint>& hosts);
    bool OpenSocket();
    bool SendQuery(const std::string& address, uint16_t port);
    // Reads one datagram; false when none is waiting.
    bool ReadAnswer(int& taken);

    int mSocket = -1;
    bool mRunning = false;
    uint32_t mNonce = 0;
    std::chrono::steady_clock::time_point mStarted;
    std::chrono::steady_clock::time_point mDeadline;
    std::vector<Entry> mEntries;
    // The hosts an internet update asks; empty for a local search.
    std::set<Endpoint> mListedHosts;
    std::shared_ptr<ListFetch> mFetch;
    uint32_t mGatherMs = kGatherMs;
};

} // namespace Online
