#include "game/map/helpers/TilePicker.h"

#include <cmath>

#include "engine/core/VXMath.h"
#include "engine/render/Matrix.h"
#include "engine/render/PickWalkStart.h"
#include "engine/render/RenderObject.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/SceneObject.h"
#include "game/characters/Character.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"
#include "game/objects/Item.h"
#include "game/objects/Vehicle.h"
#include "game/players/LocalPlayer.h"

namespace
{
const float kPi = 3.14159265358979f;
const float kFar = 1000000.0f;
const int kAllKinds = PICK_BUILDING | PICK_WORKZONE | PICK_CHARACTER | PICK_ITEM | PICK_SURFACE | PICK_OPERATE;
const int kMaxCrossings = 1000;
// Walk positions beyond this many tiles are no tiles of any map; holding them
// here keeps the conversion to int defined.
const float kTileLimit = 1000000.0f;

VX::Vec3f Add(const VX::Vec3f& a, const VX::Vec3f& b)
{
    return VX::Vec3f(a.x + b.x, a.y + b.y, a.z + b.z);
}

VX::Vec3f Sub(const VX::Vec3f& a, const VX::Vec3f& b)
{
    return VX::Vec3f(a.x - b.x, a.y - b.y, a.z - b.z);
}

VX::Vec3f Along(const VX::Vec3f& from, const VX::Vec3f& d, float t)
{
    return VX::Vec3f(from.x + d.x * t, from.y + d.y * t, from.z + d.z * t);
}

bool IsFinite(const VX::Vec3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

int ToTile(float value)
{
    if (!(value < kTileLimit))
        return static_cast<int>(kTileLimit);
    if (!(value > -kTileLimit))
        return -static_cast<int>(kTileLimit);
    return static_cast<int>(value);
}

int FloorToTile(float value)
{
    return ToTile(VX::Floor(value));
}

// The business in a building.
Business* BusinessOfBuilding(const Building* building)
{
    return building != nullptr ? building->GetBusiness() : nullptr;
}

// The building a business stands in.
const Building* BuildingOfBusiness(const Business* business)
{
    return business != nullptr ? business->GetBuilding() : nullptr;
}

// Whether a world point lies on the building's footprint, in its own frame.
// The business of the building a character stands in while its inside is
// drawn (top off, no ceiling); null elsewhere.
const Business* BusinessShownOpenAround(const Character* character)
{
    const MapElement* element = character != nullptr ? character->GetCurrentElement() : nullptr;
    if (element == nullptr || element->mBuilding == nullptr || gMap == nullptr || gTileEngine == nullptr ||
        element->mBuilding->IsPointOutside(character->GetPos()))
        return nullptr;
    Tile* tile = gTileEngine->GetTile(gMap->GetTilePos(character->GetPos()));
    if (tile == nullptr || tile->mKind != 1 || !static_cast<BuildingTile*>(tile)->IsInsideShown())
        return nullptr;
    return BusinessOfBuilding(element->mBuilding);
}

bool IsOnFootprint(const Building* building, const VX::Vec2f& world)
{
    if (building == nullptr)
        return false;
    VX::Vec2i footprint;
    building->GetFootprint(footprint);
    const VX::Vec2f local = building->WorldToLocal(world);
    return local.x >= 0.0f && local.x <= static_cast<float>(footprint.x) * 5.0f && local.y >= 0.0f &&
           local.y <= static_cast<float>(footprint.y) * 5.0f;
}

// The ray passes the sphere (the line through it, both ways).
bool PassesSphere(const VX::Vec3f& origin, const VX::Vec3f& d, const VX::Vec3f& centre, float radius)
{
    const VX::Vec3f w = Sub(origin, centre);
    const float dw = d.Dot(w);
    return dw * dw - d.Dot(d) * (w.Dot(w) - radius * radius) > 0.0f;
}

// The distance along the ray, moved into an object's frame, to where it enters
// the box; false on a miss.
bool HitBoxInFrame(const VX::Matrix& worldToLocal, const VX::Vec3f& boxMin, const VX::Vec3f& boxMax,
                   const VX::Vec3f& origin, const VX::Vec3f& d, float& distance)
{
    const VX::Vec3f localOrigin = worldToLocal.Transform(origin);
    const VX::Vec3f localEnd = worldToLocal.Transform(Along(origin, d, 10.0f));
    VX::Vec3f localDirection = Sub(localEnd, localOrigin);
    if (!(localDirection.Len() > 0.0f))
        return false;
    localDirection.Normalize();
    VX::Vec3f hit;
    if (!RayBoxIntersection(boxMin, boxMax, localOrigin, localDirection, hit))
        return false;
    distance = hit.Dist(localOrigin);
    return true;
}
} // namespace

bool RayBoxIntersection(const VX::Vec3f& boxMin, const VX::Vec3f& boxMax, const VX::Vec3f& origin,
                        const VX::Vec3f& direction, VX::Vec3f& hitPoint)
{
    const float lo[3] = {boxMin.x, boxMin.y, boxMin.z};
    const float hi[3] = {boxMax.x, boxMax.y, boxMax.z};
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    bool inside = true;
    int side[3];
    float plane[3];
    for (int i = 0; i < 3; ++i)
    {
        if (o[i] < lo[i])
        {
            side[i] = -1;
            plane[i] = lo[i];
            inside = false;
        }
        else if (o[i] > hi[i])
        {
            side[i] = 1;
            plane[i] = hi[i];
            inside = false;
        }
        else
        {
            side[i] = 0;
            plane[i] = 0.0f;
        }
    }
    if (inside)
    {
        hitPoint = origin;
        return true;
    }
    float candidate[3];
    for (int i = 0; i < 3; ++i)
        candidate[i] = side[i] != 0 && d[i] != 0.0f ? (plane[i] - o[i]) / d[i] : -1.0f;
    int axis = 0;
    for (int i = 1; i < 3; ++i)
    {
        if (candidate[i] > candidate[axis])
            axis = i;
    }
    if (candidate[axis] < 0.0f)
        return false;
    float hit[3];
    for (int i = 0; i < 3; ++i)
    {
        if (i == axis)
        {
            hit[i] = plane[i];
            continue;
        }
        hit[i] = o[i] + candidate[axis] * d[i];
        if (hit[i] < lo[i] || hit[i] > hi[i])
            return false;
    }
    hitPoint = VX::Vec3f(hit[0], hit[1], hit[2]);
    return true;
}

TilePicker::TilePicker()
    : mPickStamp(1), mCurrentTile(0, 0), mCurrentCharacter(nullptr), mCurrentVehicle(nullptr),
      mCurrentItem(nullptr), mWalkStamp(0), mMapWidth(0), mMapHeight(0)
{
}

TilePicker::~TilePicker()
{
    if (gTilePicker == this)
        gTilePicker = nullptr;
}

void TilePicker::Pick(const RtsCamera& camera, const VX::Vec3f& direction)
{
    // Each pick starts empty, under a stamp of its own.
    mResult.Clear();
    ++mPickStamp;

    // The ray from the camera's eye.
    const VX::Vec3f o = camera.GetPosition();
    const VX::Vec3f& d = direction;
    mOrigin = o;
    mDirection = d;

    // A ray that does not point down has no ground point, and one that
    // meets the ground beyond every number has none either.
    if (!(d.y < 0.0f) || !IsFinite(o) || !IsFinite(d))
        return;
    const VX::Vec3f g = Along(o, d, -o.y / d.y);
    if (!IsFinite(g))
        return;
    mResult.mSurfacePoint = g;

    // The path grid keeps no debug cell to follow the ground point.

    // A ray straight down has no ground track to walk along: the tiles
    // around the ground point are all it can meet.
    const VX::Vec2f end(g.x, g.z);
    VX::Vec2f start = end;
    if (d.x * d.x + d.z * d.z > 0.0f)
    {
        const VX::Vec3f s = GetPickWalkStart(camera, d);
        if (IsFinite(s))
            start = VX::Vec2f(s.x, s.z);
    }
    Walk(start, end, o, d);

    // A character more than 2 units behind a hit building body is hidden by
    // it, unless that body is the inside of his own building drawn open.
    const Business* inside = BusinessShownOpenAround(mResult.mCharacter);
    const auto hides = [this, inside](const TilePickEntry& body) {
        return body.mDistance + 2.0f < mResult.mCharacterDistance && (inside == nullptr || body.mBusiness != inside);
    };
    if (hides(mResult.mBuildingFront) || hides(mResult.mBuildingBack))
    {
        mResult.mCharacter = nullptr;
        mResult.mCharacterDistance = -1.0f;
    }

    // The objects under test are not kept beyond the pick.
    mCurrentCharacter = nullptr;
    mCurrentVehicle = nullptr;
    mCurrentItem = nullptr;
}

void TilePicker::Walk(const VX::Vec2f& start, const VX::Vec2f& end, const VX::Vec3f& origin,
                      const VX::Vec3f& direction)
{
    // A fresh walk; the tested-tile marks follow the map's size.
    mTestedTiles.clear();
    ++mWalkStamp;
    if (gMap != nullptr && (gMap->GetWidth() != mMapWidth || gMap->GetHeight() != mMapHeight))
    {
        mMapWidth = gMap->GetWidth();
        mMapHeight = gMap->GetHeight();
        mTileWalk.assign(static_cast<size_t>(mMapWidth) * static_cast<size_t>(mMapHeight), 0);
    }
    mResult.mBuildingFront.mDistance = kFar;
    mResult.mBuildingBack.mDistance = kFar;
    mResult.mCharacterDistance = kFar;

    // The start tile is cut toward zero.
    TestTileArea(VX::Vec2i(ToTile(start.x * 0.2f), ToTile(start.y * 0.2f)), origin, direction);

    // The walk in tiles of five units, along its major axis.
    const VX::Vec2f s(start.x * 0.2f, start.y * 0.2f);
    const VX::Vec2f e(end.x * 0.2f, end.y * 0.2f);
    const VX::Vec2f delta(e.x - s.x, e.y - s.y);
    const bool yMajor = std::fabs(delta.x) < std::fabs(delta.y);
    const float major = yMajor ? delta.y : delta.x;

    // A walk of no length (a ray straight down) has its one tile area tested.
    if (major != 0.0f && std::isfinite(major))
    {
        // The distance to the first tile boundary on the major axis.
        const float sMajor = yMajor ? s.y : s.x;
        const float f = major > 0.0f ? VX::Ceil(sMajor) - sMajor : sMajor - VX::Floor(sMajor);

        // Each step crosses one boundary of the major axis.
        const float length = std::fabs(major);
        const VX::Vec2f step(delta.x / length, delta.y / length);
        VX::Vec2f c(s.x + step.x * f, s.y + step.y * f);

        // Counted on the axis of the larger step, y on a tie.
        const bool countOnY = std::fabs(step.x) <= std::fabs(step.y);
        const double remaining = countOnY ? (static_cast<double>(e.y) - c.y) / step.y
                                          : (static_cast<double>(e.x) - c.x) / step.x;
        double count = std::ceil(std::fabs(remaining)) + 1.0;
        if (!(count >= 1.0))
            count = 1.0;
        if (count > kMaxCrossings)
            count = kMaxCrossings;
        const int crossings = static_cast<int>(count);

        // A is the tile before the boundary and B the one after it, both at
        // the boundary's minor coordinate.
        VX::Vec2i previous(-10, -10);
        for (int i = 0; i < crossings; ++i)
        {
            VX::Vec2i a, b;
            if (!yMajor)
            {
                a = VX::Vec2i(FloorToTile(c.x - 0.1f), FloorToTile(c.y));
                if (step.x < 0.0f)
                    a.x += 1;
                b = VX::Vec2i(a.x + (step.x < 0.0f ? -1 : 1), a.y);
            }
            else
            {
                a = VX::Vec2i(FloorToTile(c.x), FloorToTile(c.y - 0.1f));
                if (step.y < 0.0f)
                    a.y += 1;
                b = VX::Vec2i(a.x, a.y + (step.y < 0.0f ? -1 : 1));
            }
            if (!(a.x == previous.x && a.y == previous.y))
                TestTileArea(a, origin, direction);
            TestTileArea(b, origin, direction);
            previous = b;
            c = VX::Vec2f(c.x + step.x, c.y + step.y);
        }
    }

    // Items are tested apart, over the world's list.
    TestItems(origin, direction);
}

bool TilePicker::WasTested(const VX::Vec2i& tile) const
{
    const size_t index = static_cast<size_t>(tile.x) + static_cast<size_t>(tile.y) * static_cast<size_t>(mMapWidth);
    return index < mTileWalk.size() && mTileWalk[index] == mWalkStamp;
}

void TilePicker::MarkTested(const VX::Vec2i& tile)
{
    const size_t index = static_cast<size_t>(tile.x) + static_cast<size_t>(tile.y) * static_cast<size_t>(mMapWidth);
    if (index < mTileWalk.size())
        mTileWalk[index] = mWalkStamp;
    mTestedTiles.push_back(tile);
}

void TilePicker::TestTileArea(const VX::Vec2i& tile, const VX::Vec3f& origin, const VX::Vec3f& direction)
{
    for (int i = -1; i <= 1; ++i)
    {
        for (int j = -1; j <= 1; ++j)
        {
            const VX::Vec2i t(tile.x + i, tile.y + j);
            // Tiles off the map hold nothing to test or to remember.
            if (gMap == nullptr || !gMap->IsLegal(t) || WasTested(t))
                continue;
            MarkTested(t);
            TestTile(t, origin, direction);
        }
    }
}

void TilePicker::TestTile(const VX::Vec2i& tile, const VX::Vec3f& o, const VX::Vec3f& d)
{
    // Tiles off the map hold nothing.
    if (gMap == nullptr || !gMap->IsLegal(tile))
        return;
    mCurrentTile = tile;
    const float cx = 5.0f * static_cast<float>(tile.x) + 2.5f;
    const float cz = 5.0f * static_cast<float>(tile.y) + 2.5f;

    // The ray's height over the tile's near and far corner: the height it has
    // after running as far as the corner, on the ground, lies from the eye.
    // Measured by the ground distance alone, a steep ray would seem to stay
    // high over the very tile it meets the ground on, and nobody standing
    // there would be picked.
    float farHeight = -1.0f;
    if (std::fabs(o.x - cx) > 3.0f && std::fabs(o.z - cz) > 3.0f)
    {
        const float nearX = o.x > cx ? cx + 2.5f : cx - 2.5f;
        const float nearZ = o.z > cz ? cz + 2.5f : cz - 2.5f;
        const float farX = o.x > cx ? cx - 2.5f : cx + 2.5f;
        const float farZ = o.z > cz ? cz - 2.5f : cz + 2.5f;
        const float length = d.Len();
        if (length > 0.0f)
        {
            const float nearDistance =
                std::sqrt((nearX - o.x) * (nearX - o.x) + o.y * o.y + (nearZ - o.z) * (nearZ - o.z));
            const float farDistance = std::sqrt((farX - o.x) * (farX - o.x) + o.y * o.y + (farZ - o.z) * (farZ - o.z));
            if (o.y + d.y * nearDistance / length < 0.0f)
                return;
            farHeight = o.y + d.y * farDistance / length;
        }
    }

    // What the result holds already is not looked for again.
    int mask = kAllKinds;
    if (mResult.mWorkZoneFront.mBusiness != nullptr || mResult.mWorkZoneBack.mBusiness != nullptr)
        mask &= ~(PICK_WORKZONE | PICK_OPERATE);
    if (mResult.mBuildingFront.mBusiness != nullptr || mResult.mBuildingBack.mBusiness != nullptr)
    {
        mask &= ~PICK_BUILDING;
        Business* held = mResult.mBuildingFront.mBusiness != nullptr ? mResult.mBuildingFront.mBusiness
                                                                     : mResult.mBuildingBack.mBusiness;
        if (!IsOnFootprint(BuildingOfBusiness(held), VX::Vec2f(cx, cz)))
            mask &= ~PICK_CHARACTER;
    }
    if (mResult.mCharacter != nullptr)
        mask &= ~PICK_CHARACTER;

    // The tile's own objects, for the kinds still looked for.
    Tile* drawn = gTileEngine != nullptr ? gTileEngine->GetTile(tile) : nullptr;
    if (drawn != nullptr)
    {
        float distance = 0.0f;
        drawn->IntersectSegment(o, d, &distance, mPickStamp, mask, -1e20f, 1e20f);
    }

    // What stands on tiles the local player does not see is not picked.
    MapElement* element = gMap->GetElementTilePos(tile);
    const bool visible = element != nullptr && element->IsVisibleTo(LocalPlayer::GetLocalSlot());
    if (visible)
    {
        for (Vehicle* vehicle : element->mVehicles)
        {
            if (vehicle == nullptr || vehicle->GetKind() != 1)
                continue;
            mCurrentVehicle = vehicle;
            float t = 0.0f;
            if (vehicle->GetVisuals().IntersectShadow(o, d, t))
                RecordHit(PICK_VEHICLE, t);
        }
    }

    // Characters, where the ray passes low enough over the tile to meet one.
    if (farHeight < 4.0f && (mask & PICK_CHARACTER) != 0 && visible)
    {
        for (Character* character : element->mCharacters)
        {
            if (character != nullptr)
                TestCharacter(character, o, d);
        }
    }
}

void TilePicker::TestCharacter(Character* character, const VX::Vec3f& o, const VX::Vec3f& d)
{
    mCurrentCharacter = character;
    const VX::Vec3f p = character->GetRenderPos();
    VX::Vec3f boxMin, boxMax, centre;
    float radius = 0.0f;
    character->GetBounds(boxMin, boxMax, centre, radius);
    const float a = -character->GetAngle() - kPi / 2.0f;
    VX::Matrix turn(true);
    turn.RotateY(a);
    // A body lying on the ground reaches out from where it fell.
    if (character->GetHitPoints() <= 0)
    {
        centre = turn.TransformDir(centre);
        radius += 2.0f;
    }
    if (!PassesSphere(o, d, Add(centre, p), radius))
        return;
    VX::Matrix frame(true), worldToLocal;
    frame.Translate(p.x, p.y, p.z);
    frame.RotateY(a);
    frame.AffineInverse(worldToLocal);
    float distance = 0.0f;
    if (HitBoxInFrame(worldToLocal, boxMin, boxMax, o, d, distance) && distance < mResult.mCharacterDistance)
        RecordHit(PICK_CHARACTER, distance);
}

bool TilePicker::TestItems(const VX::Vec3f& o, const VX::Vec3f& d)
{
    mResult.mItemDistance = kFar;
    mResult.mItem = nullptr;
    if (g_pWorld == nullptr || gMap == nullptr)
        return false;
    const int localSlot = LocalPlayer::GetLocalSlot();
    for (Item* item : g_pWorld->GetItems())
    {
        if (item == nullptr || item->GetRenderObject() == nullptr)
            continue;
        const VX::Vec3f& p = item->mPosition;
        const MapElement* element = gMap->GetElement(VX::Vec2f(p.x, p.z));
        if (element == nullptr || !element->IsVisibleTo(localSlot))
            continue;
        mCurrentItem = item;
        SceneObject* object = item;
        VX::Vec3f centre;
        float radius = 0.0f;
        object->CalcBoundingSphere(&centre, &radius);
        if (!PassesSphere(o, d, Add(centre, p), radius))
            continue;
        VX::Vec3f boxMin, boxMax;
        object->CalcAABB(boxMin, boxMax);
        VX::Matrix worldToLocal(true);
        worldToLocal.Translate(-p.x, -p.y, -p.z);
        float distance = 0.0f;
        if (HitBoxInFrame(worldToLocal, boxMin, boxMax, o, d, distance) && distance < mResult.mItemDistance)
            RecordHit(PICK_ITEM, distance);
    }
    return mResult.mItem != nullptr;
}
