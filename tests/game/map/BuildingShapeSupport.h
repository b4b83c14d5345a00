#pragma once

#include "engine/render/Vec2i.h"
#include "game/sim/TypeNames.h"
#include "game/families/Building.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/tiles/TileEngine.h"

namespace BuildingShapeSupport
{
// A building as a city gives it, without a tile catalogue: the tiles
// [x0, x0 + w) x [y0, y0 + h) of the map name it, its first backDepth rows
// are its back, its root tile (the front's first, at row y0 + backDepth)
// stands in the tile engine, when one is given, as a building tile with the
// cut corner (0 none, 1 or 2) and no turn; without one it has no cut corner.
inline Building* Place(TileEngine* engine, Map& map, int x0, int y0, int w, int h, int cornerType = 0,
                       int backDepth = 0, EBuildingType type = EBuildingType::NONE)
{
    const VX::Vec2i rootTile(x0, y0 + backDepth);
    BuildingTile* root = engine != nullptr ? engine->CreateBuildingTile(rootTile) : nullptr;
    if (root != nullptr)
    {
        root->SetTilePos(rootTile.x, rootTile.y);
        root->SetShopShape(cornerType);
    }
    Building* building = new Building(type, rootTile);
    building->SetSizes(VX::Vec2i(w, h - backDepth), VX::Vec2i(w, backDepth));
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (MapElement* element = map.GetElementTilePos(VX::Vec2i(x, y)))
                element->mBuilding = building;
    return building;
}

// An empty tile engine of the map's size in gTileEngine while it lives, for
// the root tiles of the buildings a test places.
class ShapeEngine
{
public:
    ShapeEngine(int width, int height) : mSaved(gTileEngine)
    {
        mEngine.AllocateGrid(width, height);
        gTileEngine = &mEngine;
    }
    ~ShapeEngine() { gTileEngine = mSaved; }
    ShapeEngine(const ShapeEngine&) = delete;
    ShapeEngine& operator=(const ShapeEngine&) = delete;
    TileEngine* Get() { return &mEngine; }

private:
    TileEngine mEngine;
    TileEngine* mSaved;
};
} // namespace BuildingShapeSupport
