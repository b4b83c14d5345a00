#pragma once

#include <cstdint>

namespace VX
{

// Addresses a map cell or tile.
class Vec2i
{
public:
    int32_t x, y;

    Vec2i() : x(0), y(0) {}
    Vec2i(int32_t ax, int32_t ay) : x(ax), y(ay) {}

    bool operator==(const Vec2i& p) const { return x == p.x && y == p.y; }
    bool operator!=(const Vec2i& p) const { return !(*this == p); }
};

} // namespace VX
