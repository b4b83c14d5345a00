// The tile engine's building tops: generating them for the map and taking
// them off, every frame, near the point the camera looks at.

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/render/Vec2i.h"
#include "engine/render/Vec3f.h"
#include "game/core/GameConsoleCommands.h"
#include "game/core/LocalSeat.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/fog/FogOfWarRenderObject.h"
#include "game/map/logic/BuildingAccess.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/objects/TileObjectDef.h"
#include "game/map/tiles/BuildingsHeldInSight.h"
#include "game/map/tiles/TileEngine.h"
#include "game/map/tiles/TopGenerator.h"

namespace
{

// Returns the tile only when it is of kind 1, which makes the static_cast valid, and has no
// mOwner. The cutaway uses this filter so that a building of several tiles is handled once, at its
// root, and null results can simply be skipped.
BuildingTile* AsRootBuilding(Tile* tile)
{
    if (tile == nullptr || tile->mKind != 1 || tile->mOwner != nullptr)
        return nullptr;
    return static_cast<BuildingTile*>(tile);
}

// An element outside the map is one the player does not see.
bool ElementSeen(const VX::Vec2i& pos, int slot)
{
    const MapElement* element = gMap != nullptr ? gMap->GetElementTilePos(pos) : nullptr;
    return element != nullptr && element->IsVisibleTo(slot);
}

// Null when there is no map, no element at pos, no building on it or no business in that building,
// so callers need a single null test.
const Business* BusinessAt(const VX::Vec2i& pos)
{
    const MapElement* element = gMap != nullptr ? gMap->GetElementTilePos(pos) : nullptr;
    const Building* building = element != nullptr ? element->mBuilding : nullptr;
    return building != nullptr ? BuildingAccess::Get().GetBusiness(building) : nullptr;
}

// A police station's walls keep its neighbour's view closed.
bool HoldsNonPoliceBusiness(const VX::Vec2i& pos)
{
    const Business* business = BusinessAt(pos);
    return business != nullptr && BuildingAccess::Get().GetBusinessKind(business) != EBusinessKind::POLICESTATION;
}

// Homes, and a building whose inside is not yet shown, keep their ceiling.
bool HoldsHiddenInside(const VX::Vec2i& pos)
{
    // Without a map, an element or a building the answer is false, so an empty tile never forces a
    // ceiling.
    const MapElement* element = gMap != nullptr ? gMap->GetElementTilePos(pos) : nullptr;
    const Building* building = element != nullptr ? element->mBuilding : nullptr;
    if (building == nullptr)
        return false;
    const BuildingAccess& buildings = BuildingAccess::Get();
    const Business* business = buildings.GetBusiness(building);
    return buildings.IsInteriorHidden(building) ||
           (business != nullptr && buildings.GetBusinessKind(business) == EBusinessKind::RESIDENTIAL);
}

} // namespace

TopGenerator* TileEngine::GetTopGenerator()
{
    if (mTopGenerator == nullptr)
        mTopGenerator = new TopGenerator();
    return mTopGenerator;
}

void TileEngine::GenerateAllTops(bool useDefaults)
{
    // GenerateTop does not create the generator itself and returns false without one, so it has to
    // exist before the loop starts.
    GetTopGenerator();
    // Row by row, then column by column: the window rows draw from mRandom in
    // this order on every machine.
    for (int y = 0; y < mHeight; ++y)
    {
        for (int x = 0; x < mWidth; ++x)
        {
            Tile* tile = GetTile(VX::Vec2i(x, y));
            if (tile != nullptr && tile->mKind == 1)
                GenerateTop(static_cast<BuildingTile*>(tile), useDefaults);
        }
    }
}

