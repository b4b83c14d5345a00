#include "game/map/logic/Map.h"

#include <cstddef>

Map* gMap = nullptr;

Map::Map(int width, int height)
    : mWidth(width > 0 ? width : 0), mHeight(height > 0 ? height : 0),
      mElements(static_cast<std::size_t>(mWidth) * static_cast<std::size_t>(mHeight))
{
}

MapElement* Map::GetElement(const VX::Vec2f& worldPoint)
{
    if (!(worldPoint.x >= 0.0f) || !(worldPoint.y >= 0.0f))
        return nullptr;
    // Truncation toward zero; the comparisons above also turn NaN away.
    float fx = worldPoint.x / kCellSize;
    float fy = worldPoint.y / kCellSize;
    if (fx >= static_cast<float>(mWidth) || fy >= static_cast<float>(mHeight))
        return nullptr;
    int x = static_cast<int>(fx);
    int y = static_cast<int>(fy);
    if (x >= mWidth || y >= mHeight)
        return nullptr;
    return &mElements[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth)];
}
