/*
 * Extracts the places that matter inside a building from the access masks of its local map, and
 * converts points between the building's own tile frame and the world. The constructor scans the
 * map once and keeps the results, whereas the conversions look up the tile's rotation on every
 * call. Place flags pass through TranslateFlags, which accounts for mirrored buildings, and
 * CostFlagsToDirection turns such flags into a direction number.
 */
#include "game/map/logic/BuildingFloorPlan.h"

#include "game/map/logic/Map.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"

namespace
{
const float kTileSize = 5.0f;
const float kHalfTile = 2.5f;
} // namespace

// Takes ownership of the local map, which the destructor deletes. A null map counts as size 0, so
// the scan is skipped and the defaults remain.
BuildingFloorPlan::BuildingFloorPlan(Map* localMap, const VX::Vec2i& tilePos, bool mirrored)
    : mLocalMap(localMap), mTilePos(tilePos), mFlags(0), mEntryCellA(-1, -1), mEntryCellB(-1, -1),
      mFlaggedCell(-1, -1)
{
    const int width = localMap != nullptr ? localMap->GetWidth() : 0;
    const int height = localMap != nullptr ? localMap->GetHeight() : 0;
    // Fallback when no cell has an entrance bit: a 10 by 10 map gives cell (5, 7).
    mEntrance = FloorPlace{8, width / 2, (height * 3) / 4};
    bool haveAccessible = false;
    VX::Vec2i firstAccessible(-1, -1);
    bool haveMarked = false;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            VX::Vec2i cell(x, y);
            const int m = static_cast<int>(localMap->GetAccessMask(cell));
            // The flag is tested first, so the search stops at the first accessible cell in row
            // order.
            if (!haveAccessible && Map::IsAMSearchAccesible(localMap->GetElementTilePos(cell), AMS_ANY))
            {
                haveAccessible = true;
                firstAccessible = cell;
            }
            if ((m & 0x03C0) != 0)
            {
                mWorkerPlaces.push_back(FloorPlace{TranslateFlags(m & 0x03C0, mirrored), x, y});
                // Bit 2 records that a worker place exists, bit 1 below that a real entrance
                // replaced the default.
                mFlags |= 2;
            }
            if ((m & 0x1C00) != 0)
                mFortifyPlaces.push_back(FloorPlace{TranslateFlags(m & 0x1C00, mirrored), x, y});
            if ((m & 0x003C) != 0)
            {
                // Unlike the two lists, this keeps a single place, so the last matching cell in
                // row order wins; the marked cell below works the same way.
                mEntrance = FloorPlace{TranslateFlags(m & 0x003C, mirrored), x, y};
                mFlags |= 1;
            }
            if ((m & AM_MARKED) != 0)
            {
                mFlaggedCell = cell;
                haveMarked = true;
            }
        }
    }
    if (!haveMarked)
        mFlaggedCell = haveAccessible ? firstAccessible : VX::Vec2i(5, 2);
    mEntryCellA = VX::Vec2i(mEntrance.mX, mEntrance.mY);
    mEntryCellB = mEntryCellA;
}

BuildingFloorPlan::~BuildingFloorPlan()
{
    delete mLocalMap;
}

int BuildingFloorPlan::TranslateFlags(int flags, bool mirrored)
{
    // Bits without a row are dropped. Only 0x2000 changes, to 0x8000, which leaves 0x2000 free to
    // be the mirrored form of 0x0800.
    static const int kPairs[14][2] = {
        {0x0001, 0x0001}, {0x0002, 0x0002}, {0x0004, 0x0004}, {0x0008, 0x0008}, {0x0010, 0x0010},
        {0x0020, 0x0020}, {0x0040, 0x0040}, {0x0080, 0x0080}, {0x0100, 0x0100}, {0x0200, 0x0200},
        {0x0400, 0x0400}, {0x0800, 0x0800}, {0x1000, 0x1000}, {0x2000, 0x8000},
    };
    int result = 0;
    for (const auto& pair : kPairs)
    {
        if ((flags & pair[0]) != 0)
            result |= pair[1];
    }
    if (!mirrored)
        return result;
    auto replace = [&result](int from, int to) {
        result = ((result & ~from) | to) & 0xFFFF;
    };
    // The else matters: with two separate ifs the second would undo the first swap. Mirrored flags
    // 0x0840 become 0x0900 here and 0x2100 at the end.
    if ((result & 0x0040) != 0)
        replace(0x0040, 0x0100);
    else if ((result & 0x0100) != 0)
        replace(0x0100, 0x0040);
    if ((result & 0x0004) != 0)
        replace(0x0004, 0x0010);
    else if ((result & 0x0010) != 0)
        replace(0x0010, 0x0004);
    if ((result & 0x0400) != 0)
        replace(0x0400, 0x4000);
    if ((result & 0x0800) != 0)
        replace(0x0800, 0x2000);
    return result;
}

