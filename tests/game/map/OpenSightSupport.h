#pragma once
// A sight map for the small grid cities: every tile sees every other within
// the range, as an open square would. Noises and sight both ask it.
#include <cstdint>
#include <memory>
#include <string>

#include "game/map/logic/Map.h"
#include "game/map/sight/VisibilityMap.h"
#include "tests/support/TempFolder.h"

namespace OpenSightSupport
{
// Loads the open sight of the current map through the game's own file
// reader; null when the file did not read back.
inline std::unique_ptr<VisibilityMap> LoadOpenSight(int range, const std::string& file = "open.vis")
{
    const int width = gMap->GetWidth();
    const int height = gMap->GetHeight();
    std::string bytes;
    auto put32 = [&bytes](int v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    put32(width);
    put32(height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            VisibilityMap::OffsetList list;
            for (int dy = -range; dy <= range; ++dy)
                for (int dx = -range; dx <= range; ++dx)
                    if ((dx != 0 || dy != 0) && dx * dx + dy * dy <= range * range &&
                        gMap->IsLegal(VX::Vec2i(x + dx, y + dy)))
                        VisibilityMap::InsertSorted(list, VX::Vec2i(dx, dy));
            bytes.push_back(static_cast<char>(list.size() & 0xFF));
            bytes.push_back(static_cast<char>(list.size() >> 8));
            for (const VX::Vec2i& offset : list)
            {
                bytes.push_back(static_cast<char>(static_cast<int8_t>(offset.x)));
                bytes.push_back(static_cast<char>(static_cast<int8_t>(offset.y)));
            }
        }
    TestSupport::WriteFile(file, bytes);
    std::unique_ptr<VisibilityMap> sight(new VisibilityMap());
    if (!sight->Load(file.c_str()))
        sight.reset();
    return sight;
}
} // namespace OpenSightSupport