// Builds the top from the wall, roof, window and stair choices stored on the tile and writes the
// resulting ids back into its level slots. True means the top was built or deliberately removed;
// false means there was nothing to work from: no generator, an owned tile, no ground object or
// definition, or neither roof nor wall.
bool TileEngine::GenerateTop(BuildingTile* tile, bool useDefaults)
{
    if (mTopGenerator == nullptr || tile == nullptr || tile->mLevelObjects[0] < 0 || tile->mOwner != nullptr)
        return false;
    TileObjectDef* def = TileObjectCatalog::FindDefinition(tile->mLevelObjects[0]);
    if (def == nullptr)
        return false;
    // Done before the early exits below, because UpdateTopCutaway reads mNoBack even on a building
    // that gets no top.
    if (def->mBackId == -1)
        tile->SetNoBack(true);
    if (def->mForceHeight == 0)
    {
        tile->RemoveTop();
        return true;
    }
    int wallId = tile->GetWallId();
    int wallFloors = tile->GetWallFloors();
    int roofId = tile->GetRoofId();
    int windowsId = tile->GetWindowsId();
    // Defaults apply only when the tile has neither roof nor wall; one of them set is enough to
    // keep the tile's own choice.
    if (useDefaults && roofId == -1 && wallId == -1)
    {
        roofId = def->mDefaultRoofId;
        wallFloors = 0;
        // A default roof wins and stands without wall floors. Only when there is none does the
        // default wall decide, bringing its own roof and windows along with 3 floors.
        if (def->mDefaultRoofId == -1)
        {
            wallId = def->mDefaultWallId;
            if (const TopGenerator::WallRecord* wall = wallId >= 0 ? mTopGenerator->GetWall(wallId) : nullptr)
            {
                roofId = wall->mRoofId;
                windowsId = wall->mWindowsId;
            }
            wallFloors = 3;
        }
        // Storing the chosen defaults on the tile means a later call with useDefaults false builds
        // from the same ids.
        tile->SetWallId(wallId);
        tile->SetRoofId(roofId);
        tile->SetWindowsId(windowsId);
        tile->SetWallFloors(wallFloors);
    }
    if (roofId == -1 && wallId == -1)
        return false;

    const VX::Vec2i size(def->mShopSizeWidth, def->mShopSizeHeight);
    const int shape = tile->GetShopShape();
    int id = mTopGenerator->BuildTop(size, wallId, roofId, wallFloors, shape);
    // One built object fills slots 1 and 2; the loop below puts window variants 1 to 3 into slots
    // 3 to 5.
    tile->SetLevelObject(id, 1);
    tile->SetLevelObject(id, 2);

    const TopGenerator::WallRecord* wall = mTopGenerator->GetWall(wallId);
    for (int v = 1; v <= 3; ++v)
    {
        // A top without a wall or windows still writes -1 into its slots, which replaces window
        // rows left from an earlier build.
        int windows = -1;
        if (windowsId != -1 && wallId != -1 && wall != nullptr)
            windows = mTopGenerator->BuildWindows(size, windowsId, wall->mWallHeight, wallFloors, v, shape);
        tile->SetLevelObject(windows, 2 + v);
    }

    // Stairs are rebuilt for the current wall but keep the offsets and turn already stored in
    // piece 0. Without a stair choice, at least one floor or an existing piece, the slot is
    // emptied.
    const TopPiece* stairs = tile->GetTopPiece(0);
    if (tile->GetFireStairs() >= 0 && tile->GetFireStairFloors() >= 1 && stairs != nullptr)
        tile->SetTopPiece(0, mTopGenerator->BuildFireStairs(wallId, tile->GetFireStairFloors()), stairs->mOffsetX,
                          stairs->mOffsetY, stairs->mOffsetZ, stairs->mTurn);
    else
        tile->SetTopPiece(0, -1, 0.0f, 0.0f, 0.0f, 0.0f);
    return true;
}

void TileEngine::ToggleRemoveTops()
{
    mRemoveTops = !mRemoveTops;
    SetRemoveTops(mRemoveTops);
}

// Marks every building tile, owned ones included, and leaves mRemoveTops as it is.
// UpdateTopCutaway rewrites mOpened around the view, so there the value lasts only until its next
// run.
void TileEngine::SetRemoveTops(bool value)
{
    for (Tile* tile : mTiles)
        if (tile != nullptr && tile->mKind == 1)
            static_cast<BuildingTile*>(tile)->mOpened = value;
}

