#pragma once

#include <vector>

#include "engine/render/Vec2f.h"

class Building;

// One cell of the city map. This holds the building that covers it; costs,
// access, sight and exploration come with the city map.
struct MapElement
{
    Building* mBuilding = nullptr;
};

// The logical city map of cells (8 per tile, 0.625 world units each). This
// holds its size and its elements; loading, costs and searches come with the
// city map.
class Map
{
public:
    static constexpr float kCellSize = 0.625f;

    Map(int width, int height);

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    // The element under a world ground point; null outside the map.
    MapElement* GetElement(const VX::Vec2f& worldPoint);

private:
    int mWidth;
    int mHeight;
    std::vector<MapElement> mElements;
};

// Null while no city map is loaded.
extern Map* gMap;
