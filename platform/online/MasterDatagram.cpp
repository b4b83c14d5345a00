/*
 * Turns the messages of the master list protocol into bytes and back. Each encoder starts with
 * PutHeader and appends its fields through the little-endian Put helpers; each decoder checks the
 * size and, through IsKind, the header before it reads a field with the matching Get helper.
 * Decoders write their outputs only on success, so a refused datagram leaves the caller's values
 * as they were. Nothing is kept between calls.
 */
#include "platform/online/MasterDatagram.h"

#include <cstdio>
#include <cstring>

namespace Online
{

namespace
{

const uint8_t kMagic[4] = {'T', 'W', 'M', 'L'};
const size_t kHostNoteSize = MasterDatagram::kHeader + 8;
const size_t kRefusedSize = MasterDatagram::kHeader + 1;

void PutHeader(MasterDatagram::Bytes& out, MasterDatagram::Kind kind)
{
    out.insert(out.end(), kMagic, kMagic + 4);
    out.push_back(MasterDatagram::kVersion);
    out.push_back(static_cast<uint8_t>(kind));
}

void PutU16(MasterDatagram::Bytes& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(MasterDatagram::Bytes& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The low byte comes first: 0x34 0x12 reads as 0x1234. The caller must have checked that both
// bytes are there.
uint16_t GetU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t GetU32(const uint8_t* p)
{
    // Each byte is widened to unsigned first; as a plain int, a top byte of 128 or more would be
    // shifted into the sign bit.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

bool IsKind(const uint8_t* data, size_t size, MasterDatagram::Kind kind)
{
    return MasterDatagram::KindOf(data, size) == kind;
}

} // namespace

std::string Endpoint::IpText() const
{
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (ip >> 24) & 255u, (ip >> 16) & 255u, (ip >> 8) & 255u,
                  ip & 255u);
    return text;
}

std::string Endpoint::ToString() const
{
    return IpText() + ":" + std::to_string(port);
}

// The kind byte is returned unchecked, so a value outside the Kind enum can come back and callers
// need a default case. The size test comes first, as it guards the reads of the header bytes.
int MasterDatagram::KindOf(const uint8_t* data, size_t size)
{
    if (data == nullptr || size < kHeader || std::memcmp(data, kMagic, 4) != 0 || data[4] != kVersion)
        return 0;
    return data[5];
}

MasterDatagram::Bytes MasterDatagram::EncodeHostNote(Kind kind, uint64_t instanceId)
{
    Bytes out;
    PutHeader(out, kind);
    // Low half first, which makes the eight bytes one little-endian number; DecodeHostNote joins
    // them in the same order.
    PutU32(out, static_cast<uint32_t>(instanceId));
    PutU32(out, static_cast<uint32_t>(instanceId >> 32));
    return out;
}

bool MasterDatagram::DecodeHostNote(const uint8_t* data, size_t size, Kind kind, uint64_t& instanceId)
{
    if ((kind != KIND_HEARTBEAT && kind != KIND_WITHDRAW) || size != kHostNoteSize || !IsKind(data, size, kind))
        return false;
    instanceId = uint64_t(GetU32(data + kHeader)) | (uint64_t(GetU32(data + kHeader + 4)) << 32);
    return true;
}

MasterDatagram::Bytes MasterDatagram::EncodeRefused(Reason reason)
{
    Bytes out;
    PutHeader(out, KIND_REFUSED);
    out.push_back(static_cast<uint8_t>(reason));
    return out;
}

bool MasterDatagram::DecodeRefused(const uint8_t* data, size_t size, int& reason)
{
    if (size != kRefusedSize || !IsKind(data, size, KIND_REFUSED))
        return false;
    // The raw byte is handed on, even one that Reason does not name; ReasonText has a general text
    // for those.
    reason = data[kHeader];
    return true;
}

MasterDatagram::Bytes MasterDatagram::EncodeListRequest(uint32_t nonce, uint16_t first)
{
    Bytes out;
    PutHeader(out, KIND_LIST_REQUEST);
    PutU32(out, nonce);
    PutU16(out, first);
    // The fields end at byte 12, so 500 zero bytes follow. DecodeListRequest checks the full size
    // but does not look at the padding.
    out.resize(kListRequestSize, 0);
    return out;
}

bool MasterDatagram::DecodeListRequest(const uint8_t* data, size_t size, uint32_t& nonce, uint16_t& first)
{
    if (size != kListRequestSize || !IsKind(data, size, KIND_LIST_REQUEST))
        return false;
    nonce = GetU32(data + kHeader);
    first = GetU16(data + kHeader + 4);
    return true;
}

MasterDatagram::Bytes MasterDatagram::EncodeList(const ListPage& page)
{
    Bytes out;
    PutHeader(out, KIND_LIST);
    PutU32(out, page.nonce);
    PutU16(out, page.total);
    PutU16(out, page.first);
    // A page has room for (512 - 15) / 6 = 82 entries, so the count fits its single byte. Further
    // entries are left out without notice.
    const size_t count = page.entries.size() < kMaxPageEntries ? page.entries.size() : kMaxPageEntries;
    out.push_back(static_cast<uint8_t>(count));
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t ip = page.entries[i].ip;
        // The address goes out highest byte first, unlike the numbers around it, so PutU32 would
        // reverse it.
        out.push_back(static_cast<uint8_t>(ip >> 24));
        out.push_back(static_cast<uint8_t>(ip >> 16));
        out.push_back(static_cast<uint8_t>(ip >> 8));
        out.push_back(static_cast<uint8_t>(ip));
        PutU16(out, page.entries[i].port);
    }
    return out;
}

bool MasterDatagram::DecodeList(const uint8_t* data, size_t size, ListPage& page)
{
    if (size < kListHeader || size > kListRequestSize || !IsKind(data, size, KIND_LIST))
        return false;
    ListPage read;
    read.nonce = GetU32(data + kHeader);
    read.total = GetU16(data + kHeader + 4);
    read.first = GetU16(data + kHeader + 6);
    // The count must explain the size exactly: 2 entries need 15 + 12 = 27 bytes. This check also
    // keeps the loop below inside the data.
    const size_t count = data[kHeader + 8];
    if (count > kMaxPageEntries || size != kListHeader + count * kListEntry)
        return false;
    // A page that reaches past the total is of no list the master holds.
    if (size_t(read.first) + count > read.total)
        return false;
    const uint8_t* p = data + kListHeader;
    for (size_t i = 0; i < count; ++i, p += kListEntry)
    {
        Endpoint entry;
        entry.ip = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
        entry.port = GetU16(p + 4);
        read.entries.push_back(entry);
    }
    // The page is filled in a local copy and handed over whole.
    page = read;
    return true;
}

const char* MasterDatagram::ReasonText(int reason)
{
    switch (reason)
    {
    case REASON_LIST_FULL: return "The online server list is full";
    case REASON_ADDRESS_FULL: return "Too many games are listed from this address";
    default: return "The online service refused the game";
    }
}

} // namespace Online
