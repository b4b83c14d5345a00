#pragma once

#include <cstdint>
#include <cstring>

namespace TestSupport
{

// The IEEE-754 bit pattern of a value, for comparing results bit for bit
// (signed zeros and NaN payloads included).
inline uint32_t BitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

inline uint64_t BitsOf(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

} // namespace TestSupport
