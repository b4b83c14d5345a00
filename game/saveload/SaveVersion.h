#pragma once

#include <cstdint>

// The versions of the savegame. A version is major << 16 | minor; a field
// added in a version is held by the files of that version and later, a field
// removed in one by the files before it.
namespace SaveVersion
{
constexpr uint32_t kFirst = 0x00010001u;
// The version this game writes.
constexpr uint32_t kCurrent = 0x00010001u;
// The removal version of a field still written.
constexpr uint32_t kNever = 0xFFFFFFFFu;
} // namespace SaveVersion
