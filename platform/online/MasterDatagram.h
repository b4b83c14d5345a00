#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Online
{

// A host's UDP address: the IPv4 address and the port in host order.
struct Endpoint
{
    uint32_t ip = 0;
    uint16_t port = 0;

    bool operator==(const Endpoint& other) const { return ip == other.ip && port == other.port; }
    bool operator<(const Endpoint& other) const { return ip != other.ip ? ip < other.ip : port < other.port; }
    std::string ToString() const;   // "a.b.c.d:port"
    std::string IpText() const;     // "a.b.c.d"
};

// The datagrams between hosts, browsers and the master list. Every datagram
// starts with the magic "TWML", the version byte and the kind byte; numbers
// are little-endian, addresses are the four bytes of the IPv4 address in
// network order. Each kind has one exact size (a list page: its count), so
// a reader takes nothing it did not expect.
//
//   HEARTBEAT  host -> master, from the host's query port: instance id (8).
//              The master answers with a server query of the query format;
//              the host is listed (or kept) once its answer comes back.
//   WITHDRAW   host -> master, from the query port: instance id (8). The
//              listed game of that address, port and instance leaves the list.
//   REFUSED    master -> host: reason (1). The master will not list the game.
//   LIST_REQUEST browser -> master: nonce (4), first entry (2), zero padding
//              up to kListRequestSize bytes. The padding keeps the answer no
//              larger than the question, so the master cannot be made to send
//              more to a forged sender than the forger sent.
//   LIST       master -> browser: nonce (4), total listed (2), first entry (2),
//              count (1), count x (address 4, port 2).
class MasterDatagram
{
public:
    enum Kind
    {
        KIND_HEARTBEAT = 1,
        KIND_WITHDRAW = 2,
        KIND_REFUSED = 3,
        KIND_LIST_REQUEST = 4,
        KIND_LIST = 5
    };

    enum Reason
    {
        REASON_LIST_FULL = 1,
        REASON_ADDRESS_FULL = 2
    };

    static constexpr uint8_t kVersion = 1;
    static constexpr size_t kHeader = 6; // magic, version, kind
    static constexpr size_t kListRequestSize = 512;
    static constexpr size_t kListHeader = kHeader + 4 + 2 + 2 + 1;
    static constexpr size_t kListEntry = 6;
    // As many entries as keep a page within the size of its request.
    static constexpr size_t kMaxPageEntries = (kListRequestSize - kListHeader) / kListEntry;

    typedef std::vector<uint8_t> Bytes;

    struct ListPage
    {
        uint32_t nonce = 0;
        uint16_t total = 0;
        uint16_t first = 0;
        std::vector<Endpoint> entries;
    };

    // The kind of a datagram of this format; 0 when it is none.
    static int KindOf(const uint8_t* data, size_t size);

    static Bytes EncodeHostNote(Kind kind, uint64_t instanceId);
    // kind is KIND_HEARTBEAT or KIND_WITHDRAW.
    static bool DecodeHostNote(const uint8_t* data, size_t size, Kind kind, uint64_t& instanceId);
    static Bytes EncodeRefused(Reason reason);
    static bool DecodeRefused(const uint8_t* data, size_t size, int& reason);
    static Bytes EncodeListRequest(uint32_t nonce, uint16_t first);
    static bool DecodeListRequest(const uint8_t* data, size_t size, uint32_t& nonce, uint16_t& first);
    // At most kMaxPageEntries entries are written.
    static Bytes EncodeList(const ListPage& page);
    static bool DecodeList(const uint8_t* data, size_t size, ListPage& page);

    // The text a host shows for a refusal (a key of the localised texts).
    static const char* ReasonText(int reason);
};

} // namespace Online
