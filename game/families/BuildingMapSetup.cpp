/*
 * Gives a building its place in the world: a local cost map with a floor plan, patches in the path
 * grid, level objects on its tiles and the points derived from those objects. LoadMapSetup settles
 * which file variants apply, then has the local map and the path patches built from them. Local
 * coordinates count the back's rows first and the front's after them, and LocalTileToWorldTile
 * turns them into world tiles. Grids and offsets follow mFrontSize and mBackSize, so both must be
 * set beforehand. UpdateOperatePoints reads the objects that SetTileObjects places, so it has to
 * run after it to pick up new ones.
 */
#include <algorithm>
#include <memory>

#include "engine/render/Vec3f.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/BusinessProperties.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/buildings/Street.h"
#include "game/map/logic/BuildingFloorPlan.h"
#include "game/map/logic/CostPatch.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/objects/BuildingObject.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/objects/TileObjectDef.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"

namespace
{
const int kCells = PathGrid::kCellsPerTile;
const char* const kStandard = "_standard_";
const char* const kCorner = "_corner_";

// Swaps only the first marker, so "shop_standard_a" becomes "shop_corner_a"; a name without the
// marker, an empty one included, stays as it is.
void ToCorner(std::string& name)
{
    const size_t at = name.find(kStandard);
    if (at != std::string::npos)
        name.replace(at, std::string(kStandard).size(), kCorner);
}

// The kind check must come before the static_cast, which verifies nothing itself. Null also stands
// for a missing tile engine, so a non-null result tells callers that gTileEngine can be used.
BuildingTile* BuildingTileAt(const VX::Vec2i& pos)
{
    Tile* tile = gTileEngine != nullptr ? gTileEngine->GetTile(pos) : nullptr;
    return tile != nullptr && tile->mKind == 1 ? static_cast<BuildingTile*>(tile) : nullptr;
}
} // namespace

void Building::LoadMapSetup(const std::string& frontBuildingIn, const std::string& backBuildingIn,
                            const std::string& frontWalkIn, const std::string& backWalkIn)
{
    std::string frontBuilding = frontBuildingIn;
    std::string backBuilding = backBuildingIn;
    std::string frontWalk = frontWalkIn;
    std::string backWalk = backWalkIn;
    // Corner types 1 and 2 share the corner files; type 2 is type 1 mirrored. Other types keep the
    // standard names, unmirrored.
    const int shape = GetCornerType();
    bool mirror = false;
    if (shape == 1 || shape == 2)
    {
        ToCorner(frontBuilding);
        ToCorner(frontWalk);
        // The back changes to corner files only if its type has them; otherwise it keeps the
        // standard files but is still mirrored along with the front.
        if (mBusiness != nullptr && BusinessProperties::HasCornerVariant(mBusiness->GetBackType()))
        {
            ToCorner(backBuilding);
            ToCorner(backWalk);
        }
        mirror = shape == 2;
    }
    // A separate back that is not built yet passes null instead of a walk file, which makes
    // BuildPathPatches block its tiles. Only the walk side depends on this; the local map takes
    // the back file either way.
    const bool useBack = mBusiness == nullptr || !mBusiness->HasSeparateBack() || mBackBuilt;
    BuildLocalMap(frontBuilding, backBuilding, mirror);
    BuildPathPatches(frontWalk, useBack ? &backWalk : nullptr, mirror);
}

void Building::BuildLocalMap(const std::string& frontFile, const std::string& backFile, bool mirror)
{
    const int width = mFrontSize.x * kCells;
    const int frontRows = mFrontSize.y * kCells;
    const int backRows = mBackSize.y * kCells;
    Map* local = new Map(width, frontRows + backRows);
    local->SetTileSize(Map::kCellSize);
    if (!frontFile.empty() && width > 0)
    {
        if (!backFile.empty() && backRows > 0)
        {
            // Each part is loaded into a map of its own size, then placed by row: the back from
            // row 0, the front from row backRows.
            Map front(width, frontRows);
            Map back(mBackSize.x * kCells, backRows);
            front.LoadCostMap(frontFile.c_str(), true, mirror);
            back.LoadCostMap(backFile.c_str(), true, mirror);
            local->CopyMapTo(&front, backRows);
            local->CopyMapTo(&back, 0);
        }
        else
        {
            local->LoadCostMap(frontFile.c_str(), true, mirror);
        }
    }
    // The old plan is deleted only at the end, after the world elements of the footprint have been
    // pointed at the new one, so that they are not left with a dangling pointer.
    BuildingFloorPlan* old = mFloorPlan;
    mFloorPlan = new BuildingFloorPlan(local, mTilePos, mirror);
    for (int y = 0; y < local->GetHeight(); ++y)
    {
        for (int x = 0; x < local->GetWidth(); ++x)
            local->GetElementTilePos(VX::Vec2i(x, y))->mBuilding = this;
    }
    if (gMap != nullptr)
    {
        for (int column = 0; column < mFrontSize.x; ++column)
        {
            for (int row = 0; row < mFrontSize.y + mBackSize.y; ++row)
            {
                VX::Vec2i world;
                LocalTileToWorldTile(world, VX::Vec2i(column, row));
                MapElement* element = gMap->GetElementTilePos(world);
                if (element != nullptr)
                    element->mFloorPlan = mFloorPlan;
            }
        }
    }
    delete old;
}

