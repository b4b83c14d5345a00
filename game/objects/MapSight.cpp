// Line of sight and line of fire of the city map: the walk over the cells a
// segment crosses and the one-cell tests that decide it.

#include <climits>
#include <cmath>

#include "engine/core/VXMath.h"
#include "engine/render/Vec3f.h"
#include "game/characters/Character.h"
#include "game/core/FamilyAccess.h"
#include "game/map/logic/BuildingAccess.h"
#include "game/map/logic/Map.h"
#include "game/map/tiles/Tile.h"
#include "game/map/helpers/TilePicker.h"
#include "game/objects/Vehicle.h"

namespace
{
// The corner and entry sums use this size while the walk uses mTileSize; the two must agree or the
// cells and the walls would not line up.
const float kCityTile = 5.0f;
const int kSegmentFlags = PICK_SIGHT_LINE;
// Stands for no character or vehicle found; a candidate has to be nearer than this to count.
const float kNoCandidate = 100000.0f;
const float kNoWall = 1e8f;
const int kFirstTestID = 1000000000;
// The flying objects' tile tests take the ids from 2000000000 up; the two
// ranges must never meet, or a tile would skip a test as already done.
const int kLastTestID = 1999999999;

// The state of the one running query; queries never nest.
struct QueryState
{
    VX::Vec3f mOrigin;
    // Of length 1 in space for a line of sight, but of length 1 on the ground for a shot. A shot's
    // parameter t is therefore ground distance, and its y is the rise per unit of ground.
    VX::Vec3f mDirection;
    float mLength = 0.0f;
    // Null when the line starts in the street, or on the cut-off part of a corner cell.
    Building* mStartBuilding = nullptr;
    // One more building the line may enter, read only in the second form.
    Building* mExempt = nullptr;
    bool mSecondForm = false;
    // The nearest wall or tile stop a shot has met so far. It carries over from cell to cell and
    // only ever shrinks, so each shot must reset it.
    float mBestDistance = kNoWall;
};
// Shared by both queries; each fills in the fields it needs before its first cell test.
QueryState gQuery;

// In the first form the line must stay where it began: from a building even the street blocks it.
// The second form also lets through mExempt, and when that is null it means the street, so a line
// from inside a building may leave it but not enter another.
bool BuildingRuleBlocks(const Building* cellBuilding)
{
    if (!gQuery.mSecondForm)
        return cellBuilding != gQuery.mStartBuilding;
    return cellBuilding != gQuery.mStartBuilding && cellBuilding != gQuery.mExempt;
}

bool IsMarkedSolid(const MapElement* element)
{
    return element->mTile != nullptr && element->mTile->mReserved == -2;
}

VX::Vec2i CellOf(const Map& map, const VX::Vec3f& point)
{
    return map.GetTilePos(VX::Vec2f(point.x, point.z));
}

// Points that are outside the map truncate onto the edge cells (toward zero),
// so a negative coordinate is checked by its value, not its cell.
bool PointOnMap(const Map& map, const VX::Vec3f& point)
{
    return point.x >= 0.0f && point.z >= 0.0f && map.IsLegal(CellOf(map, point));
}

Building* StartBuildingFor(const Map& map, const VX::Vec3f& from)
{
    const MapElement* element = map.GetElementTilePos(CellOf(map, from));
    Building* building = element != nullptr ? element->mBuilding : nullptr;
    // A corner building's cell also holds some street; a point there starts in the street although
    // its cell belongs to the building.
    if (building != nullptr && !BuildingAccess::Get().IsPointOutside(building, VX::Vec2f(from.x, from.z)))
        return building;
    return nullptr;
}

VX::Vec3f PointAt(float t)
{
    return VX::Vec3f(gQuery.mOrigin.x + gQuery.mDirection.x * t, gQuery.mOrigin.y + gQuery.mDirection.y * t,
                     gQuery.mOrigin.z + gQuery.mDirection.z * t);
}

// The crossings of a segment with the grid lines of its major axis, in tile
// units. Both queries walk the same lines; they differ in how many and which
// cells they test at each.
struct Walk
{
    bool mMajorX = true;
    VX::Vec2f mPoint;
    VX::Vec2f mStep;
    double mSpan = 0.0; // (b - a) / d on the deciding axis
};

// Moves the start to the first grid line and scales the step to one tile on the major axis. With
// tiles of 5, from (7, 12) to (22, 17) is (1.4, 2.4) to (4.4, 3.4) in tiles; the step is (1,
// 0.33), the first point (2, 2.6) and the span 2.4.
Walk StartWalk(const VX::Vec3f& from, const VX::Vec3f& to, float tileSize)
{
    Walk walk;
    VX::Vec2f a(from.x / tileSize, from.z / tileSize);
    VX::Vec2f b(to.x / tileSize, to.z / tileSize);
    VX::Vec2f d = b - a;
    walk.mMajorX = std::fabs(d.x) >= std::fabs(d.y);
    float major = walk.mMajorX ? d.x : d.y;
    // The two ground points must differ, or this divides by zero; both queries return earlier when
    // they are equal.
    float scale = 1.0f / std::fabs(major);
    d = VX::Vec2f(d.x * scale, d.y * scale);
    float along = walk.mMajorX ? a.x : a.y;
    // Going down the axis, the next line is the floor, not the ceiling. A start exactly on a line
    // does not move.
    float forward = (walk.mMajorX ? d.x : d.y) > 0.0f ? VX::Ceil(along) - along : along - VX::Floor(along);
    a = VX::Vec2f(a.x + d.x * forward, a.y + d.y * forward);
    walk.mPoint = a;
    walk.mStep = d;
    bool useY = std::fabs(d.y) >= std::fabs(d.x);
    // Negative when the end lies before the first grid line: from 1.4 to 1.8 the point is 2 and
    // the span -0.2.
    walk.mSpan = useY ? (static_cast<double>(b.y) - a.y) / d.y : (static_cast<double>(b.x) - a.x) / d.x;
    return walk;
}

// The cell before the crossing's line and the one after it, in +x (or +y) order.
void CrossingCells(const Walk& walk, VX::Vec2i& low, VX::Vec2i& high)
{
    const VX::Vec2f& p = walk.mPoint;
    if (walk.mMajorX)
    {
        // The 0.1 keeps the low cell before the line even if rounding has put the point slightly
        // past it: x = 2 gives cells 1 and 2, and so does 2.00001.
        low = VX::Vec2i(static_cast<int>(VX::Floor(p.x - 0.1f)), static_cast<int>(VX::Floor(p.y)));
        high = VX::Vec2i(low.x + 1, low.y);
    }
    else
    {
        low = VX::Vec2i(static_cast<int>(VX::Floor(p.x)), static_cast<int>(VX::Floor(p.y - 0.1f)));
        high = VX::Vec2i(low.x, low.y + 1);
    }
}

// Crossing counts beyond any map are clamped so the cast stays defined.
int ClampCount(double n)
{
    // The negated test sends NaN to the upper limit too.
    if (!(n < 1e6))
        return 1000000;
    if (!(n > -1e6))
        return -1000000;
    return static_cast<int>(n);
}
} // namespace

