#pragma once

#include <string>

#include "game/map/helpers/HelperManager.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/tiles/TileEngine.h"

// The city's program-wide objects for one run of the map maker: the tile-object
// catalogue with the city's accessories, a tile engine and a helper manager,
// reachable through their globals while this object lives.
class CityObjects
{
public:
    explicit CityObjects(const std::string& accessories);
    ~CityObjects();
    CityObjects(const CityObjects&) = delete;
    CityObjects& operator=(const CityObjects&) = delete;

    TileObjectCatalog mCatalog;
    TileEngine mEngine;
    HelperManager mHelpers;
};
