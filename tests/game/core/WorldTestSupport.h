#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "game/characters/Character.h"
#include "game/core/Command.h"
#include "game/core/DataPacker.h"
#include "game/core/GameTime.h"
#include "game/core/World.h"

namespace WorldTestSupport
{

// Little-endian bytes of what a sender is expected to pack.
class Bytes
{
public:
    Bytes& I(int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            mData.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Bytes& F(float f)
    {
        int32_t v;
        std::memcpy(&v, &f, 4);
        return I(v);
    }
    Bytes& B(uint8_t v)
    {
        mData.push_back(v);
        return *this;
    }
    Bytes& S(int16_t v)
    {
        mData.push_back(static_cast<uint8_t>(v & 0xFF));
        mData.push_back(static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xFF));
        return *this;
    }
    const std::vector<uint8_t>& Get() const { return mData; }

private:
    std::vector<uint8_t> mData;
};

inline std::vector<uint8_t> PayloadOf(const Command* command)
{
    if (command == nullptr)
        return {};
    const DataPacker& p = command->mPayload;
    return std::vector<uint8_t>(p.GetData(), p.GetData() + p.GetSize());
}

// Brings a character into play the way activation does, without the factory.
inline int Insert(Character* character)
{
    int id = gFreeCharacterIDs.back();
    gFreeCharacterIDs.pop_back();
    gActiveCharacterIDs.push_back(id);
    gCharacterTable[static_cast<size_t>(id)] = character;
    character->SetID(id);
    return id;
}

// One host step packet without its id byte: step, delay, steps ahead, then
// the message records.
struct HostRecord
{
    int8_t family;
    int8_t kind;
    int16_t target;
    std::vector<uint8_t> payload;
};

inline DataPacker HostPacket(int step, int delay, int ahead, const std::vector<HostRecord>& records)
{
    DataPacker packet;
    packet.WriteInt(step);
    packet.WriteShort(static_cast<uint16_t>(delay));
    packet.WriteShort(static_cast<uint16_t>(ahead));
    int size = 0;
    for (const HostRecord& r : records)
        size += static_cast<int>(r.payload.size()) + 13;
    if (size != 0)
        size += 4;
    packet.WriteShort(static_cast<uint16_t>(size));
    if (size != 0)
    {
        packet.WriteShort(static_cast<uint16_t>(records.size()));
        for (const HostRecord& r : records)
        {
            packet.WriteByte(static_cast<uint8_t>(r.family));
            packet.WriteByte(static_cast<uint8_t>(r.kind));
            packet.WriteShort(static_cast<uint16_t>(r.target));
            packet.WriteByte(static_cast<uint8_t>(r.payload.size()));
            packet.WriteBytes(r.payload.data(), static_cast<int>(r.payload.size()));
        }
    }
    return packet;
}

} // namespace WorldTestSupport
