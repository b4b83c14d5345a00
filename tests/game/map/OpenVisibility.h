#pragma once
// The bytes of a visibility map of an open square: from every tile each other
// tile up to `reach` tiles away (on both axes for a square reach, else
// within that radius) is visible, nearest first, as the queries need them
// (the query yields the tile itself first).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Vec2i.h"

namespace TestSupport
{
inline std::string OpenVisibility(int size, int reach = 4, bool squareReach = false)
{
    std::string out;
    auto putInt = [&out](int v) {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    };
    std::vector<VX::Vec2i> offsets;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if ((squareReach || dx * dx + dy * dy <= reach * reach) && (dx != 0 || dy != 0))
                offsets.push_back(VX::Vec2i(dx, dy));
    std::stable_sort(offsets.begin(), offsets.end(), [](const VX::Vec2i& a, const VX::Vec2i& b) {
        return a.x * a.x + a.y * a.y < b.x * b.x + b.y * b.y;
    });
    putInt(size);
    putInt(size);
    for (int i = 0; i < size * size; ++i)
    {
        out += static_cast<char>(offsets.size() & 0xFF);
        out += static_cast<char>((offsets.size() >> 8) & 0xFF);
        for (const VX::Vec2i& o : offsets)
        {
            out += static_cast<char>(static_cast<int8_t>(o.x));
            out += static_cast<char>(static_cast<int8_t>(o.y));
        }
    }
    return out;
}
} // namespace TestSupport