// Finds the lowest world x and y among the part's tiles, since after a rotation any corner of the
// part may be the lowest. Tiles landing on (7, 4) and (6, 4) give (6, 4). An empty part returns
// the start value of 10000 by 10000, which must not be used as a position.
VX::Vec2i Building::PartOrigin(int rowFrom, int rows, int columns) const
{
    VX::Vec2i origin(10000, 10000);
    for (int column = 0; column < columns; ++column)
    {
        for (int row = rowFrom; row < rowFrom + rows; ++row)
        {
            VX::Vec2i world;
            LocalTileToWorldTile(world, VX::Vec2i(column, row));
            origin.x = std::min(origin.x, world.x);
            origin.y = std::min(origin.y, world.y);
        }
    }
    return origin;
}

void Building::BuildPathPatches(const std::string& frontWalk, const std::string* backWalk, bool mirror)
{
    // The door lies in the front's first cell row, right behind the back's rows. Column 1 remains
    // when the walk map fails to load or has no cell with a cost above 0 in that row.
    mFrontDoorCell = VX::Vec2i(1, mBackSize.y * kCells);
    if (mFrontSize.x <= 0)
        return;
    const int rotation = GetRotation();
    // The front: its walk map turned by the root's rotation, at its origin.
    const VX::Vec2i frontOrigin = PartOrigin(mBackSize.y, mFrontSize.y, mFrontSize.x);
    if (mFrontSize.y > 0)
    {
        PathGrid front;
        if (front.LoadFromFile(frontWalk, mFrontSize.x, mFrontSize.y, kCells, mirror))
        {
            // The search has to precede Rotate, because the door cell is kept in unrotated local
            // cells. Cell x = kCells + 2 is cell 2 of tile 1.
            for (int x = 0; x < mFrontSize.x * kCells; ++x)
            {
                const CostPatch* patch = front.GetTilePatch(VX::Vec2i(x / kCells, 0));
                if (patch != nullptr && patch->GetCellCost(x % kCells, 0) > 0)
                {
                    mFrontDoorCell.x = x;
                    break;
                }
            }
            front.Rotate(rotation);
            if (gPathGrid.GetWidth() > 0)
                gPathGrid.CopyFrom(front, frontOrigin);
        }
    }
    if (mBackSize.y <= 0 || mBackSize.x <= 0)
        return;
    const VX::Vec2i backOrigin = PartOrigin(0, mBackSize.y, mBackSize.x);
    if (backWalk != nullptr)
    {
        PathGrid back;
        if (back.LoadFromFile(*backWalk, mBackSize.x, mBackSize.y, kCells, mirror))
        {
            back.Rotate(rotation);
            if (gPathGrid.GetWidth() > 0)
                gPathGrid.CopyFrom(back, backOrigin);
        }
        return;
    }
    // An unbuilt back: patches no path enters.
    if (gPathGrid.GetWidth() <= 0)
        return;
    for (int column = 0; column < mBackSize.x; ++column)
    {
        for (int row = 0; row < mBackSize.y; ++row)
        {
            VX::Vec2i world;
            LocalTileToWorldTile(world, VX::Vec2i(column, row));
            // The patch takes its position in cells but is filed under its tile: tile (3, 2)
            // starts at cell (3 * kCells, 2 * kCells).
            gPathGrid.SetCostPatch(new CostPatch(2, VX::Vec2i(kCells * world.x, kCells * world.y), 0), world);
        }
    }
}

