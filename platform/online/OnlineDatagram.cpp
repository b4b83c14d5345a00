/*
 * Builds and parses the two datagrams of the server query, a bare query and an answer carrying
 * typed keys. Both begin with the same ten-byte header, which PutHeader writes and CheckHeader
 * tests, so a datagram of one kind never decodes as the other. The decoders hand the nonce to the
 * caller and compare it with nothing. No state is kept between calls.
 */
#include "platform/online/OnlineDatagram.h"

#include <cstring>

namespace Online
{

namespace
{

const uint8_t kMagic[4] = {'T', 'W', 'Q', 'R'};
// CheckHeader reads by fixed offsets that must move with this sum: magic at 0, version at 4, kind
// at 5, nonce at 6 to 9.
const size_t kHeader = 4 + 1 + 1 + 4; // magic, version, kind, nonce

void PutU32(OnlineDatagram::Bytes& out, uint32_t value)
{
    // Lowest byte first on any host: 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t GetU32(const uint8_t* p)
{
    // Each byte is widened before its shift; as a plain int, a high byte shifted by 24 would reach
    // the sign bit.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void PutHeader(OnlineDatagram::Bytes& out, OnlineDatagram::Kind kind, uint32_t nonce)
{
    out.insert(out.end(), kMagic, kMagic + 4);
    out.push_back(OnlineDatagram::kVersion);
    out.push_back(static_cast<uint8_t>(kind));
    PutU32(out, nonce);
}

bool CheckHeader(const uint8_t* data, size_t size, OnlineDatagram::Kind kind, uint32_t& nonce)
{
    // Must come first: the reads below need a non-null pointer and at least ten bytes.
    if (data == nullptr || size < kHeader || size > OnlineDatagram::kMaxDatagram)
        return false;
    if (std::memcmp(data, kMagic, 4) != 0 || data[4] != OnlineDatagram::kVersion || data[5] != kind)
        return false;
    nonce = GetU32(data + 6);
    return true;
}

} // namespace

OnlineDatagram::Bytes OnlineDatagram::EncodeQuery(uint32_t nonce)
{
    Bytes out;
    PutHeader(out, KIND_QUERY, nonce);
    return out;
}

bool OnlineDatagram::DecodeQuery(const uint8_t* data, size_t size, uint32_t& nonce)
{
    // A query is the header and nothing more. The nonce may be written even when the size test
    // then fails, so it counts only on true.
    return CheckHeader(data, size, KIND_QUERY, nonce) && size == kHeader;
}

OnlineDatagram::Bytes OnlineDatagram::EncodeAnswer(const Answer& answer)
{
    Bytes out;
    PutHeader(out, KIND_ANSWER, answer.nonce);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<uint8_t>(answer.instanceId >> (8 * i)));
    // The count is known only after the loop, so two bytes are held here and filled in at the end.
    const size_t countAt = out.size();
    out.push_back(0);
    out.push_back(0);
    uint16_t count = 0;
    for (const Key& key : answer.keys)
    {
        const size_t length = key.value.size() < kMaxValue ? key.value.size() : kMaxValue;
        // The first key that does not fit ends the list, even if a shorter one follows. The fixed
        // part takes 20 bytes and a 255-byte value 259, so five such keys reach 1315 and a sixth
        // is left out.
        if (out.size() + 4 + length > kMaxDatagram || count == 0xFFFF)
            break;
        out.push_back(key.type);
        out.push_back(key.index);
        out.push_back(key.id);
        out.push_back(static_cast<uint8_t>(length));
        out.insert(out.end(), key.value.begin(), key.value.begin() + static_cast<std::ptrdiff_t>(length));
        ++count;
    }
    out[countAt] = static_cast<uint8_t>(count);
    out[countAt + 1] = static_cast<uint8_t>(count >> 8);
    return out;
}

bool OnlineDatagram::DecodeAnswer(const uint8_t* data, size_t size, Answer& answer)
{
    // Filled aside, so the caller's answer stays untouched on failure.
    Answer read;
    if (!CheckHeader(data, size, KIND_ANSWER, read.nonce) || size < kHeader + 8 + 2)
        return false;
    const uint8_t* p = data + kHeader;
    for (int i = 0; i < 8; ++i)
        read.instanceId |= uint64_t(p[i]) << (8 * i);
    p += 8;
    const uint16_t count = static_cast<uint16_t>(p[0] | (p[1] << 8));
    p += 2;
    const uint8_t* end = data + size;
    for (uint16_t k = 0; k < count; ++k)
    {
        // Compares what is left, so p never moves past the end.
        if (end - p < 4)
            return false;
        Key key;
        key.type = p[0];
        key.index = p[1];
        key.id = p[2];
        const size_t length = p[3];
        p += 4;
        if (static_cast<size_t>(end - p) < length)
            return false;
        // One player row outside 0 to 7 refuses the whole datagram.
        if (key.type > KEY_TEAM || (key.type == KEY_PLAYER && key.index >= kMaxPlayers))
            return false;
        key.value.assign(reinterpret_cast<const char*>(p), length);
        p += length;
        read.keys.push_back(key);
    }
    // Trailing bytes mean a datagram of another making.
    if (p != end)
        return false;
    answer = read;
    return true;
}

const char* OnlineDatagram::KeyName(int id)
{
    switch (id)
    {
    case 1: return "hostname";
    case 3: return "gamever";
    case 4: return "hostport";
    case 5: return "mapname";
    case 6: return "gametype";
    case 8: return "numplayers";
    case 9: return "numteams";
    case 10: return "maxplayers";
    case 11: return "gamemode";
    case 12: return "teamplay";
    case 19: return "password";
    case 21: return "player_";
    case 22: return "score_";
    case 23: return "skill_";
    case 24: return "ping_";
    case 25: return "team_";
    case 26: return "deaths_";
    case 28: return "team_t";
    case 29: return "score_t";
    case 30: return "mapcrc";
    default: return "";
    }
}

} // namespace Online
