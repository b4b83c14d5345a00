#pragma once

#include <cstdint>
#include <cstring>

namespace OS
{

// Multi-byte values as they stand in the game's files and packets, whatever the
// machine's own order: little-endian for everything of ours, big-endian for the
// archive directory and the settings trailer, whose layouts came that way.
// Get reads at a position, Set overwrites at a position, Put appends to a byte
// container (std::vector<uint8_t>, std::vector<char>, std::string). None of
// them checks bounds: the callers check what is left before they read.
// Defined here so that they inline into the loops that run them per field.
class ByteOrder
{
public:
    static uint16_t GetLE16(const void* at)
    {
        const uint8_t* b = static_cast<const uint8_t*>(at);
        return static_cast<uint16_t>(b[0] | (b[1] << 8));
    }
    static uint32_t GetLE32(const void* at)
    {
        const uint8_t* b = static_cast<const uint8_t*>(at);
        return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    }
    static uint64_t GetLE64(const void* at)
    {
        const uint8_t* b = static_cast<const uint8_t*>(at);
        return uint64_t(GetLE32(b)) | (uint64_t(GetLE32(b + 4)) << 32);
    }
    static float GetLEFloat(const void* at) { return FloatOf(GetLE32(at)); }
    static double GetLEDouble(const void* at) { return DoubleOf(GetLE64(at)); }

    static void SetLE16(void* at, uint16_t value)
    {
        uint8_t* b = static_cast<uint8_t*>(at);
        b[0] = uint8_t(value);
        b[1] = uint8_t(value >> 8);
    }
    static void SetLE32(void* at, uint32_t value)
    {
        uint8_t* b = static_cast<uint8_t*>(at);
        b[0] = uint8_t(value);
        b[1] = uint8_t(value >> 8);
        b[2] = uint8_t(value >> 16);
        b[3] = uint8_t(value >> 24);
    }
    static void SetLE64(void* at, uint64_t value)
    {
        uint8_t* b = static_cast<uint8_t*>(at);
        SetLE32(b, uint32_t(value));
        SetLE32(b + 4, uint32_t(value >> 32));
    }

    template <class Bytes> static void PutLE16(Bytes& out, uint16_t value) { Put(out, value, 2, false); }
    template <class Bytes> static void PutLE32(Bytes& out, uint32_t value) { Put(out, value, 4, false); }
    template <class Bytes> static void PutLE64(Bytes& out, uint64_t value) { Put(out, value, 8, false); }
    template <class Bytes> static void PutLEFloat(Bytes& out, float value) { PutLE32(out, BitsOf(value)); }
    template <class Bytes> static void PutLEDouble(Bytes& out, double value) { PutLE64(out, BitsOf(value)); }

    static uint16_t GetBE16(const void* at)
    {
        const uint8_t* b = static_cast<const uint8_t*>(at);
        return static_cast<uint16_t>((b[0] << 8) | b[1]);
    }
    static uint32_t GetBE32(const void* at)
    {
        const uint8_t* b = static_cast<const uint8_t*>(at);
        return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
    }
    static void SetBE32(void* at, uint32_t value)
    {
        uint8_t* b = static_cast<uint8_t*>(at);
        b[0] = uint8_t(value >> 24);
        b[1] = uint8_t(value >> 16);
        b[2] = uint8_t(value >> 8);
        b[3] = uint8_t(value);
    }
    template <class Bytes> static void PutBE16(Bytes& out, uint16_t value) { Put(out, value, 2, true); }
    template <class Bytes> static void PutBE32(Bytes& out, uint32_t value) { Put(out, value, 4, true); }

    // A float or double as the bits that carry it, and back.
    static uint32_t BitsOf(float value) { return BitCast<uint32_t>(value); }
    static uint64_t BitsOf(double value) { return BitCast<uint64_t>(value); }
    static float FloatOf(uint32_t bits) { return BitCast<float>(bits); }
    static double DoubleOf(uint64_t bits) { return BitCast<double>(bits); }

private:
    template <class To, class From> static To BitCast(From value)
    {
        static_assert(sizeof(To) == sizeof(From), "a value and its bits are of one size");
        To result;
        std::memcpy(&result, &value, sizeof result);
        return result;
    }
    template <class Bytes> static void Put(Bytes& out, uint64_t value, int count, bool bigEndian)
    {
        typedef typename Bytes::value_type Byte;
        for (int i = 0; i < count; ++i)
            out.push_back(Byte(uint8_t(value >> (8 * (bigEndian ? count - 1 - i : i)))));
    }
};

} // namespace OS