void Building::SetTileObjects(int frontId, int backId)
{
    BuildingTile* root = BuildingTileAt(mTilePos);
    if (root == nullptr)
        return;
    // Read before SetLevelObject overwrites it; the old definition is needed below to find the
    // tiles its stairs touched.
    const int oldId = root->mLevelObjects[0];
    root->SetLevelObject(frontId, 0);
    VX::Vec2i backPos;
    LocalTileToWorldTile(backPos, VX::Vec2i(0, 0));
    BuildingTile* backTile = mBackSize.y > 0 ? BuildingTileAt(backPos) : nullptr;
    if (backTile != nullptr)
        backTile->SetLevelObject(backId, 0);
    if (oldId == frontId)
        return;
    gTileEngine->GenerateTop(root, false);
    if (backTile != nullptr)
        gTileEngine->GenerateTop(backTile, false);
    const TileObjectDef* old = oldId >= 0 ? TileObjectCatalog::FindDefinition(oldId) : nullptr;
    if (old == nullptr || gMap == nullptr)
        return;
    // The stair side of the old shop front gets its ground costs back.
    const int w = old->mShopSizeWidth;
    const int h = old->mShopSizeHeight;
    std::vector<VX::Vec2i> offsets;
    // Offsets of the row of tiles just outside one side of the old shop, counted from the root
    // tile along the world axes. With w = 3, h = 2 and direction 1 they are (3, 0) and (3, 1).
    switch (old->mShopStairDir)
    {
    case 0:
        for (int i = 0; i < w; ++i)
            offsets.emplace_back(i, h);
        break;
    case 1:
        for (int i = 0; i < h; ++i)
            offsets.emplace_back(w, i);
        break;
    case 2:
        for (int i = 0; i < w; ++i)
            offsets.emplace_back(i, -1);
        break;
    case 3:
        for (int i = 0; i < h; ++i)
            offsets.emplace_back(-1, i);
        break;
    default:
        break;
    }
    for (const VX::Vec2i& offset : offsets)
    {
        const VX::Vec2i pos(mTilePos.x + offset.x, mTilePos.y + offset.y);
        // Only street tiles with an accessory are updated, with the cost of their first one; the
        // cast also yields null where there is no tile.
        Street* tile = dynamic_cast<Street*>(gTileEngine->GetTile(pos));
        if (tile == nullptr || tile->mAccessoryCount <= 0)
            continue;
        const int object = tile->mAccessories[0].mId;
        const TileObjectDef* definition = object >= 0 ? TileObjectCatalog::FindDefinition(object) : nullptr;
        if (definition == nullptr)
            continue;
        gPathGrid.UpdateTile(pos, definition->mCost);
    }
}

void Building::UpdateOperatePoints()
{
    auto operate = [](const VX::Vec2i& pos, VX::Vec3f& point) {
        BuildingTile* tile = BuildingTileAt(pos);
        const BuildingObject* object =
            tile != nullptr ? dynamic_cast<BuildingObject*>(TileObjectCatalog::FindObject(tile->mLevelObjects[0]))
                            : nullptr;
        if (object == nullptr)
            return false;
        point = object->mOperatePoint;
        // A point with x and z both 0 counts as not set, and the caller then keeps the operate
        // point it had. Height is ignored.
        return point.x != 0.0f || point.z != 0.0f;
    };
    VX::Vec3f p;
    // The object's point is relative to the centre of its part, and a tile is 5 units wide, hence
    // 2.5 per tile for half the size. A front of 2 by 3 behind 2 back rows has its centre at (5,
    // 17.5); a point of (1, -2) gives local (6, 15.5), which is then turned into world
    // coordinates.
    if (operate(mTilePos, p))
        mFrontOperatePoint = LocalToWorld(VX::Vec2f(static_cast<float>(mFrontSize.x) * 2.5f + p.x,
                                                    static_cast<float>(mBackSize.y) * 5.0f +
                                                        static_cast<float>(mFrontSize.y) * 2.5f + p.z));
    VX::Vec2i backPos;
    LocalTileToWorldTile(backPos, VX::Vec2i(0, 0));
    if (mBackSize.y > 0 && operate(backPos, p))
        mBackOperatePoint = LocalToWorld(VX::Vec2f(static_cast<float>(mBackSize.x) * 2.5f + p.x,
                                                   static_cast<float>(mBackSize.y) * 2.5f + p.z));
}

// Does nothing until both maps exist, so a building set up earlier needs another call once they
// do.
void Building::RefreshVisibility()
{
    if (gVisibilityMap != nullptr && gMap != nullptr)
        gVisibilityMap->ComputeBuildingVisibility(gMap, this, true);
}
