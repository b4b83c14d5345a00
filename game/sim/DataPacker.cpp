/*
 * Appends values at the end of a byte vector and reads them back from a separate position, so
 * writing never disturbs a reader. The fixed-size reads and ReadBytes ask Take whether enough
 * bytes are left and then advance the position themselves.
 */
#include "game/sim/DataPacker.h"

#include <cstring>

#include "platform/os/ByteOrder.h"

using OS::ByteOrder;

void DataPacker::WriteByte(uint8_t value)
{
    mBytes.push_back(value);
}

void DataPacker::WriteShort(uint16_t value)
{
    ByteOrder::PutLE16(mBytes, value);
}

void DataPacker::WriteInt(int32_t value)
{
    ByteOrder::PutLE32(mBytes, static_cast<uint32_t>(value));
}

void DataPacker::WriteFloat(float value)
{
    ByteOrder::PutLEFloat(mBytes, value);
}

void DataPacker::WriteBytes(const void* data, int count)
{
    if (!data || count <= 0)
        return;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    mBytes.insert(mBytes.end(), bytes, bytes + count);
}

// Only checks on success; the caller moves the position. On failure it jumps to the end, so later
// reads fail too: with 6 bytes and position 4, ReadInt needs 4 but has 2, and the position becomes
// 6.
bool DataPacker::Take(int count)
{
    if (mReadPos < 0 || count > GetSize() - mReadPos)
    {
        mFailed = true;
        mReadPos = GetSize();
        return false;
    }
    return true;
}

uint8_t DataPacker::ReadByte()
{
    if (!Take(1))
        return 0;
    return mBytes[mReadPos++];
}

uint16_t DataPacker::ReadShort()
{
    if (!Take(2))
        return 0;
    const uint16_t value = ByteOrder::GetLE16(&mBytes[mReadPos]);
    mReadPos += 2;
    return value;
}

int32_t DataPacker::ReadInt()
{
    if (!Take(4))
        return 0;
    const uint32_t value = ByteOrder::GetLE32(&mBytes[mReadPos]);
    mReadPos += 4;
    return static_cast<int32_t>(value);
}

float DataPacker::ReadFloat()
{
    // A failed ReadInt gives 0, whose bits are 0.0f, so the failure rule holds here as well.
    return ByteOrder::FloatOf(static_cast<uint32_t>(ReadInt()));
}

bool DataPacker::ReadBytes(void* buffer, int count)
{
    if (count < 0 || !Take(count))
        return false;
    // With a count of 0 the position may equal the size, where indexing the vector would be out of
    // range.
    if (count > 0)
        std::memcpy(buffer, &mBytes[mReadPos], static_cast<size_t>(count));
    mReadPos += count;
    return true;
}

void DataPacker::SetReadPos(int position)
{
    if (position < 0)
        position = 0;
    if (position > GetSize())
        position = GetSize();
    mReadPos = position;
}

void DataPacker::Rewind()
{
    mReadPos = 0;
    mFailed = false;
}

void DataPacker::Clear()
{
    mBytes.clear();
    mReadPos = 0;
    mFailed = false;
}
