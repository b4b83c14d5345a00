// The city's buildings, made from the map's building tiles: each front
// business's tile stands for one building over its whole footprint.

#include "game/map/logic/Map.h"

#include "game/map/buildings/BuildingTile.h"
#include "game/map/logic/BuildingAccess.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/objects/TileObjectDef.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"

// Expects the costs from DetermineCostMap, since running that afterwards would block the building
// cells again. Each cell is linked to its tile, and each recognised building is made once and
// registered over its footprint.
void Map::InitBuildings()
{
    FootprintsChanged();
    for (int y = 0; y < mHeight; ++y)
    {
        for (int x = 0; x < mWidth; ++x)
        {
            VX::Vec2i pos(x, y);
            MapElement& element = At(pos);
            Tile* tile = gTileEngine != nullptr ? gTileEngine->GetTile(pos) : nullptr;
            element.mTile = tile;
            if (tile == nullptr || tile->mKind != 1)
                continue;
            // Applies to every tile of a building, not just its owner: the cost keeps walkers out,
            // while the cleared mask lets searches with not-blocked bits still find the building.
            element.mCost = -1;
            element.mAccessMask = 0;
            // Only the owning tile goes on, so a building over several tiles is made once.
            if (tile->GetOwner() != tile || IsEditorBlocked(tile))
                continue;
            int id = static_cast<BuildingTile*>(tile)->mLevelObjects[0];
            const TileObjectDef* def =
                TileObjectCatalog::FindDefinition(id);
            if (def == nullptr || def->mBackId == -1)
                continue;
            EBusinessType business;
            int level = 0;
            if (!BuildingAccess::Get().FindByTileID(id, level, business))
                continue;
            EBuildingType type = BuildingTypeForBusiness(business);
            if (type == EBuildingType::NONE)
                continue;
            RegisterBuilding(BuildingAccess::Get().MakeBuilding(type, pos), pos);
        }
    }
    // The buildings' own sight lists need every footprint registered first.
    if (gVisibilityMap != nullptr)
        gVisibilityMap->ComputeAllBuildings(this);
}

// Points every cell of the footprint at the building. The front and back parts lie behind one
// another in local rows: a front of 3 x 2 with a back depth of 1 covers 3 columns and 3 rows, 9
// cells.
void Map::RegisterBuilding(Building* building, const VX::Vec2i& tile)
{
    FootprintsChanged();
    VX::Vec2i front;
    VX::Vec2i back;
    gTileEngine->GetBuildingSizes(tile, front, back);
    for (int column = 0; column < front.x; ++column)
    {
        for (int row = 0; row < front.y + back.y; ++row)
        {
            VX::Vec2i world;
            // Local tiles are converted one by one, so the building's placement decides which
            // cells they cover. Those beyond the map's edge are skipped, and where footprints
            // overlap the later building wins.
            BuildingAccess::Get().LocalTileToWorldTile(building, world, VX::Vec2i(column, row));
            MapElement* element = GetElementTilePos(world);
            if (element != nullptr)
                element->mBuilding = building;
        }
    }
}
