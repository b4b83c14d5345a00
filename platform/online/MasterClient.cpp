/*
 * Asks a master list over UDP whether it answers and which hosts it holds. Probe and FetchList
 * both turn the text into an address with Resolve, open one ListExchange and drive it through
 * FetchPage, which repeats Ask and Wait until the page arrives or the deadline passes. An exchange
 * keeps one socket and one nonce for all its requests. FetchList walks the pages under a single
 * deadline and gathers the hosts without duplicates.
 */
#include "platform/online/MasterClient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <set>
#include <sys/socket.h>
#include <unistd.h>

namespace Online
{

namespace
{

// A socket of its own for one exchange with the list.
class ListExchange
{
public:
    // The nonce is drawn once for the whole exchange, so a late answer to an earlier send still
    // matches. A failed socket is not reported here: mSocket stays negative and Ask returns false.
    explicit ListExchange(const Endpoint& master) : mMaster(master)
    {
        mSocket = socket(AF_INET, SOCK_DGRAM, 0);
        if (mSocket >= 0)
            fcntl(mSocket, F_SETFL, fcntl(mSocket, F_GETFL) | O_NONBLOCK);
        std::random_device device;
        mNonce = device();
    }
    ~ListExchange()
    {
        if (mSocket >= 0)
            close(mSocket);
    }
    // The destructor closes the descriptor, so a copy would close it a second time.
    ListExchange(const ListExchange&) = delete;
    ListExchange& operator=(const ListExchange&) = delete;

    bool Ask(uint16_t first)
    {
        if (mSocket < 0)
            return false;
        sockaddr_in to = {};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(mMaster.ip);
        to.sin_port = htons(mMaster.port);
        const MasterDatagram::Bytes request = MasterDatagram::EncodeListRequest(mNonce, first);
        return sendto(mSocket, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) >= 0;
    }

    // Waits up to waitMs for the page that starts at first.
    bool Wait(uint16_t first, int waitMs, MasterDatagram::ListPage& page)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        for (;;)
        {
            const int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                    .count());
            if (left <= 0)
                return false;
            pollfd waiting = {mSocket, POLLIN, 0};
            if (poll(&waiting, 1, left) <= 0)
                continue;
            // One byte more than the largest page: a longer datagram is cut to 513 bytes, which
            // DecodeList refuses, and cannot pass for a full 512-byte one.
            uint8_t buffer[MasterDatagram::kListRequestSize + 1];
            sockaddr_in from = {};
            socklen_t fromSize = sizeof from;
            const ssize_t size =
                recvfrom(mSocket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
            if (size < 0)
                continue;
            // Only the list itself answers; a page of another request is old.
            if (ntohl(from.sin_addr.s_addr) != mMaster.ip || ntohs(from.sin_port) != mMaster.port)
                continue;
            // All pages share the nonce, so first is what tells a repeated answer for the previous
            // page from the one awaited.
            MasterDatagram::ListPage read;
            if (!MasterDatagram::DecodeList(buffer, static_cast<size_t>(size), read) || read.nonce != mNonce ||
                read.first != first)
                continue;
            page = read;
            return true;
        }
    }

private:
    Endpoint mMaster;
    int mSocket = -1;
    uint32_t mNonce = 0;
};

const int kResendMs = 250;

int MsLeft(std::chrono::steady_clock::time_point deadline)
{
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
}

// One page, asked again every kResendMs until it comes or the time is up.
bool FetchPage(ListExchange& exchange, uint16_t first, std::chrono::steady_clock::time_point deadline,
               MasterDatagram::ListPage& page)
{
    for (;;)
    {
        // With 600 ms to go, requests leave at about 0, 250 and 500 ms, and the last one waits
        // only the remaining 100 ms.
        const int left = MsLeft(deadline);
        if (left <= 0 || !exchange.Ask(first))
            return false;
        if (exchange.Wait(first, left < kResendMs ? left : kResendMs, page))
            return true;
    }
}

} // namespace

bool MasterClient::Resolve(const std::string& text, Endpoint& address)
{
    // Both sides of the last colon must hold something: "list:" and ":80" are refused.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size())
        return false;
    const std::string host = text.substr(0, colon);
    const std::string portText = text.substr(colon + 1);
    char* end = nullptr;
    const long port = std::strtol(portText.c_str(), &end, 10);
    // A character left after the digits, as in "80x", fails the whole text.
    if (end == nullptr || *end != 0 || port <= 0 || port > 65535)
        return false;
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    const sockaddr_in* ip = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    // The first address found is copied out before freeaddrinfo releases it. A failed call never
    // gets here, so address keeps its old value.
    address.ip = ntohl(ip->sin_addr.s_addr);
    address.port = static_cast<uint16_t>(port);
    freeaddrinfo(found);
    return true;
}

bool MasterClient::Probe(const std::string& text, uint32_t timeoutMs)
{
    Endpoint master;
    if (!Resolve(text, master))
        return false;
    ListExchange exchange(master);
    MasterDatagram::ListPage page;
    return FetchPage(exchange, 0, std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs), page);
}

bool MasterClient::FetchList(const std::string& text, uint32_t timeoutMs, std::vector<Endpoint>& hosts)
{
    hosts.clear();
    Endpoint master;
    if (!Resolve(text, master))
        return false;
    ListExchange exchange(master);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The master builds each page from its list of that moment, so a host that left and was listed
    // again between two requests can come twice.
    std::set<Endpoint> seen;
    uint16_t first = 0;
    for (;;)
    {
        MasterDatagram::ListPage page;
        if (!FetchPage(exchange, first, deadline, page))
            return false;
        for (const Endpoint& host : page.entries)
            if (hosts.size() < kMaxEntries && host.port != 0 && seen.insert(host).second)
                hosts.push_back(host);
        // With 100 hosts and 82 to a page, the first page gives next = 82; the second brings 18,
        // next reaches 100 and the loop ends.
        const size_t next = size_t(first) + page.entries.size();
        // An empty page before the end would ask for the same page forever.
        if (next >= page.total || page.entries.empty() || hosts.size() >= kMaxEntries)
            return true;
        // next is below the 16-bit page.total here, so the cast loses nothing.
        first = static_cast<uint16_t>(next);
    }
}

} // namespace Online