int Map::NextLineOfSightTestID()
{
    // Wrapping to the start keeps the ids above every stamp the picker writes
    // into the same tile field, and below the flying objects' ids.
    mLineOfSightTestID =
        mLineOfSightTestID >= kLastTestID || mLineOfSightTestID < kFirstTestID ? kFirstTestID : mLineOfSightTestID + 1;
    return mLineOfSightTestID;
}

// A corner tile is the one cell of a building whose wall is cut diagonally. In the building's own
// frame it lies in the last row, in the first column for kind 2 and in the last for kind 1. For a
// footprint of 3 by 2 cells, 15 by 10 units, these are the cells centred on (2.5, 7.5) and (12.5,
// 7.5).
bool Map::IsBuildingCornerTile(const VX::Vec2i& cell) const
{
    const MapElement* element = GetElementTilePos(cell);
    if (element == nullptr || element->mBuilding == nullptr)
        return false;
    const Building* building = element->mBuilding;
    const BuildingAccess& buildings = BuildingAccess::Get();
    int kind = buildings.GetCornerType(building);
    if (kind != 1 && kind != 2)
        return false;
    VX::Vec2i size;
    buildings.GetFootprint(building, size);
    // The centre is tested because it lies 2.5 from every edge, so rounding in the turn to local
    // axes cannot move it into a neighbouring cell.
    VX::Vec2f centre((static_cast<float>(cell.x) + 0.5f) * kCityTile, (static_cast<float>(cell.y) + 0.5f) * kCityTile);
    VX::Vec2f local = buildings.WorldToLocal(building, centre);
    float width = static_cast<float>(size.x) * kCityTile;
    float depth = static_cast<float>(size.y) * kCityTile;
    if (local.y < depth - kCityTile)
        return false;
    return kind == 2 ? local.x < kCityTile : local.x > width - kCityTile;
}

