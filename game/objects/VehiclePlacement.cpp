/*
 * Finds a lane position and heading for a car near a wished point. FindFreeVehicleSpot walks
 * square rings of tiles outwards and gives each tile to TestVehicleSpot, which wants straight
 * road, a usable side if asked, and no vehicle on the tile or its two neighbours along the road.
 * The first tile that passes ends the search, and the outputs are written only then.
 */
#include "game/objects/VehiclePlacement.h"

#include "game/map/buildings/Street.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/objects/StreetObject.h"
#include "game/map/tiles/Tile.h"
#include "game/objects/Vehicle.h"

namespace
{
// Traffic stands only on road cells of exactly this cost.
const int kParkingCost = 4;
const float kLaneOffset = 1.25f;
const float kQuarterTurn = 1.5707964f;
int gSpotTests = 0;

// a and b are the tiles before and after the side tile along the lane; neither may be road. gMap
// must be set, which TestVehicleSpot checks first.
bool IsSideUsable(const VX::Vec2i& side, const VX::Vec2i& a, const VX::Vec2i& b)
{
    return (gMap->IsPavement(side) || IsKerbTile(side)) && !gMap->IsRoad(a) && !gMap->IsRoad(b);
}

// A vehicle counts only on the tile that holds its position, however far its body reaches; null
// entries are skipped.
bool IsOccupied(const VX::Vec2i& tile)
{
    for (const Vehicle* vehicle : gVehicles)
        if (vehicle != nullptr && gMap->GetTilePos(vehicle->GetPosition()) == tile)
            return true;
    return false;
}
} // namespace

bool IsKerbTile(const VX::Vec2i& tile)
{
    const MapElement* element = gMap != nullptr ? gMap->GetElementTilePos(tile) : nullptr;
    if (element == nullptr || element->mTile == nullptr || element->mTile->mKind != 0)
        return false;
    const Street* street = dynamic_cast<const Street*>(element->mTile);
    const StreetObject* ground =
        street != nullptr ? dynamic_cast<const StreetObject*>(street->GetAccessoryObject(0)) : nullptr;
    const std::vector<VX::Vec2f>* kerbs = ground != nullptr ? ground->GetKerbCollision() : nullptr;
    return kerbs != nullptr && !kerbs->empty();
}

bool TestVehicleSpot(const VX::Vec2i& tile, VX::Vec2f& outPosition, float& outHeading, bool checkSides)
{
    // Counted before any test, so rejected tiles and direct calls add to it too; only
    // FindFreeVehicleSpot resets it.
    ++gSpotTests;
    if (gMap == nullptr)
        return false;
    const int x = tile.x;
    const int y = tile.y;
    VX::Vec2f position = gMap->TilePos2DonCoords(tile, true);
    const MapElement* element = gMap->GetElementTilePos(tile);
    if (element == nullptr || element->mCost != kParkingCost || IsKerbTile(tile))
        return false;

    int quarter = 0;
    VX::Vec2i along[2];
    // Road along x is tried first, so a full crossing is handled here; if neither side is usable,
    // the y direction is not tried.
    if (gMap->IsRoad(tile) && gMap->IsRoad(VX::Vec2i(x - 1, y)) && gMap->IsRoad(VX::Vec2i(x + 1, y)))
    {
        if (!checkSides || IsSideUsable(VX::Vec2i(x, y + 1), VX::Vec2i(x + 1, y + 1), VX::Vec2i(x - 1, y + 1)))
        {
            quarter = 0;
            position.y += kLaneOffset;
        }
        else if (IsSideUsable(VX::Vec2i(x, y - 1), VX::Vec2i(x + 1, y - 1), VX::Vec2i(x - 1, y - 1)))
        {
            quarter = 2;
            position.y -= kLaneOffset;
        }
        else
            return false;
        along[0] = VX::Vec2i(x - 1, y);
        along[1] = VX::Vec2i(x + 1, y);
    }
    else
    {
        if (!gMap->IsRoad(tile) || !gMap->IsRoad(VX::Vec2i(x, y - 1)) || !gMap->IsRoad(VX::Vec2i(x, y + 1)))
            return false;
        if (!checkSides || IsSideUsable(VX::Vec2i(x + 1, y), VX::Vec2i(x + 1, y + 1), VX::Vec2i(x + 1, y - 1)))
        {
            quarter = 3;
            position.x += kLaneOffset;
        }
        else if (IsSideUsable(VX::Vec2i(x - 1, y), VX::Vec2i(x - 1, y + 1), VX::Vec2i(x - 1, y - 1)))
        {
            quarter = 1;
            position.x -= kLaneOffset;
        }
        else
            return false;
        along[0] = VX::Vec2i(x, y - 1);
        along[1] = VX::Vec2i(x, y + 1);
    }
    if (IsOccupied(tile) || IsOccupied(along[0]) || IsOccupied(along[1]))
        return false;
    outPosition = position;
    // Quarter 3 gives 3 * 1.5707964, about 4.712 radians.
    outHeading = static_cast<float>(quarter) * kQuarterTurn;
    return true;
}

bool FindFreeVehicleSpot(const VX::Vec2f& near, VX::Vec2f& outPosition, float& outHeading, bool checkSides)
{
    gSpotTests = 0;
    if (gMap == nullptr)
        return false;
    static const int kRuns[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const VX::Vec2i t = gMap->GetTilePos(near);
    // With t at (0, 0) and side 3 the walk goes from (-1, -1) to (2, -1), (2, 2), (-1, 2) and
    // back: twelve tiles around the four from (0, 0) to (1, 1).
    VX::Vec2i at(t.x - 1, t.y - 1);
    for (int side = 3; side < gMap->GetWidth() || side < gMap->GetHeight(); side += 2)
    {
        for (const auto& run : kRuns)
        {
            for (int i = 0; i < side; ++i)
            {
                at.x += run[0];
                at.y += run[1];
                if (TestVehicleSpot(at, outPosition, outHeading, checkSides))
                    return true;
            }
        }
        // The next ring starts one tile further out and is two longer, so it encloses the last
        // without a gap: side 5 spans (-2, -2) to (3, 3).
        at.x -= 1;
        at.y -= 1;
    }
    return false;
}

int GetVehicleSpotTestCount()
{
    return gSpotTests;
}
