/*
 * Turns session messages and discovery datagrams into flat byte vectors and back, keeping nothing
 * between calls. An encoder appends its fields in a fixed order and its decoder reads them in that
 * same order through a Reader, so the two must change together. Session messages start with a
 * one-byte opcode, discovery datagrams with an eight-byte tag. Decoders return false when a field
 * is cut short, and those without a free-form payload also refuse leftover bytes. A decoder that
 * fails may already have filled some outputs, so callers may use them only after true.
 */
#include "platform/net/NetWire.h"

#include <cstring>

#include "platform/os/ByteOrder.h"

namespace Net
{

using OS::ByteOrder;

namespace
{
// The two tags must differ so that a query is not read as an answer. Their length is also built
// into kQuerySize and the decoders' local magic arrays.
const char kQueryMagic[8] = {'T', 'W', 'E', 'N', 'U', 'M', 'Q', 1};
const char kAnswerMagic[8] = {'T', 'W', 'E', 'N', 'U', 'M', 'A', 1};

void PutU8(NetWire::Bytes& out, uint8_t value)
{
    out.push_back(value);
}

void PutBytes(NetWire::Bytes& out, const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

void PutName(NetWire::Bytes& out, const std::string& name)
{
    // Bounding comes before the length is written: at most 127 bytes remain, so the size fits the
    // single length byte.
    std::string bounded = NetWire::BoundName(name);
    PutU8(out, uint8_t(bounded.size()));
    PutBytes(out, bounded.data(), bounded.size());
}

// Reads fields off untrusted bytes; every read checks what is left first and
// a failed read leaves the reader failed for good.
class Reader
{
public:
    // A null pointer counts as zero bytes whatever size says, so the first read fails instead of
    // touching it.
    Reader(const uint8_t* data, size_t size) : mData(data), mSize(data ? size : 0) {}

    bool U8(uint8_t& value)
    {
        if (!Need(1))
            return false;
        value = mData[mOffset++];
        return true;
    }
    bool U32(uint32_t& value)
    {
        if (!Need(4))
            return false;
        value = ByteOrder::GetLE32(mData + mOffset);
        mOffset += 4;
        return true;
    }
    bool Raw(void* out, size_t size)
    {
        if (!Need(size))
            return false;
        std::memcpy(out, mData + mOffset, size);
        mOffset += size;
        return true;
    }
    bool Name(std::string& name)
    {
        // A length above kMaxName rejects the field rather than cutting it. BoundName then only
        // cuts at a zero byte, while the offset still passes the whole field: five bytes holding
        // "ab", a zero and "cd" give "ab" and advance by five.
        uint8_t length = 0;
        if (!U8(length) || length > NetWire::kMaxName || !Need(length))
            return false;
        name.assign(reinterpret_cast<const char*>(mData + mOffset), length);
        mOffset += length;
        name = NetWire::BoundName(name);
        return true;
    }
    bool Opcode(NetWire::Opcode expected)
    {
        uint8_t opcode = 0;
        return U8(opcode) && opcode == uint8_t(expected);
    }
    // Does not advance the reader. The pointer leads into the caller's buffer, not to a copy.
    const uint8_t* Rest(size_t& size) const
    {
        size = mOk ? mSize - mOffset : 0;
        return mOk ? mData + mOffset : nullptr;
    }
    bool AtEnd() const { return mOk && mOffset == mSize; }

private:
    bool Need(size_t size)
    {
        // Subtracting is sound because mOffset never passes mSize; adding size to mOffset could
        // wrap. With 10 bytes and offset 8, 2 are left, so a U32 fails.
        if (!mOk || size > mSize - mOffset)
            mOk = false;
        return mOk;
    }

    const uint8_t* mData;
    size_t mSize;
    size_t mOffset = 0;
    bool mOk = true;
};
} // namespace

std::string NetWire::BoundName(const std::string& name)
{
    size_t end = name.find('\0');
    if (end == std::string::npos)
        end = name.size();
    // The limit counts bytes, not characters, so a multi-byte character can be split at the end.
    if (end > kMaxName)
        end = kMaxName;
    return name.substr(0, end);
}

NetWire::Bytes NetWire::EncodeJoinRequest(const uint8_t applicationId[kIdSize], const std::string& name)
{
    Bytes out;
    PutU8(out, OP_JOIN_REQUEST);
    PutBytes(out, applicationId, kIdSize);
    PutName(out, name);
    return out;
}

bool NetWire::DecodeJoinRequest(const uint8_t* data, size_t size, uint8_t applicationId[kIdSize], std::string& name)
{
    Reader in(data, size);
    return in.Opcode(OP_JOIN_REQUEST) && in.Raw(applicationId, kIdSize) && in.Name(name) && in.AtEnd();
}

NetWire::Bytes NetWire::EncodeJoinAccept(const JoinAccept& accept)
{
    Bytes out;
    PutU8(out, OP_JOIN_ACCEPT);
    ByteOrder::PutLE32(out, accept.yourId);
    ByteOrder::PutLE32(out, accept.hostId);
    ByteOrder::PutLE32(out, accept.yourAddress);
    // The count travels in one byte. Without the cap, 300 players would be written as 44 while 300
    // entries followed; with it, entries past the first 255 are left out.
    size_t count = accept.players.size() > 255 ? 255 : accept.players.size();
    PutU8(out, uint8_t(count));
    for (size_t i = 0; i < count; ++i)
    {
        ByteOrder::PutLE32(out, accept.players[i].id);
        ByteOrder::PutLE32(out, accept.players[i].address);
        PutName(out, accept.players[i].name);
    }
    return out;
}

bool NetWire::DecodeJoinAccept(const uint8_t* data, size_t size, JoinAccept& accept)
{
    Reader in(data, size);
    uint8_t count = 0;
    if (!in.Opcode(OP_JOIN_ACCEPT) || !in.U32(accept.yourId) || !in.U32(accept.hostId) ||
        !in.U32(accept.yourAddress) || !in.U8(count))
        return false;
    accept.players.clear();
    // The count comes from the peer, but nothing is reserved from it. An entry takes at least 9
    // bytes, so a count larger than the data fails at the first missing entry.
    for (unsigned i = 0; i < count; ++i)
    {
        PlayerEntry player;
        if (!in.U32(player.id) || !in.U32(player.address) || !in.Name(player.name))
            return false;
        accept.players.push_back(player);
    }
    // Zero is refused as an id because OP_SEND uses it as the target meaning all players.
    return in.AtEnd() && accept.yourId != 0 && accept.hostId != 0;
}

NetWire::Bytes NetWire::EncodeJoinRefuse(RefuseReason reason)
{
    Bytes out;
    PutU8(out, OP_JOIN_REFUSE);
    PutU8(out, uint8_t(reason));
    return out;
}

bool NetWire::DecodeJoinRefuse(const uint8_t* data, size_t size, int& reason)
{
    Reader in(data, size);
    uint8_t value = 0;
    if (!in.Opcode(OP_JOIN_REFUSE) || !in.U8(value) || !in.AtEnd())
        return false;
    // The raw number is passed on without a range check, so the caller must cope with values
    // outside RefuseReason.
    reason = value;
    return true;
}

NetWire::Bytes NetWire::EncodePlayerCreated(const PlayerEntry& player)
{
    Bytes out;
    PutU8(out, OP_PLAYER_CREATED);
    ByteOrder::PutLE32(out, player.id);
    ByteOrder::PutLE32(out, player.address);
    PutName(out, player.name);
    return out;
}

bool NetWire::DecodePlayerCreated(const uint8_t* data, size_t size, PlayerEntry& player)
{
    Reader in(data, size);
    return in.Opcode(OP_PLAYER_CREATED) && in.U32(player.id) && in.U32(player.address) && in.Name(player.name) &&
           in.AtEnd() && player.id != 0;
}

NetWire::Bytes NetWire::EncodePlayerDestroyed(uint32_t id, LeaveReason reason, const std::string& text)
{
    Bytes out;
    PutU8(out, OP_PLAYER_DESTROYED);
    ByteOrder::PutLE32(out, id);
    PutU8(out, uint8_t(reason));
    PutName(out, text);
    return out;
}

bool NetWire::DecodePlayerDestroyed(const uint8_t* data, size_t size, uint32_t& id, LeaveReason& reason,
                                    std::string& text)
{
    Reader in(data, size);
    // Defaults are set first because the short form, 5 bytes of opcode and id, returns true before
    // any reason or text is read.
    reason = LEAVE_QUIT;
    text.clear();
    if (!in.Opcode(OP_PLAYER_DESTROYED) || !in.U32(id))
        return false;
    if (in.AtEnd())
        return true;
    uint8_t value = 0;
    if (!in.U8(value) || !in.Name(text) || !in.AtEnd())
        return false;
    // A reason this build does not know still removes the player.
    reason = value <= LEAVE_DROPPED ? LeaveReason(value) : LEAVE_QUIT;
    return true;
}

NetWire::Bytes NetWire::EncodeAddressed(Opcode opcode, uint32_t id, const uint8_t* payload, size_t size)
{
    Bytes out;
    // One opcode byte plus a four-byte id: a 10-byte payload makes a 15-byte message, and an empty
    // one leaves just the 5.
    out.reserve(5 + size);
    PutU8(out, uint8_t(opcode));
    ByteOrder::PutLE32(out, id);
    if (payload && size)
        PutBytes(out, payload, size);
    return out;
}

bool NetWire::DecodeAddressed(const uint8_t* data, size_t size, Opcode opcode, uint32_t& id, const uint8_t*& payload,
                              size_t& payloadSize)
{
    Reader in(data, size);
    if (!in.Opcode(opcode) || !in.U32(id))
        return false;
    // The payload has no length field; it is whatever follows the id, so 15 bytes in give 10 out
    // and 5 give an empty payload that still succeeds. It points into data and is valid only as
    // long as that buffer.
    payload = in.Rest(payloadSize);
    return true;
}

NetWire::Bytes NetWire::EncodeSetName(const std::string& name)
{
    Bytes out;
    PutU8(out, OP_SET_NAME);
    PutName(out, name);
    return out;
}

bool NetWire::DecodeSetName(const uint8_t* data, size_t size, std::string& name)
{
    Reader in(data, size);
    return in.Opcode(OP_SET_NAME) && in.Name(name) && in.AtEnd();
}

NetWire::Bytes NetWire::EncodeQuery(const uint8_t applicationId[kIdSize])
{
    Bytes out;
    out.reserve(sizeof kQueryMagic + kIdSize);
    PutBytes(out, kQueryMagic, sizeof kQueryMagic);
    PutBytes(out, applicationId, kIdSize);
    return out;
}

bool NetWire::DecodeQuery(const uint8_t* data, size_t size, uint8_t applicationId[kIdSize])
{
    char magic[8];
    Reader in(data, size);
    // Only an exact 24-byte datagram passes. The application id is copied out, not compared, so
    // matching it is left to the caller.
    return in.Raw(magic, sizeof magic) && std::memcmp(magic, kQueryMagic, sizeof magic) == 0 &&
           in.Raw(applicationId, kIdSize) && in.AtEnd();
}

NetWire::Bytes NetWire::EncodeAnswer(const SessionAnswer& answer)
{
    Bytes out;
    PutBytes(out, kAnswerMagic, sizeof kAnswerMagic);
    PutBytes(out, answer.applicationId, kIdSize);
    PutBytes(out, answer.instanceId, kIdSize);
    ByteOrder::PutLE32(out, answer.players);
    ByteOrder::PutLE32(out, answer.maxPlayers);
    PutName(out, answer.name);
    return out;
}

bool NetWire::DecodeAnswer(const uint8_t* data, size_t size, SessionAnswer& answer)
{
    char magic[8];
    Reader in(data, size);
    // The && chain stops at the first failure, so a foreign datagram is dropped at the tag before
    // answer is touched. A valid answer runs from 49 bytes with an empty name to 176 with a
    // 127-byte one.
    return in.Raw(magic, sizeof magic) && std::memcmp(magic, kAnswerMagic, sizeof magic) == 0 &&
           in.Raw(answer.applicationId, kIdSize) && in.Raw(answer.instanceId, kIdSize) && in.U32(answer.players) &&
           in.U32(answer.maxPlayers) && in.Name(answer.name) && in.AtEnd();
}

} // namespace Net