// Finds where a ground line meets the diagonal wall. The result may be negative or beyond the
// target, so callers check its range, and t is written only when the answer is true.
bool Map::IntersectBuildingCorner(Building* building, const VX::Vec2f& origin, const VX::Vec2f& direction, float* t)
{
    if (building == nullptr)
        return false;
    const BuildingAccess& buildings = BuildingAccess::Get();
    int kind = buildings.GetCornerType(building);
    if (kind != 1 && kind != 2)
        return false;
    VX::Vec2i size;
    buildings.GetFootprint(building, size);
    float width = static_cast<float>(size.x) * kCityTile;
    float depth = static_cast<float>(size.y) * kCityTile;
    // For a footprint 15 wide and 10 deep, kind 2 runs from (0, 5) to (5, 10) and kind 1 from (10,
    // 10) to (15, 5).
    VX::Vec2f localA = kind == 2 ? VX::Vec2f(0.0f, depth - kCityTile) : VX::Vec2f(width - kCityTile, depth);
    VX::Vec2f localB = kind == 2 ? VX::Vec2f(kCityTile, depth) : VX::Vec2f(width, depth - kCityTile);
    VX::Vec2f a = buildings.LocalToWorld(building, localA);
    VX::Vec2f b = buildings.LocalToWorld(building, localB);
    VX::Vec2f edge = b - a;
    float edgeLength = edge.Len();
    if (!(edgeLength > 0.0f))
        return false;
    // Solve origin + t * direction = a + s * edge; parallel lines never cross.
    float denom = direction.x * edge.y - direction.y * edge.x;
    if (denom == 0.0f)
        return false;
    VX::Vec2f w = a - origin;
    // Crossing both sides with the edge removes s, and crossing them with the direction removes t.
    // From (0, 0) along (1, 0), a wall from (3, -1) to (3, 1) gives denom 2, t = 6 / 2 = 3 and s =
    // 1 / 2, the middle of the wall.
    float rayT = (w.x * edge.y - w.y * edge.x) / denom;
    float s = (w.x * direction.y - w.y * direction.x) / denom;
    float along = s * edgeLength;
    if (along < 0.0f || along > edgeLength)
        return false;
    *t = rayT;
    return true;
}

namespace
{
// Decides one cell for the line of sight; a missing or solid cell blocks it.
bool SightCellLetsThrough(Map& map, const VX::Vec2i& cell)
{
    MapElement* element = map.GetElementTilePos(cell);
    if (element == nullptr || IsMarkedSolid(element))
        return false;
    // On a corner tile only the diagonal wall counts and the building rule is left out, because
    // the cell is part street and part building.
    if (map.IsBuildingCornerTile(cell))
    {
        float t = 0.0f;
        VX::Vec2f o2(gQuery.mOrigin.x, gQuery.mOrigin.z);
        VX::Vec2f d2(gQuery.mDirection.x, gQuery.mDirection.z);
        if (Map::IntersectBuildingCorner(element->mBuilding, o2, d2, &t) && t >= 0.0f && t < gQuery.mLength)
            return false;
    }
    else if (BuildingRuleBlocks(element->mBuilding))
    {
        return false;
    }
    if (element->mTile != nullptr)
    {
        float t = -1.0f;
        // The query's ID lets a tile skip a test it has already done for this line, as the walk
        // can visit a cell twice.
        if (element->mTile->IntersectSegment(gQuery.mOrigin, gQuery.mDirection, &t, Map::mLineOfSightTestID,
                                             kSegmentFlags, 0.0f, gQuery.mLength))
            return !(t >= 0.0f && t < gQuery.mLength);
    }
    for (Vehicle* vehicle : element->mVehicles)
    {
        float t = -1.0f;
        if (vehicle->GetVisuals().IntersectRay(gQuery.mOrigin, gQuery.mDirection, t))
            return !(t >= 0.0f && t < gQuery.mLength);
    }
    return true;
}
} // namespace

