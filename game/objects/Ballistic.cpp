/*
 * Flies projectiles through the map and applies their blast. Update moves the projectile, bounces
 * it off ground, walls, tiles and vehicles, and detonates it on fuse or impact; after that,
 * updates only wait for the damage delay and then call Explode once. Rendering runs between
 * updates and extrapolates from the position, draw velocity and time that the last update left,
 * without changing them. Times are in seconds, taken from the game clock's milliseconds. Throws
 * draw from gRandomWeapons, while the glow's flicker uses gRandomLocal, so drawing does not
 * disturb the sequence the throws depend on.
 */
#include "game/objects/Ballistic.h"

#include <climits>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/VXMath.h"
#include "engine/render/Matrix.h"
#include "engine/render/SceneRenderer.h"
#include "game/characters/Character.h"
#include "game/sim/Archive.h"
#include "game/sim/DeterministicRandom.h"
#include "game/core/FamilyAccess.h"
#include "game/core/GameStatistics.h"
#include "game/sim/GameTime.h"
#include "game/sim/TypeNames.h"
#include "game/map/logic/BuildingAccess.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"
#include "game/objects/Vehicle.h"

// One counter for all projectiles, so that no two tests in a row share an ID.
int Ballistic::sSegmentTestID = 2000000000;

namespace
{
const int kFirstSegmentTestID = 2000000000;
// The tile's test of a building's solid.
const int kSolidTestMode = 64;
const float kFinishedAfter = 10.0f;
const int kQueueUnlit = 0;
const int kQueueLit = 2;
const int kQueueGlow = 3;
const int kNoiseExplosion = 2;

float Now()
{
    return static_cast<float>(gGameTime.GetTime()) * 0.001f;
}

float Length(const VX::Vec3f& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

VX::Vec3f Scaled(const VX::Vec3f& v, float s)
{
    return VX::Vec3f(v.x * s, v.y * s, v.z * s);
}

VX::Vec3f Sum(const VX::Vec3f& a, const VX::Vec3f& b)
{
    return VX::Vec3f(a.x + b.x, a.y + b.y, a.z + b.z);
}

// Without a map, an element or a tile the ground counts as height 0, so a projectile still has
// something to land on.
float GroundAt(float x, float z)
{
    if (gMap == nullptr)
        return 0.0f;
    MapElement* element = gMap->GetElement(VX::Vec2f(x, z));
    if (element == nullptr || element->mTile == nullptr)
        return 0.0f;
    return element->mTile->GetHeightAt(VX::Vec3f(x, 0.0f, z));
}

MapElement* ElementOfCell(const VX::Vec2i& cell)
{
    return gMap != nullptr ? gMap->GetElementTilePos(cell) : nullptr;
}

VX::Vec2i CellOf(const VX::Vec3f& p)
{
    return gMap != nullptr ? gMap->GetTilePos(VX::Vec2f(p.x, p.z)) : VX::Vec2i(0, 0);
}

} // namespace

// The defaults amount to a projectile that does not go off by itself: the fuse is 1e8 seconds and
// the damage delay 1e7. Both must be set for a real weapon. The last update time starts at
// creation, so the first step covers only the time since then.
Ballistic::Ballistic()
    : mGravity(9.81f), mFuseTime(1e8f), mVelocity(0.0f, 0.0f, 0.0f), mPosition(0.0f, 0.0f, 0.0f),
      mCollideWithObstacles(false), mCollideWithGround(true), mDetonateOnImpact(false), mRestitution(0.0f),
      mModelHeight(0.0f), mAngles{0.0f, 0.0f, 0.0f}, mSpin{0.0f, 0.0f, 0.0f}, mDrawVelocity(0.0f, 0.0f, 0.0f),
      mDamage(0.0f), mRadius(0.0f), mDamageDelay(1e7f), mDetonated(false), mDetonationTime(0.0f),
      mLastUpdateTime(Now()), mCreationTime(Now()), mDamageDone(false), mMayLeaveBuilding(false), mModel(nullptr),
      mGlow(nullptr), mOwnerID(-1)
{
}

int Ballistic::NextSegmentTestID()
{
    // The limit is tested before adding, because going past INT_MAX would overflow a signed int.
    // After it the IDs start again at 2000000000.
    sSegmentTestID = sSegmentTestID >= INT_MAX ? kFirstSegmentTestID : sSegmentTestID + 1;
    return sSegmentTestID;
}

Building* Ballistic::SolidBuildingAt(const MapElement* element, const VX::Vec3f& point)
{
    // A ruin stops nothing; the cut corner of a corner building is street.
    if (element == nullptr || element->mBuilding == nullptr)
        return nullptr;
    Building* building = element->mBuilding;
    const BuildingAccess& buildings = BuildingAccess::Get();
    // A point outside the solid part counts as street even though its cell belongs to the
    // building. So two points in one cell can give different answers, which TestObstacles relies
    // on.
    if (buildings.GetBusinessKind(building) == EBusinessKind::DEMOLISHED ||
        buildings.IsPointOutside(building, VX::Vec2f(point.x, point.z)))
        return nullptr;
    return building;
}

bool Ballistic::IsFinished() const
{
    // Measured at the last update, so it turns true only if Update keeps running after the
    // detonation. A damage delay must stay well below these ten seconds if the blast is to come
    // first.
    return mDetonated && mLastUpdateTime - mDetonationTime > kFinishedAfter;
}

void Ballistic::DetonateNow(float now)
{
    // Time and flag are set before Detonate is called, so code run from there already finds the
    // projectile detonated.
    mDetonationTime = now;
    mDetonated = true;
    Detonate();
}

VX::Vec3f Ballistic::SpreadAim(const VX::Vec3f& aim, float spread)
{
    VX::Vec3f spreadAim = aim;
    // Each axis moves by up to half the spread either way. The draws go z, y, x and are made even
    // for a spread of 0; another order or a skipped draw would change every later number taken
    // from the sequence.
    spreadAim.z += (gRandomWeapons.NextFloat() - 0.5f) * spread;
    spreadAim.y += (gRandomWeapons.NextFloat() - 0.5f) * spread;
    spreadAim.x += (gRandomWeapons.NextFloat() - 0.5f) * spread;
    return spreadAim;
}

void Ballistic::ThrowWithFuse(const VX::Vec3f& start, const VX::Vec3f& aim, float spread, float fuseScale,
                              float fuseOffset, float landingMargin)
{
    mPosition = start;
    const VX::Vec3f target = SpreadAim(aim, spread);
    // Drawn after the three spread numbers. The fuse lies between fuseOffset and fuseOffset plus
    // fuseScale.
    mFuseTime = gRandomWeapons.NextFloat() * fuseScale + fuseOffset;
    VX::Vec3f v(target.x - start.x, target.y - start.y, target.z - start.z);
    // Flight time at 5 units a second, shortened if needed so that the throw arrives landingMargin
    // before the fuse ends. For 20 units that is 4 seconds; with a fuse of 3 and a margin of 0.5
    // it becomes 2.5, and the speed rises to 8.
    float t = Length(v) * 0.2f;
    if (t > mFuseTime - landingMargin)
        t = mFuseTime - landingMargin;
    // A throw onto its own start, or a fuse shorter than the margin, gives no positive time to
    // divide by.
    if (t > 0.0f)
        v = Scaled(v, 1.0f / t);
    // Lift against gravity: 2.5 seconds add 9.81 to the upward speed. Half of t times gravity
    // would bring it level with the aim point; 0.4 makes it come in lower and so meet the ground a
    // little earlier.
    v.y += t * mGravity * 0.4f;
    mVelocity = v;
}

void Ballistic::Update()
{
    // The time since the last step.
    const float now = Now();
    const float dt = now - mLastUpdateTime;
    mLastUpdateTime = now;

    // A detonated projectile only waits for its damage.
    if (mDetonated)
    {
        // mDamageDone keeps the blast to a single one, however long the projectile stays around
        // afterwards.
        if (!mDamageDone && now - mDetonationTime > mDamageDelay)
        {
            Explode(mPosition, mRadius, mDamage);
            mDamageDone = true;
        }
        return;
    }

    // Where it was.
    const VX::Vec3f oldPosition = mPosition;
    const VX::Vec2i oldCell = CellOf(oldPosition);
    bool hit = false;

    // Gravity and motion.
    mVelocity.y -= mGravity * dt;
    // Uses the speed already changed by gravity in this step; swapping the two lines would alter
    // every flight path.
    mPosition = Sum(mPosition, Scaled(mVelocity, dt));
    mFuseTime -= dt;

    // The ground under it, and the bounce off it.
    const float ground = GroundAt(mPosition.x, mPosition.z);
    if ((mCollideWithObstacles || mCollideWithGround) && mPosition.y <= ground)
    {
        // Falling at 6 with a restitution of 0.5, it is set on the ground, turns to rise at 3 and,
        // in a step of 0.1 seconds, ends 0.3 above it. A restitution of 0 stops it dead where it
        // landed.
        hit = true;
        mVelocity.y = -mVelocity.y;
        mPosition.y = ground;
        mVelocity = Scaled(mVelocity, mRestitution);
        mPosition = Sum(mPosition, Scaled(mVelocity, dt));
    }

    // Walls, tiles and vehicles.
    if (mCollideWithObstacles)
        hit = TestObstacles(oldPosition, oldCell, dt, hit);

    // The velocity the drawing extrapolates with; it does not sink below the ground.
    mDrawVelocity = VX::Vec3f(mVelocity.x, mVelocity.y - mGravity * dt, mVelocity.z);
    // A projectile at rest would otherwise be drawn sinking, since gravity was just subtracted.
    // With no sideways speed the draw velocity is then exactly 0, which FlightFacing takes for
    // lying still.
    if (!(mPosition.y + mDrawVelocity.y * static_cast<float>(gGameTime.GetStepLength()) * 0.001f > ground))
        mDrawVelocity.y = 0.0f;

    // The fuse, or the impact.
    if (mFuseTime < 0.0f || (hit && mDetonateOnImpact))
        DetonateNow(now);
}

bool Ballistic::TestObstacles(const VX::Vec3f& oldPosition, const VX::Vec2i& oldCell, float dt, bool hit)
{
    const VX::Vec2i newCell = CellOf(mPosition);
    MapElement* newElement = ElementOfCell(newCell);
    MapElement* oldElement = ElementOfCell(oldCell);
    Building* newBuilding = SolidBuildingAt(newElement, mPosition);
    Building* oldBuilding = SolidBuildingAt(oldElement, oldPosition);

    // Lets a projectile thrown from inside fly out to the street. It does not cover flying from
    // one building into another, which still counts as a wall.
    const bool leavesOwnBuilding = mMayLeaveBuilding && oldBuilding != nullptr && newBuilding == nullptr;
    // A wall is the edge of the map or a change of solid building between the old and new points.
    // Moving between two cells of one building, or from street to street, is free.
    const bool wall =
        newElement == nullptr || (oldElement != nullptr && oldBuilding != newBuilding && !leavesOwnBuilding);
    if (wall)
    {
        // The move is taken back first, so the bounce starts on the near side of the wall. Where
        // the cell changed, a change in x turns the x speed round and otherwise z turns; a
        // diagonal crossing turns x alone.
        mPosition = Sum(mPosition, Scaled(mVelocity, -dt));
        if (newElement == oldElement && (oldBuilding != nullptr || newBuilding != nullptr))
        {
            // Across the cut corner of a corner building, whose wall runs
            // along the door line: mirror the ground velocity about it.
            const Building* corner = oldBuilding != nullptr ? oldBuilding : newBuilding;
            VX::Vec2f a;
            VX::Vec2f b;
            BuildingAccess::Get().GetDoorSegment(corner, a, b);
            VX::Vec2f n(b.x - a.x, b.y - a.y);
            const float length = n.Len();
            if (length > 0.0f)
                n = VX::Vec2f(n.x / length, n.y / length);
            const float along = mVelocity.x * n.x + mVelocity.z * n.y;
            mVelocity.x -= 2.0f * along * n.x;
            mVelocity.z -= 2.0f * along * n.y;
        }
        else if (newCell.x != oldCell.x)
            mVelocity.x = -mVelocity.x;
        else
            mVelocity.z = -mVelocity.z;
        mVelocity = Scaled(mVelocity, mRestitution);
        mPosition = Sum(mPosition, Scaled(mVelocity, dt));
        return true;
    }
    // A step that already bounced off the ground skips the tile and vehicle tests.
    if (hit || newElement == nullptr)
        return hit;
    return BounceOffTilesAndVehicles(oldPosition, newElement, oldElement, dt);
}

bool Ballistic::BounceOffTilesAndVehicles(const VX::Vec3f& oldPosition, MapElement* newElement,
                                          MapElement* oldElement, float dt)
{
    // The path of this step as a start, a unit direction and a length. Because the direction has
    // length 1, the hit distances below are in map units and compare directly: on a step of 0.5 a
    // hit at 0.3 counts and one at 0.8 is still ahead.
    const VX::Vec3f d(mPosition.x - oldPosition.x, mPosition.y - oldPosition.y, mPosition.z - oldPosition.z);
    const float length = Length(d);
    // Lying still there is nothing to run into, and no direction to look along.
    if (!(length > 0.0f))
        return false;
    const VX::Vec3f u = Scaled(d, 1.0f / length);

    bool struck = false;
    // Looks at both ends of the step, but at a shared cell only once: when the two are the same,
    // the second entry is null and is skipped.
    for (MapElement* element : {newElement, oldElement != newElement ? oldElement : nullptr})
    {
        if (struck || element == nullptr || element->mTile == nullptr)
            continue;
        float t = -1.0f;
        if (element->mTile->IntersectSegment(oldPosition, u, &t, NextSegmentTestID(), kSolidTestMode, -1e20f, 1e20f) &&
            t >= 0.0f && t < length)
            struck = true;
    }
    for (Vehicle* vehicle : newElement->mVehicles)
    {
        if (struck)
            break;
        // Starts negative, so a t that is left unset cannot pass for a hit at the start of the
        // path.
        float t = -1.0f;
        if (vehicle != nullptr && vehicle->GetVisuals().IntersectRay(oldPosition, u, t) && t >= 0.0f && t < length)
            struck = true;
    }
    if (!struck)
        return false;
    // Thrown back at half the ground speed with the vertical speed turned round, before
    // restitution. A speed of (8, -2, 0) becomes (-4, 2, 0), and (-2, 1, 0) with a restitution of
    // 0.5.
    mVelocity = VX::Vec3f(mVelocity.x * -0.5f, -mVelocity.y, mVelocity.z * -0.5f);
    mVelocity = Scaled(mVelocity, mRestitution);
    // Starts again from the old position, before the contact, and not from the point that lies
    // beyond it.
    mPosition = Sum(oldPosition, Scaled(mVelocity, dt));
    return true;
}

void Ballistic::Explode(const VX::Vec3f& position, float radius, float damage)
{
    // The thrower's own men and those about him hear it go off, even when it
    // harms nobody.
    Character* owner = mOwnerID != -1 ? Character::FromID(mOwnerID) : nullptr;
    if (owner != nullptr)
        owner->MakeNoise(kNoiseExplosion, static_cast<int>(radius * 5.0f));
    // Radius 0 reaches nobody; without a map there are no cells to reach.
    if (!(radius > 0.0f) || gMap == nullptr)
        return;
    const VX::Vec3f at = mPosition;
    (void)position;
    // Null means the blast is in the street. It is compared below with where each victim stands.
    Building* blastBuilding = SolidBuildingAt(gMap->GetElement(VX::Vec2f(at.x, at.z)), at);
    const VX::Vec2i centre = CellOf(at);
    // Radius in cells of 5 units, rounded up for all but tiny remainders: radius 5 gives 1 cell,
    // radius 6 gives 10.9 / 5, cut to 2.
    const int range = static_cast<int>((radius + 4.9f) / 5.0f);

    // The cells the blast can see; a map without its visibility map gives
    // every cell of the square in range, row by row.
    std::vector<VX::Vec2i> cells;
    if (gVisibilityMap != nullptr)
    {
        gVisibilityMap->BeginQuery(centre.x, centre.y, 0, range, true, false);
        while (gVisibilityMap->HasNext())
            cells.push_back(gVisibilityMap->Next());
    }
    else
    {
        for (int y = centre.y - range; y <= centre.y + range; ++y)
            for (int x = centre.x - range; x <= centre.x + range; ++x)
                cells.push_back(VX::Vec2i(x, y));
    }

    // The same vehicle can turn up in the lists of several cells; its ID is noted here so the
    // blast damages it once.
    std::set<int> damagedVehicles;
    for (const VX::Vec2i& cell : cells)
    {
        MapElement* element = gMap->GetElementTilePos(cell);
        if (element == nullptr)
            continue;
        const std::vector<Vehicle*> vehicles(element->mVehicles.begin(), element->mVehicles.end());
        for (Vehicle* vehicle : vehicles)
        {
            if (vehicle == nullptr || !damagedVehicles.insert(vehicle->GetID()).second)
                continue;
            VX::Vec3f aim;
            vehicle->GetAimPoint(aim, at);
            const float dist = Length(Sum(aim, Scaled(at, -1.0f)));
            // Damage falls off in a straight line to 0 at the radius. With radius 10 and damage
            // 50, a distance of 4 leaves 30; a vehicle takes four times that, 120, and a character
            // 30.
            const float d = (radius - dist) * damage / radius;
            if (d > 0.0f)
                vehicle->TakeDamage(static_cast<int>(4.0f * d), false);
        }
        // A hit can take a character out of the cell: walk a copy.
        const std::vector<Character*> characters(element->mCharacters.begin(), element->mCharacters.end());
        for (Character* victim : characters)
        {
            // A character's Y is the map's z; the height is taken as 1 for everyone.
            const VX::Vec3f standing(victim->GetPosX(), 1.0f, victim->GetPosY());
            // Walls shield people: only those in the blast's own building are hurt, or those in
            // the street when it went off there. Vehicles above are not tested this way.
            if (SolidBuildingAt(element, standing) != blastBuilding)
                continue;
            const float dist = Length(Sum(standing, Scaled(at, -1.0f)));
            const float d = (radius - dist) * damage / radius;
            // Skips those out of reach and those already dead, so nobody's death is reported
            // twice.
            if (!(d > 0.0f) || victim->GetHitPoints() <= 0)
                continue;
            const int amount = static_cast<int>(d);
            if (owner == nullptr)
            {
                // With no thrower to be found the damage goes in directly, and a kill is reported
                // with -1 as the killer.
                if (victim->AddDamage(amount))
                    gGameStatistics.ReportKill(victim->GetID(), -1);
                victim->KnockBack(at.x, at.z);
                continue;
            }
            bool friendly = false;
            if (owner->GetFamily() != nullptr && victim->GetFamily() != nullptr)
            {
                const Family* a = owner->GetFamily();
                const Family* b = victim->GetFamily();
                const FamilyAccess& families = FamilyAccess::Get();
                const bool allies = a == b || families.IsAllied(a, families.GetIndex(b));
                // Men of one family count as enemies of each other when an NPC boss controls one
                // of them and not the other.
                const bool overlordApart = a == b && owner->IsNPCBossControlled() != victim->IsNPCBossControlled();
                friendly = allies && !overlordApart;
            }
            if (friendly)
            {
                // Friends take plain damage and the kill is reported here. Enemies go through
                // TakeHit, which is given the thrower's ID.
                if (victim->AddDamage(amount))
                    gGameStatistics.ReportKill(victim->GetID(), owner->GetID());
            }
            else
            {
                victim->TakeHit(amount, owner->GetID());
            }
            victim->KnockBack(at.x, at.z);
        }
    }
}

void Ballistic::Render()
{
    RenderFacing(mAngles, mSpin);
}

void Ballistic::RenderFacing(const float angles[3], const float spin[3])
{
    if (mModel == nullptr || mDetonated || gSceneRenderer == nullptr)
        return;
    // Seconds between the last update and the moment being drawn. Position and rotation are both
    // carried forward by it, so the motion looks smooth between steps.
    const float t = static_cast<float>(gGameTime.GetRenderTime()) * 0.001f - mLastUpdateTime;
    VX::Vec3f drawn = Sum(mPosition, Scaled(mDrawVelocity, t));
    // The model is held at its own height above the ground, measured under the last updated
    // position and not under the drawn one.
    const float ground = GroundAt(mPosition.x, mPosition.z);
    if (drawn.y < ground + mModelHeight)
        drawn.y = ground + mModelHeight;
    VX::Matrix world;
    world.Translate(drawn.x, drawn.y, drawn.z);
    world.RotateY(angles[0] + t * spin[0]);
    world.RotateX(angles[1] + t * spin[1]);
    world.RotateZ(angles[2] + t * spin[2]);
    const MapElement* element = gMap != nullptr ? gMap->GetElement(VX::Vec2f(drawn.x, drawn.z)) : nullptr;
    // Any building in the cell picks the unlit queue, even one a projectile could fly through;
    // SolidBuildingAt is not asked here.
    const int pass = element != nullptr && element->mBuilding != nullptr ? kQueueUnlit : kQueueLit;
    gSceneRenderer->AddObject(mModel, &world, pass, false, false);
    if (mGlow == nullptr)
        return;
    // The glow flickers alike on every projectile, and swells in over its
    // first tenth of a second.
    static float sFlicker = 0.0f;
    // Nine tenths of the old value plus a tenth of a new random one, so the glow wavers without
    // jumping and settles between 0.75 and 1.75.
    sFlicker = (gRandomLocal.NextFloat() + 0.75f) * 0.1f + sFlicker * 0.9f;
    const float age = static_cast<float>(gGameTime.GetRenderTime()) * 0.001f - mCreationTime;
    const float size = age < 0.1f ? 10.0f * age : 1.0f;
    const float s = 0.5f * size * sFlicker;
    world.Scale(s, 0.5f, s);
    gSceneRenderer->AddObject(mGlow, &world, kQueueGlow, false, false);
}

// Works out angles and spin for RenderFacing from the stored ones, leaving the members as they
// are. In flight the pitch follows the game clock in milliseconds while spin is per second, so the
// two agree at a pitchRate of -0.015. Lying still, the pitch keeps its stored angle and stops
// turning.
void Ballistic::FlightFacing(float pitchRate, bool yawWhenStill, float angles[3], float spin[3]) const
{
    for (int i = 0; i < 3; ++i)
    {
        angles[i] = mAngles[i];
        spin[i] = mSpin[i];
    }
    VX::Vec3f d = mDrawVelocity;
    const float m = Length(d);
    if (m != 0.0f)
    {
        d = Scaled(d, 1.0f / m);
        spin[1] = -15.0f;
        angles[1] = m > 0.5f ? static_cast<float>(gGameTime.GetTime()) * pitchRate : 0.0f;
    }
    else
    {
        spin[1] = 0.0f;
    }
    // A still projectile has no direction to face, so it keeps its stored yaw unless the caller
    // asks for one all the same.
    if (m != 0.0f || yawWhenStill)
        angles[0] = -VX::Vec2f(d.x, d.z).GetAngle();
}
