/*
 * Decides which hosts are listed, from the datagrams passed to Receive. A heartbeat only produces
 * a query; the host's reply reaches Answer, which checks the nonce and then refreshes, refuses or
 * adds the game. Withdraw and Expire both take games off through Remove, which keeps mPerAddress
 * in step with mGames. List requests are served from a fresh ordered copy of the games. Replies
 * are appended to the caller's vector, and time comes in from outside as now.
 */
#include "platform/online/MasterList.h"

#include <algorithm>
#include <cmath>

#include "platform/online/OnlineDatagram.h"

namespace Online
{

namespace
{

// Shifts carry high bits down and multiplications carry low bits up, so a change in one input bit
// spreads over the result. The unsigned products wrap, which is well defined.
uint64_t Mix(uint64_t value)
{
    value ^= value >> 30;
    value *= 0xbf58476d1ce4e5b9ull;
    value ^= value >> 27;
    value *= 0x94d049bb133111ebull;
    value ^= value >> 31;
    return value;
}

// Times from 0 up to 30 seconds give window 0, and 30 gives window 1. Negative times are held at
// 0, since converting a negative double to unsigned is undefined.
uint64_t Window(double now)
{
    return now <= 0.0 ? 0 : static_cast<uint64_t>(std::floor(now / MasterList::kNonceWindowSeconds));
}

} // namespace

MasterList::MasterList(const Limits& limits, uint64_t secret) : mLimits(limits), mSecret(secret) {}

// The same host, window and secret give the same nonce, so Answer can compute it again and no sent
// query has to be remembered.
uint32_t MasterList::Nonce(const Endpoint& host, uint64_t window) const
{
    uint64_t h = Mix(mSecret ^ 0x9e3779b97f4a7c15ull);
    // The address and port fill 48 bits without overlapping, so two different endpoints never feed
    // in the same value.
    h = Mix(h ^ ((uint64_t(host.ip) << 16) | host.port));
    h = Mix(h ^ window);
    return static_cast<uint32_t>(h ^ (h >> 32));
}

size_t MasterList::CountAt(uint32_t ip) const
{
    auto found = mPerAddress.find(ip);
    return found != mPerAddress.end() ? found->second : 0;
}

void MasterList::Receive(const Endpoint& from, const uint8_t* data, size_t size, double now,
                         std::vector<Outgoing>& out)
{
    // Nobody sends from port 0; an answer there would go nowhere.
    if (from.port == 0 || data == nullptr)
        return;
    uint64_t instance = 0;
    uint32_t nonce = 0;
    uint16_t first = 0;
    switch (MasterDatagram::KindOf(data, size))
    {
    case MasterDatagram::KIND_HEARTBEAT:
        // The instance id is decoded here only to validate the note; the one that is stored comes
        // from the host's answer.
        if (MasterDatagram::DecodeHostNote(data, size, MasterDatagram::KIND_HEARTBEAT, instance))
            Heartbeat(from, now, out);
        return;
    case MasterDatagram::KIND_WITHDRAW:
        if (MasterDatagram::DecodeHostNote(data, size, MasterDatagram::KIND_WITHDRAW, instance))
            Withdraw(from, instance);
        return;
    case MasterDatagram::KIND_LIST_REQUEST:
        if (MasterDatagram::DecodeListRequest(data, size, nonce, first))
            ListPage(from, nonce, first, out);
        return;
    default:
        break;
    }
    // Not of the list's own format: it may be a host's answer to the query.
    Answer(from, data, size, now, out);
}

void MasterList::Heartbeat(const Endpoint& from, double now, std::vector<Outgoing>& out)
{
    Outgoing query;
    query.to = from;
    query.bytes = OnlineDatagram::EncodeQuery(Nonce(from, Window(now)));
    out.push_back(query);
}

void MasterList::Answer(const Endpoint& from, const uint8_t* data, size_t size, double now,
                        std::vector<Outgoing>& out)
{
    OnlineDatagram::Answer answer;
    if (!OnlineDatagram::DecodeAnswer(data, size, answer))
        return;
    // The query may have gone out in the window before this one.
    const uint64_t window = Window(now);
    // A query sent at second 29 belongs to window 0 and its answer at second 31 to window 1, so
    // the previous window counts too. In window 0 there is none, and window - 1 would wrap round.
    if (answer.nonce != Nonce(from, window) && (window == 0 || answer.nonce != Nonce(from, window - 1)))
        return;
    // A known game is refreshed before the limits are looked at, so a full list still keeps its
    // games alive. Its order, and so its place in the list, stays the same.
    auto known = mGames.find(from);
    if (known != mGames.end())
    {
        known->second.instanceId = answer.instanceId;
        known->second.lastAnswer = now;
        return;
    }
    MasterDatagram::Reason refusal = MasterDatagram::REASON_LIST_FULL;
    bool refused = false;
    if (mGames.size() >= mLimits.maxGames)
        refused = true;
    else if (CountAt(from.ip) >= mLimits.perAddress)
    {
        refused = true;
        refusal = MasterDatagram::REASON_ADDRESS_FULL;
    }
    if (refused)
    {
        Outgoing note;
        note.to = from;
        note.bytes = MasterDatagram::EncodeRefused(refusal);
        out.push_back(note);
        return;
    }
    Game game;
    game.instanceId = answer.instanceId;
    game.lastAnswer = now;
    // The counter only grows, so a game that leaves and returns goes to the end.
    game.order = mNextOrder++;
    mGames[from] = game;
    ++mPerAddress[from.ip];
}

void MasterList::Withdraw(const Endpoint& from, uint64_t instanceId)
{
    // The instance must match: a stale note of an earlier game on the same
    // port does not take a later one off the list.
    auto known = mGames.find(from);
    if (known != mGames.end() && known->second.instanceId == instanceId)
        Remove(known);
}

void MasterList::Remove(std::map<Endpoint, Game>::iterator game)
{
    // The count is lowered before the erase, because game->first is gone afterwards. Entries that
    // reach zero are dropped, so mPerAddress holds only addresses with listed games.
    auto count = mPerAddress.find(game->first.ip);
    if (count != mPerAddress.end() && --count->second == 0)
        mPerAddress.erase(count);
    mGames.erase(game);
}

void MasterList::Expire(double now)
{
    for (auto game = mGames.begin(); game != mGames.end();)
    {
        // Erasing from a map invalidates only the erased iterator, so the next one is taken before
        // Remove.
        auto next = std::next(game);
        // A game last heard at 100 with a 20-second expiry stays at 120 and goes just after.
        if (now - game->second.lastAnswer > mLimits.expireSeconds)
            Remove(game);
        game = next;
    }
}

std::vector<Endpoint> MasterList::Listed() const
{
    std::vector<std::pair<uint64_t, Endpoint>> ordered;
    ordered.reserve(mGames.size());
    for (const auto& game : mGames)
        ordered.emplace_back(game.second.order, game.first);
    // The map is sorted by address, so the listing order has to be restored. No two games share an
    // order value, which makes the result unambiguous.
    std::sort(ordered.begin(), ordered.end(),
              [](const std::pair<uint64_t, Endpoint>& a, const std::pair<uint64_t, Endpoint>& b) {
                  return a.first < b.first;
              });
    std::vector<Endpoint> hosts;
    hosts.reserve(ordered.size());
    for (const auto& entry : ordered)
        hosts.push_back(entry.second);
    return hosts;
}

void MasterList::ListPage(const Endpoint& from, uint32_t nonce, uint16_t first, std::vector<Outgoing>& out)
{
    const std::vector<Endpoint> hosts = Listed();
    MasterDatagram::ListPage page;
    page.nonce = nonce;
    page.total = static_cast<uint16_t>(std::min<size_t>(hosts.size(), 0xFFFF));
    // A start past the end is pulled back to the total: 200 of 100 becomes 100 with no entries,
    // which DecodeList still accepts.
    page.first = static_cast<uint16_t>(std::min<size_t>(first, page.total));
    for (size_t i = page.first; i < page.total && page.entries.size() < MasterDatagram::kMaxPageEntries; ++i)
        page.entries.push_back(hosts[i]);
    Outgoing answer;
    answer.to = from;
    answer.bytes = MasterDatagram::EncodeList(page);
    out.push_back(answer);
}

} // namespace Online