// The first matching row wins, so 0x0224 gives 0 through its 0x0004 bit, not 12. Mirrored flags
// fit this table: 0 and 8 change places, 2 becomes 6, and 4 and 12 stay. Flags that match no row
// also give 0.
int CostFlagsToDirection(int flags)
{
    static const int kTable[6][2] = {
        {0x0444, 0}, {0x0220, 12}, {0x1088, 4}, {0x4110, 8}, {0x0800, 2}, {0x2000, 6},
    };
    for (const auto& entry : kTable)
    {
        if ((flags & entry[0]) != 0)
            return entry[1];
    }
    return 0;
}

int BuildingFloorPlan::Rotation() const
{
    // Without a tile engine or a tile the building counts as unrotated.
    const Tile* tile = gTileEngine != nullptr ? gTileEngine->GetTile(mTilePos) : nullptr;
    return tile != nullptr ? tile->GetRotation() : 0;
}

// Turns the point about the tile's centre in quarter steps. For tile (2, 3), rotation 1 and local
// (5, 2.5), the centre is (12.5, 17.5), a is 2.5 and b is 0, so the result is (12.5, 15).
VX::Vec2f BuildingFloorPlan::LocalToWorldAt(const VX::Vec2i& tile, int rotation, const VX::Vec2f& local)
{
    const VX::Vec2f c((static_cast<float>(tile.x) + 0.5f) * kTileSize, (static_cast<float>(tile.y) + 0.5f) * kTileSize);
    const float a = local.x - kHalfTile;
    const float b = local.y - kHalfTile;
    // The mask keeps the rotation within 0 to 3, so 5 acts as 1.
    switch (rotation & 3)
    {
    case 1:
        return VX::Vec2f(c.x + b, c.y - a);
    case 2:
        return VX::Vec2f(c.x - a, c.y - b);
    case 3:
        return VX::Vec2f(c.x - b, c.y + a);
    default:
        return VX::Vec2f(c.x + a, c.y + b);
    }
}

// Exact counterpart of LocalToWorldAt, so a change to a case in one needs the same change in the
// other. The world point (12.5, 15) of the example there has u 0 and v -2.5, which leads back to
// (5, 2.5).
VX::Vec2f BuildingFloorPlan::WorldToLocalAt(const VX::Vec2i& tile, int rotation, const VX::Vec2f& world)
{
    const float u = world.x - static_cast<float>(tile.x) * kTileSize - kHalfTile;
    const float v = world.y - static_cast<float>(tile.y) * kTileSize - kHalfTile;
    switch (rotation & 3)
    {
    case 1:
        return VX::Vec2f(kHalfTile - v, u + kHalfTile);
    case 2:
        return VX::Vec2f(kHalfTile - u, kHalfTile - v);
    case 3:
        return VX::Vec2f(v + kHalfTile, kHalfTile - u);
    default:
        return VX::Vec2f(u + kHalfTile, v + kHalfTile);
    }
}

void BuildingFloorPlan::LocalToWorld(VX::Vec2f& out, const VX::Vec2f& local) const
{
    out = LocalToWorldAt(mTilePos, Rotation(), local);
}

void BuildingFloorPlan::WorldToLocal(VX::Vec2f& out, const VX::Vec2f& world) const
{
    out = WorldToLocalAt(mTilePos, Rotation(), world);
}