bool Map::HasLineOfSight(const VX::Vec3f& from, const VX::Vec3f& to, Building* own)
{
    // A new ID for each query, so that marks left on tiles by an earlier one do not count.
    NextLineOfSightTestID();
    if (!PointOnMap(*this, from) || !PointOnMap(*this, to))
        return false;
    const MapElement* fromElement = GetElementTilePos(CellOf(*this, from));
    const MapElement* toElement = GetElementTilePos(CellOf(*this, to));
    // Null also when both ends are on street cells.
    Building* shared = fromElement->mBuilding == toElement->mBuilding ? fromElement->mBuilding : nullptr;
    if (shared != nullptr)
    {
        const BuildingAccess& buildings = BuildingAccess::Get();
        // Both ends are on cells of one building, but one is in the room and the other out on the
        // cut corner, so the wall lies between them. Passing that building as own waives this
        // test.
        if (own != shared && buildings.IsPointOutside(shared, VX::Vec2f(from.x, from.z)) !=
                                 buildings.IsPointOutside(shared, VX::Vec2f(to.x, to.z)))
            return false;
        own = nullptr;
    }

    gQuery.mOrigin = from;
    gQuery.mDirection = VX::Vec3f(to.x - from.x, to.y - from.y, to.z - from.z);
    gQuery.mLength = from.Dist(to);
    // A line of no length has no direction; it is not normalised.
    if (gQuery.mLength > 0.0f)
    {
        float inv = 1.0f / gQuery.mLength;
        gQuery.mDirection = VX::Vec3f(gQuery.mDirection.x * inv, gQuery.mDirection.y * inv, gQuery.mDirection.z * inv);
    }
    gQuery.mStartBuilding = StartBuildingFor(*this, from);
    gQuery.mSecondForm = own != nullptr;
    // When own is the building of the start cell nothing more is exempt, and the null opens the
    // street instead.
    gQuery.mExempt = own != nullptr && own != fromElement->mBuilding ? own : nullptr;

    // When the line crosses no grid line this is the only cell tested.
    if (!SightCellLetsThrough(*this, CellOf(*this, to)))
        return false;
    // Equal ground points cross no grid line: the end cell decided it.
    if (from.x == to.x && from.z == to.z)
        return true;

    Walk walk = StartWalk(from, to, mTileSize);
    // A span of 2.4 means three lines; a negative one means none and the loop is skipped.
    int count = ClampCount(VX::Ceil(walk.mSpan));
    for (int i = 0; i < count; ++i)
    {
        VX::Vec2i low;
        VX::Vec2i high;
        CrossingCells(walk, low, high);
        // Both sides of each line are tested because the minor axis may have moved on since the
        // last one. In the walk from (1.4, 2.4) to (4.4, 3.4) the second line gives (2, 2) and (3,
        // 2), the third (3, 3) and (4, 3); without the low cell, (3, 3) would be missed.
        if (!SightCellLetsThrough(*this, low) || !SightCellLetsThrough(*this, high))
            return false;
        walk.mPoint = walk.mPoint + walk.mStep;
    }
    return true;
}

