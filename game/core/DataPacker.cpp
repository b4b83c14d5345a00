/*
 * Packs values into a growing byte buffer, low byte first, and reads them back from a cursor.
 * Fixed-size reads go through Take, which checks the bytes left; a failure sets mFailed, which
 * stays set until Clear.
 */
#include "game/core/DataPacker.h"

#include <cstring>

void DataPacker::WriteByte(uint8_t value)
{
    mBytes.push_back(value);
}

void DataPacker::WriteShort(uint16_t value)
{
    // 0x1234 is stored as 34 12, whatever the machine's own byte order.
    mBytes.push_back(static_cast<uint8_t>(value & 0xFF));
    mBytes.push_back(static_cast<uint8_t>(value >> 8));
}

void DataPacker::WriteInt(int32_t value)
{
    uint32_t bits = static_cast<uint32_t>(value);
    uint8_t b[4] = {uint8_t(bits & 0xFF), uint8_t((bits >> 8) & 0xFF), uint8_t((bits >> 16) & 0xFF),
                    uint8_t(bits >> 24)};
    mBytes.insert(mBytes.end(), b, b + 4);
}

void DataPacker::WriteFloat(float value)
{
    int32_t bits;
    // Copies the bit pattern without converting the number, so ReadFloat gets back the same bits.
    std::memcpy(&bits, &value, sizeof bits);
    WriteInt(bits);
}

void DataPacker::WriteBytes(const void* data, int count)
{
    if (!data || count <= 0)
        return;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    mBytes.insert(mBytes.end(), bytes, bytes + count);
}

bool DataPacker::Take(int count)
{
    // Compares with what is left instead of adding to the cursor, so a huge count cannot overflow.
    // On failure the cursor jumps to the end: with 3 bytes left, ReadInt returns 0 and gives those
    // up too.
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
    const uint8_t* b = &mBytes[mReadPos];
    mReadPos += 2;
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

int32_t DataPacker::ReadInt()
{
    if (!Take(4))
        return 0;
    const uint8_t* b = &mBytes[mReadPos];
    mReadPos += 4;
    return static_cast<int32_t>(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) |
                                (uint32_t(b[3]) << 24));
}

float DataPacker::ReadFloat()
{
    int32_t bits = ReadInt();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool DataPacker::ReadBytes(void* buffer, int count)
{
    // A negative count is refused before Take, so it leaves mFailed alone.
    if (count < 0 || !Take(count))
        return false;
    if (count > 0)
        std::memcpy(buffer, &mBytes[mReadPos], static_cast<size_t>(count));
    mReadPos += count;
    return true;
}

// Clamps to the buffer and does not clear an earlier failure.
void DataPacker::SetReadPos(int position)
{
    if (position < 0)
        position = 0;
    if (position > GetSize())
        position = GetSize();
    mReadPos = position;
}

void DataPacker::Clear()
{
    mBytes.clear();
    mReadPos = 0;
    mFailed = false;
}
