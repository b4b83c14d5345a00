/*
 * Pins down how the packer lays values out as bytes and how it behaves at the edges of its buffer.
 * Writes append at the end while reads advance a position of their own, so each test fills one
 * packer and reads the values back in the order they were written. A failed read sets a flag that
 * later writes and reads leave standing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/sim/DataPacker.h"

namespace
{
std::vector<uint8_t> BytesOf(const DataPacker& packer)
{
    return std::vector<uint8_t>(packer.GetData(), packer.GetData() + packer.GetSize());
}
} // namespace

TEST(DataPacker, WritesLittleEndian)
{
    DataPacker p;
    p.WriteInt(0x01020304);
    p.WriteShort(0xBEEF);
    p.WriteFloat(1.0f);
    p.WriteByte(0x7F);
    // The bytes follow in writing order with no padding between types: 4 + 2 + 4 + 1 = 11. The
    // float 1.0 is 0x3F800000, hence 00 00 80 3F.
    EXPECT_EQ(BytesOf(p), (std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01, 0xEF, 0xBE, 0x00, 0x00, 0x80, 0x3F, 0x7F}));
    EXPECT_EQ(p.ReadInt(), 0x01020304);
    EXPECT_EQ(p.ReadShort(), 0xBEEF);
    EXPECT_EQ(p.ReadFloat(), 1.0f);
    EXPECT_EQ(p.ReadByte(), 0x7F);
    EXPECT_FALSE(p.HasFailed());
    EXPECT_EQ(p.GetBytesLeft(), 0);
}

TEST(DataPacker, EveryTypeRoundTripsItsExtremes)
{
    const int32_t ints[] = {0, 1, -1, 0x7FFFFFFF, int32_t(0x80000000u), 123456789};
    const uint16_t shorts[] = {0, 1, 0x8000, 0xFFFF};
    const uint8_t bytes[] = {0, 0x80, 0xFF};
    float nan;
    // A quiet NaN with its lowest bit set, built from bits because a plain NaN constant would not
    // show whether the payload survives.
    const uint32_t nanBits = 0x7FC00001u;
    std::memcpy(&nan, &nanBits, 4);
    // Among these are both zeros, the smallest denormal and the largest finite float.
    const float floats[] = {0.0f, -0.0f, 1.5e-45f, 3.4028235e38f, -2.5f, nan};

    DataPacker p;
    for (int32_t v : ints)
        p.WriteInt(v);
    for (uint16_t v : shorts)
        p.WriteShort(v);
    for (uint8_t v : bytes)
        p.WriteByte(v);
    for (float v : floats)
        p.WriteFloat(v);
    for (int32_t v : ints)
        EXPECT_EQ(p.ReadInt(), v);
    for (uint16_t v : shorts)
        EXPECT_EQ(p.ReadShort(), v);
    for (uint8_t v : bytes)
        EXPECT_EQ(p.ReadByte(), v);
    for (float v : floats)
    {
        // Bit patterns, so that -0.0 and the NaN payload count too.
        float read = p.ReadFloat();
        EXPECT_EQ(std::memcmp(&read, &v, 4), 0);
    }
    EXPECT_FALSE(p.HasFailed());
}

// A packet from a peer may be cut short anywhere: the read that runs out gives 0,
// and the flag stays set for the decoder to drop the packet.
TEST(DataPacker, ShortReadsFailAndStayFailed)
{
    struct Case
    {
        const char* mName;
        int mBytes;
        int (*mRead)(DataPacker&);
    };
    // Each case writes fewer bytes than its read needs; the lambdas turn the results into ints so
    // that one check for 0 fits them all.
    const Case cases[] = {
        {"byte of nothing", 0, [](DataPacker& p) { return int(p.ReadByte()); }},
        {"short of one byte", 1, [](DataPacker& p) { return int(p.ReadShort()); }},
        {"int of three bytes", 3, [](DataPacker& p) { return int(p.ReadInt()); }},
        {"float of two bytes", 2, [](DataPacker& p) { return int(p.ReadFloat()); }},
        {"bytes beyond the end", 4, [](DataPacker& p) {
             uint8_t buffer[8] = {};
             return p.ReadBytes(buffer, 8) ? 1 : 0;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        DataPacker p;
        for (int i = 0; i < c.mBytes; ++i)
            p.WriteByte(0xAB);
        EXPECT_EQ(c.mRead(p), 0);
        EXPECT_TRUE(p.HasFailed());
        // The failed read uses up what was there: after an int read over three bytes, none of the
        // three is left.
        EXPECT_EQ(p.GetBytesLeft(), 0);
        p.WriteInt(5); // later bytes do not clear the failure
        // Back at the start there are bytes enough for this read, yet the flag must stay set.
        p.SetReadPos(0);
        p.ReadByte();
        EXPECT_TRUE(p.HasFailed());
    }
}

TEST(DataPacker, ReadPositionStaysInsideTheBuffer)
{
    DataPacker p;
    p.WriteInt(42);
    // Positions are clamped to 0 up to the size: -3 becomes 0, and 99 becomes 4 in a buffer of
    // four bytes.
    p.SetReadPos(-3);
    EXPECT_EQ(p.GetReadPos(), 0);
    p.SetReadPos(99);
    EXPECT_EQ(p.GetReadPos(), 4);
    p.SetReadPos(0);
    EXPECT_EQ(p.ReadInt(), 42);
    EXPECT_FALSE(p.HasFailed());
    p.Clear();
    EXPECT_EQ(p.GetSize(), 0);
    EXPECT_EQ(p.GetReadPos(), 0);
}