namespace
{
// Refers to the caller's own variables. FireCell writes candidates into them while it searches and
// clears the losers, but a cell that blocks outright leaves both pointers as they were, so the
// caller should set them to null beforehand.
struct FireOutputs
{
    Character*& mCharacter;
    Vehicle*& mVehicle;
    VX::Vec3f& mHitPoint;
};

// The parameter at which the shot enters the cell's square, a little early so
// the stop point lies in front of the wall. An axis the shot does not move
// along never enters and gives no parameter.
float EntryParameter(const VX::Vec2i& cell, const VX::Vec2f& o2, const VX::Vec2f& d2)
{
    bool hasX = d2.x != 0.0f;
    bool hasZ = d2.y != 0.0f;
    float tx = 0.0f;
    float tz = 0.0f;
    if (hasX)
    {
        // The square is widened by 0.03 on the side the shot comes from. For cell 2 the edge is
        // 9.97 going up and 15.03 going down; from x = 7 straight along +x the parameter is 2.97.
        float ex = d2.x > 0.0f ? kCityTile * cell.x - 0.03f : kCityTile * cell.x + 5.03f;
        tx = (ex - o2.x) / d2.x;
    }
    if (hasZ)
    {
        float ez = d2.y > 0.0f ? kCityTile * cell.y - 0.03f : kCityTile * cell.y + 5.03f;
        tz = (ez - o2.y) / d2.y;
    }
    // The shot is in the square only once it has passed both edges, hence the later one.
    if (hasX && hasZ)
        return tx > tz ? tx : tz;
    return hasX ? tx : tz;
}

// The dead never stop a shot, nor do allied characters of class 2. The shooter is not skipped
// here; the distance test in FireCell drops anyone within 0.3 of the origin.
bool SkipsCharacter(Character* character, Family* family, Character* shooter)
{
    if (character->GetHitPoints() <= 0)
        return true;
    if (character != shooter && family != nullptr && character->GetCharacterClass() == 2)
        return FamilyAccess::Get().IsAllied(family, character->GetFamilyIndex());
    return false;
}

// Returns 1 for a character or vehicle hit, -1 when the shot ends without one, and 0 to go on to
// the next cell. Walls and tiles are measured first, because a target counts only if it is nearer
// than they are.
int FireCell(Map& map, const VX::Vec2i& cell, FireOutputs& out, Family* family, Character* shooter)
{
    const VX::Vec3f& origin = gQuery.mOrigin;
    const VX::Vec3f& d = gQuery.mDirection;
    VX::Vec2f o2(origin.x, origin.z);
    VX::Vec2f d2(d.x, d.z);
    MapElement* element = map.GetElementTilePos(cell);

    if (element == nullptr || IsMarkedSolid(element) || BuildingRuleBlocks(element->mBuilding))
    {
        float entry = EntryParameter(cell, o2, d2);
        if (entry < gQuery.mBestDistance)
            gQuery.mBestDistance = entry;
        // A stop found in an earlier cell may be nearer than this cell's edge, so the shot ends at
        // the smaller of the two.
        out.mHitPoint = PointAt(gQuery.mBestDistance);
        return -1;
    }
    if (map.IsBuildingCornerTile(cell))
    {
        float t = 0.0f;
        if (Map::IntersectBuildingCorner(element->mBuilding, o2, d2, &t) && t > 0.0f && t < gQuery.mBestDistance)
            gQuery.mBestDistance = t;
    }
    if (element->mTile != nullptr)
    {
        float t = -1.0f;
        if (element->mTile->IntersectSegment(origin, d, &t, Map::mLineOfSightTestID, kSegmentFlags, 0.0f,
                                             gQuery.mBestDistance) &&
            t > 0.0f && t < gQuery.mBestDistance)
            gQuery.mBestDistance = t;
    }

    float nearestVehicle = kNoCandidate;
    for (Vehicle* vehicle : element->mVehicles)
    {
        float t = -1.0f;
        if (vehicle->GetVisuals().IntersectRay(origin, d, t) && t > 0.0f && t < nearestVehicle)
        {
            nearestVehicle = t;
            out.mVehicle = vehicle;
        }
    }

    float nearestCharacter = kNoCandidate;
    bool belowGround = false;
    for (Character* character : element->mCharacters)
    {
        if (SkipsCharacter(character, family, shooter))
            continue;
        VX::Vec2f r = character->GetPos() - o2;
        // The ground direction has length 1, so this is the distance along the shot; what remains
        // of r is the miss to the side, which must be under 0.7 (0.49 squared).
        float along = r.Dot(d2);
        float dist = r.Len();
        if (!(along > 0.0f && dist > 0.3f))
            continue;
        VX::Vec2f side(r.x - d2.x * along, r.y - d2.y * along);
        if (!(side.Dot(side) < 0.49f))
            continue;
        // The shot's height at the character: from 1.5 with a rise of 0.1, at 10 units it is 2.5.
        float h = origin.y + d.y * dist;
        float g = 0.0f;
        if (element->mTile != nullptr)
            g = element->mTile->GetHeightAt(VX::Vec3f(character->GetPos().x, 0.0f, character->GetPos().y));
        if (h > g)
        {
            // The shot must pass less than 2.5 above the ground and less than 0.3 above the
            // character's top: over a top at 1.8 it hits only below 2.1.
            if (h < g + 2.5f && character->GetTopPos().y > h - 0.3f && dist < nearestCharacter)
            {
                nearestCharacter = dist;
                out.mCharacter = character;
            }
        }
        else if (h < g)
        {
            // The shot is under the ground at this character, so it ends in this cell unless
            // something nearer is hit.
            belowGround = true;
        }
    }

    // At equal distance the vehicle is hit, not the character.
    if (nearestCharacter < kNoCandidate && nearestCharacter < gQuery.mBestDistance && nearestCharacter < nearestVehicle)
    {
        out.mHitPoint = PointAt(nearestCharacter);
        out.mVehicle = nullptr;
        return 1;
    }
    out.mCharacter = nullptr;
    if (nearestVehicle < kNoCandidate && nearestVehicle < gQuery.mBestDistance)
    {
        out.mHitPoint = PointAt(nearestVehicle);
        return 1;
    }
    out.mVehicle = nullptr;
    float k = gQuery.mBestDistance / d.Len();
    VX::Vec3f centre(kCityTile * cell.x + 2.5f, origin.y, kCityTile * cell.y + 2.5f);
    // The near side of the cell is taken as 2.5 before its centre. For a level shot with a stop at
    // 8, a centre 11 away gives 8.5 and ends it; a centre 10 away gives 7.5, and the walk goes on
    // because the next cell may hold a target in front of the stop.
    if (origin.Dist(centre) - 2.5f > k)
    {
        out.mHitPoint = PointAt(gQuery.mBestDistance);
        return -1;
    }
    return belowGround ? -1 : 0;
}
} // namespace

