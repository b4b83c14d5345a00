#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/online/MasterDatagram.h"

namespace Online
{

// The master list's games: which hosts are announced online. It holds no
// socket: each datagram that arrives goes through Receive, which says what to
// send back. A host is listed only once it has answered a server query that
// the list sent to the address its heartbeat came from, carrying a nonce made
// from a secret of the list and that address, so a forged sender is never
// listed and a heartbeat costs the list no memory until its host answers.
// Every heartbeat is answered with a new query; a listed game whose answers
// stop leaves the list after the expiry time.
class MasterList
{
public:
    struct Limits
    {
        size_t maxGames = 1024;  // the whole list
        size_t perAddress = 8;   // games behind one IPv4 address
        double expireSeconds = 20.0;
    };

    struct Outgoing
    {
        Endpoint to;
        MasterDatagram::Bytes bytes;
    };

    struct Game
    {
        uint64_t instanceId = 0;
        double lastAnswer = 0.0;
        uint64_t order = 0; // when it was listed: the list keeps that order
    };

    MasterList(const Limits& limits, uint64_t secret);

    // now: seconds on a clock that never goes back.
    void Receive(const Endpoint& from, const uint8_t* data, size_t size, double now, std::vector<Outgoing>& out);
    // Forgets the games whose last answer is older than the expiry time.
    void Expire(double now);

    size_t Count() const { return mGames.size(); }
    size_t CountAt(uint32_t ip) const;
    bool IsListed(const Endpoint& host) const { return mGames.count(host) != 0; }
    // The listed hosts in the order they were listed.
    std::vector<Endpoint> Listed() const;
    const Limits& GetLimits() const { return mLimits; }

    // The nonce of the query sent to a host in a time window of the clock.
    uint32_t Nonce(const Endpoint& host, uint64_t window) const;
    static constexpr double kNonceWindowSeconds = 30.0;

private:
    void Heartbeat(const Endpoint& from, double now, std::vector<Outgoing>& out);
    void Answer(const Endpoint& from, const uint8_t* data, size_t size, double now, std::vector<Outgoing>& out);
    void Withdraw(const Endpoint& from, uint64_t instanceId);
    void ListPage(const Endpoint& from, uint32_t nonce, uint16_t first, std::vector<Outgoing>& out);
    void Remove(std::map<Endpoint, Game>::iterator game);

    Limits mLimits;
    uint64_t mSecret;
    uint64_t mNextOrder = 0;
    std::map<Endpoint, Game> mGames;
    std::map<uint32_t, size_t> mPerAddress;
};

} // namespace Online