// Decides per building whether its top is off (mOpened) and whether its ceiling is drawn
// (mCeilingShown). A building opens when the player may see into it or when its centre lies on the
// camera's side of a vertical plane through the focus. Without fog every building counts as seen,
// so all those in range with a definition open.
void TileEngine::UpdateTopCutaway(const VX::Vec2i& rectMin, const VX::Vec2i& rectMax, const VX::Vec3f& camera,
                                  const VX::Vec3f& ground)
{
    if (mTopGenerator == nullptr || mWidth < 1 || mHeight < 1)
        return;

    // Focus: 4 units short of the ground point, or 14 units out from a camera
    // that looks down steeply (straight down, the ground point itself).
    VX::Vec3f focus = ground;
    const float dx = ground.x - camera.x, dz = ground.z - camera.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    // The two cases meet at 18 units, where both put the focus 14 from the camera. At distance 20
    // it lies 16 out; at distance 10 it lies 14 out, 4 beyond the ground point.
    if (length >= 18.0f)
    {
        focus.x = ground.x - dx * (4.0f / length);
        focus.z = ground.z - dz * (4.0f / length);
    }
    else if (length > 0.0f)
    {
        focus.x = camera.x + dx * (14.0f / length);
        focus.z = camera.z + dz * (14.0f / length);
    }
    focus.y = 1.0f;

    // The cut plane faces the camera; without a direction nothing lies in front.
    float vx = camera.x - focus.x, vz = camera.z - focus.z;
    const float vlength = std::sqrt(vx * vx + vz * vz);
    if (vlength > 0.0f)
    {
        vx /= vlength;
        vz /= vlength;
    }
    else
    {
        vx = vz = 0.0f;
    }
    // Makes vx * x + vz * z + k zero at the focus and positive toward the camera. With the camera
    // at x 0 and the focus at x 16, vx is -1 and k is 16: a building at x 10 gives 6 and is in
    // front, one at x 18 gives -2.
    const float k = -(vx * focus.x + vz * focus.z);

    // Uneven on purpose: tall buildings toward low y and high x reach into view.
    const int y0 = std::max(rectMin.y - 2, 0), y1 = std::min(rectMax.y + 1, mHeight - 1);
    const int x0 = std::max(rectMin.x - 1, 0), x1 = std::min(rectMax.x + 2, mWidth - 1);

    // Closing needs its own pass: the main loop also opens the tile behind a building, and closing
    // tiles as it went would undo that for a tile visited later.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (BuildingTile* tile = AsRootBuilding(GetTile(VX::Vec2i(x, y))))
                tile->mOpened = false;

    const bool fog = mFog != nullptr;
    const int slot = LocalSeat::GetBoundFamilyIndex();
    // Gathered once per call, since the loop may look up many buildings in it.
    const std::set<const Building*> held = fog ? BuildingsHeldInSight::Of(slot) : std::set<const Building*>();
    for (int y = y0; y <= y1; ++y)
    {
        for (int x = x0; x <= x1; ++x)
        {
            BuildingTile* tile = AsRootBuilding(GetTile(VX::Vec2i(x, y)));
            if (tile == nullptr)
                continue;
            // A root without a ground-object definition has no footprint to open.
            const TileObjectDef* def = TileObjectCatalog::FindDefinition(tile->mLevelObjects[0]);
            if (def == nullptr)
                continue;
            const VX::Vec2i pos(x, y);
            bool seen = fog ? ElementSeen(pos, slot) : true;
            if (seen && fog)
            {
                VX::Vec2i side;
                // The tile beside the root must be visible too. When this building has a back and
                // that neighbour holds a business other than a police station, the tile in front
                // decides instead, replacing the side's result.
                seen = ElementSeen(tile->RotateOffset(side, VX::Vec2i(1, 0)), slot);
                if (!tile->mNoBack && HoldsNonPoliceBusiness(side))
                {
                    VX::Vec2i front;
                    seen = ElementSeen(tile->RotateOffset(front, VX::Vec2i(0, -1)), slot);
                }
            }
            if (!seen && fog)
            {
                // A shop of rooms is seen whole by a man of ours inside it.
                const MapElement* element = gMap != nullptr ? gMap->GetElementTilePos(pos) : nullptr;
                seen = element != nullptr && element->mBuilding != nullptr && held.count(element->mBuilding) > 0;
            }
            // An unexplored tile counts as seen here, so its building opens whatever side of the
            // plane it is on.
            if (!seen && fog)
                seen = mFog->GetTileState(x, y) == FogOfWarRenderObject::E_UNEXPLORED;
            // Set before the skip below, so a building that stays closed keeps its ceiling.
            tile->mCeilingShown = true;

            const int w = def->mShopSizeWidth, h = def->mShopSizeHeight;
            VX::Vec2i corner;
            tile->RotateOffset(corner, VX::Vec2i(w - 1, h - 1));
            // Half the way from the root to the far corner gives the footprint's centre, tiles
            // being 5 units wide: 3 tiles across make an offset of 2, thus 5 units, the middle
            // tile. The corner is already rotated, so the sign follows the building's turn.
            // mPosition.y is the world z.
            const float cx = tile->mPosition.x + static_cast<float>(corner.x - x) * 2.5f;
            const float cz = tile->mPosition.y + static_cast<float>(corner.y - y) * 2.5f;
            if (!seen && !(vx * cx + vz * cz + k > 0.0f))
                continue;

            tile->mOpened = true;
            VX::Vec2i behind;
            // The neighbour to open with it lies past the building's own depth when there is no
            // back, otherwise on the opposite side at the back's depth. A missing back definition
            // gives offset 0, the building's own tile.
            if (def->mBackId == -1)
            {
                tile->RotateOffset(behind, VX::Vec2i(0, h));
            }
            else
            {
                const TileObjectDef* back = TileObjectCatalog::FindDefinition(def->mBackId);
                const int hb = back != nullptr ? back->mShopSizeHeight : 0;
                tile->RotateOffset(behind, VX::Vec2i(0, -hb));
            }
            Tile* behindTile = GetTile(behind);
            if (behindTile != nullptr && behindTile->mKind == 1)
                static_cast<BuildingTile*>(behindTile)->mOpened = true;

            const bool insideHidden = tile->mNoBack && HoldsHiddenInside(pos);
            // A building opened only by the plane, not by sight, keeps its ceiling over the
            // inside; so does one without a back whose inside must stay hidden.
            tile->mCeilingShown = !seen || insideHidden;
        }
    }

    // Runs last so that it overrides the results above. It covers the plain view rectangle,
    // clamped to the grid, without the extra margin used earlier.
    if (gTopsStayUp)
    {
        for (int y = std::max(rectMin.y, 0); y <= std::min(rectMax.y, mHeight - 1); ++y)
        {
            for (int x = std::max(rectMin.x, 0); x <= std::min(rectMax.x, mWidth - 1); ++x)
            {
                if (BuildingTile* tile = AsRootBuilding(GetTile(VX::Vec2i(x, y))))
                {
                    tile->mOpened = false;
                    tile->mCeilingShown = false;
                }
            }
        }
    }
}