bool Map::TestLineOfFire(const VX::Vec3f& from, const VX::Vec3f& to, Character*& hitCharacter, Vehicle*& hitVehicle,
                         VX::Vec3f& hitPoint, Family* shooterFamily, Character* shooter, Building* own)
{
    gQuery.mBestDistance = kNoWall;
    NextLineOfSightTestID();
    if (!PointOnMap(*this, from))
        return false;
    float dx = to.x - from.x;
    float dz = to.z - from.z;
    float horizontal = std::sqrt(dx * dx + dz * dz);
    // A shot straight up or down, or of no length, travels no ground distance.
    if (!(horizontal > 0.0f))
        return false;

    const MapElement* fromElement = GetElementTilePos(CellOf(*this, from));
    const MapElement* toElement = PointOnMap(*this, to) ? GetElementTilePos(CellOf(*this, to)) : nullptr;
    gQuery.mOrigin = from;
    gQuery.mDirection = VX::Vec3f(dx / horizontal, (to.y - from.y) / horizontal, dz / horizontal);
    gQuery.mLength = horizontal;
    gQuery.mStartBuilding = StartBuildingFor(*this, from);
    // An aim point off the map counts as being in another building than the start.
    gQuery.mSecondForm =
        own != nullptr && (toElement == nullptr || toElement->mBuilding != fromElement->mBuilding);
    gQuery.mExempt = gQuery.mSecondForm && own != fromElement->mBuilding ? own : nullptr;

    FireOutputs out{hitCharacter, hitVehicle, hitPoint};
    // The start cell is tested on its own, so a target beside the shooter is found before any grid
    // line is crossed.
    int result = FireCell(*this, CellOf(*this, from), out, shooterFamily, shooter);
    if (result != 0)
        return result > 0;

    Walk walk = StartWalk(from, to, mTileSize);
    // One line more than the span needs, so the shot is followed a little past the aimed point:
    // 2.4 gives 4 lines. The absolute value keeps a span of -0.2 walking, with 2.
    int count = ClampCount(VX::Ceil(std::fabs(walk.mSpan))) + 1;
    if (count < 1)
        count = 1;
    // The cells come in ascending order; a shot going down the axis needs them swapped, or a
    // farther target could be hit before a nearer one.
    bool forward = (walk.mMajorX ? walk.mStep.x : walk.mStep.y) > 0.0f;
    VX::Vec2i previous(-10, -10);
    for (int i = 0; i < count; ++i)
    {
        VX::Vec2i low;
        VX::Vec2i high;
        CrossingCells(walk, low, high);
        VX::Vec2i first = forward ? low : high;
        VX::Vec2i second = forward ? high : low;
        // The first cell is usually the last one of the line before and already tested; it differs
        // when the minor axis has moved on.
        if (first != previous)
        {
            result = FireCell(*this, first, out, shooterFamily, shooter);
            if (result != 0)
                return result > 0;
        }
        result = FireCell(*this, second, out, shooterFamily, shooter);
        if (result != 0)
            return result > 0;
        previous = second;
        walk.mPoint = walk.mPoint + walk.mStep;
    }
    // Without any stop the distance is still 1e8, and the caller's hit point stays as it was.
    if (gQuery.mBestDistance < 1000000.0f)
        hitPoint = PointAt(gQuery.mBestDistance);
    return false;
}
