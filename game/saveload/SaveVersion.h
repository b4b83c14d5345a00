#pragma once

#include <cstdint>

// The versions of the savegame. A version is major << 16 | minor; a field
// added in a version is held by the files of that version and later, a field
// removed in one by the files before it.
namespace SaveVersion
{
constexpr uint32_t kFirst = 0x00010001u;
// 1.2: a vehicle's record holds how it moves (engine, steering, velocity,
// spin, height) in a longer section.
constexpr uint32_t kVehicleMotion = 0x00010002u;
// 1.3: a building's record holds its business's timers (the arms dealer's
// next delivery, the factory's last production, as times from the save) and
// the restaurant's liquor, a henchman's record his motivation; the buildings
// the scripts marked, then the money bags and supply crates on the ground,
// follow the world-state tags in sections of their own.
constexpr uint32_t kBusinessTimers = 0x00010003u;
// The version this game writes.
constexpr uint32_t kCurrent = 0x00010003u;
// The removal version of a field still written.
constexpr uint32_t kNever = 0xFFFFFFFFu;
} // namespace SaveVersion
