#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/online/MasterDatagram.h"

#include "platform/online/OnlineDatagram.h"

namespace Online
{

// The hosting side of the server query: a UDP socket on the first free port
// of the query range that answers each browser's query with the hosted game's
// keys. It reads its socket only inside Process, so the answers are always
// built on the caller's thread from the caller's current state.
class QueryReporter
{
public:
    typedef std::function<std::vector<OnlineDatagram::Key>()> KeySource;

    static constexpr uint16_t kBasePort = 26900;
    static constexpr uint16_t kRangeSize = 101; // 26900 to 27000

    // The query range: TARNWICK_QUERY_PORT moves its first port when set.
    static void QueryPortRange(uint16_t& first, uint16_t& last);

    QueryReporter() = default;
    ~QueryReporter();
    QueryReporter(const QueryReporter&) = delete;
    QueryReporter& operator=(const QueryReporter&) = delete;

    static constexpr int kHeartbeatMs = 5000;
    // Answers a second, to one address and to all: an answer is far larger
    // than a query, and a query's sender can be forged, so a game reachable
    // from the internet must not answer every query it is sent.
    static constexpr int kAnswersPerAddress = 20;
    static constexpr int kAnswersInAll = 200;

    // Binds the first free port of first..last; false when none is free.
    bool Start(uint16_t first, uint16_t last, uint64_t instanceId);
    // Withdraws a game listed online, then frees the port.
    void Stop();
    // From the next pass on the game is announced to the master list at
    // that address: a heartbeat from the query port at once and every
    // kHeartbeatMs, answered queries, a withdrawal when it stops.
    void AnnounceTo(const Endpoint& master);
    bool IsAnnounced() const { return mAnnounced; }
    // The master list refused the game (a MasterDatagram reason); 0 while it
    // has not. Taking it clears it; the announcement ends with a refusal.
    int TakeRefusal();
    bool IsStarted() const { return mSocket >= 0; }
    uint16_t GetPort() const { return mPort; }
    uint64_t GetInstanceId() const { return mInstanceId; }

    // Answers every query waiting on the socket, within the answers a second
    // above, and sends a due heartbeat; malformed datagrams, queries over the
    // budget and refusals from anyone but the master list are dropped.
    // Returns the number of queries answered.
    int Process(const KeySource& keys);

private:
    int mSocket = -1;
    uint16_t mPort = 0;
    uint64_t mInstanceId = 0;
    bool mAnnounced = false;
    Endpoint mMaster;
    std::chrono::steady_clock::time_point mNextHeartbeat;
    int mRefusal = 0;

    void SendToMaster(const MasterDatagram::Bytes& bytes);
    // Counts the answer to ip against this second's budget; false when spent.
    bool TakeAnswer(uint32_t ip);

    std::chrono::steady_clock::time_point mBudgetSecond;
    int mAnswersThisSecond = 0;
    // At most kAnswersInAll addresses: only answered ones are counted.
    std::map<uint32_t, int> mAnswersByAddress;
};

} // namespace Online
