#include "game/play/TrafficDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/VXMath.h"
#include "game/characters/Character.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/objects/Vehicle.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/units/soldiers/Thief.h"

namespace
{
const float kQuarterTurn = 1.5707964f;
const float kLaneOffset = 1.25f;
const float kDegrees = 57.29578f;
// Tile steps of the four headings; a lane lies a quarter turn on from its heading.
const int kStep[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
// How far ahead of its bumper a car looks, and the gap it keeps.
const float kLookDistance = 8.0f;
const float kGap = 1.5f;
// The deceleration a driver plans with (the brake gives more).
const float kPlannedBrake = 9.0f;
// Standing (or crawling) slower than this counts as held up.
const float kHeldSpeed = 0.5f;
// A car facing the other way this far to the side of the path is in the
// other lane.
const float kOncomingOffset = 1.6f;
// Two cars that wait for one another, or a car held up by a waiting car for
// this long, creep on at this speed, too slow to hurt in a touch.
const float kCreepSpeed = 1.0f;
const int kCreepAfterMs = 4000;
// A thief at work this near a door of a standing car keeps it standing.
const float kDoorReach = 1.5f;

VX::Vec2i Ahead(const VX::Vec2i& tile, int dir)
{
    return VX::Vec2i(tile.x + kStep[dir][0], tile.y + kStep[dir][1]);
}

VX::Vec2f Forward(int dir)
{
    return VX::Vec2f(static_cast<float>(kStep[dir][0]), static_cast<float>(kStep[dir][1]));
}

float Dot(const VX::Vec2f& a, const VX::Vec2f& b)
{
    return a.x * b.x + a.y * b.y;
}

// The direction a quarter turn on from d: the side the lane keeps to.
VX::Vec2f Side(const VX::Vec2f& d)
{
    return VX::Vec2f(-d.y, d.x);
}

bool IsRoad(const VX::Vec2i& tile)
{
    return gMap->IsRoad(tile);
}

// A way on from tile n for a car heading dir: straight on where the road goes
// on; a turn across the other lane into a road whose lane for the new heading
// lies beside the pavement. The turn to the lane's own side is too tight for a
// car in a street one tile wide: it would cut the corner.
bool IsWayOn(const VX::Vec2i& n, int dir, int to)
{
    const VX::Vec2i next = Ahead(n, to);
    if (!IsRoad(next))
        return false;
    if (to == dir)
        return true;
    // A turn needs room to swing out: a street two tiles wide on both sides.
    if (to != ((dir + 3) & 3) || !IsRoad(Ahead(next, (to + 3) & 3)) || !IsRoad(Ahead(n, (dir + 3) & 3)))
        return false;
    const int side = (to + 1) & 3;
    return !IsRoad(Ahead(next, side));
}

// A tile where streets meet.
bool IsJunction(const VX::Vec2i& tile)
{
    int roads = 0;
    for (int dir = 0; dir < 4; ++dir)
        roads += IsRoad(Ahead(tile, dir)) ? 1 : 0;
    return IsRoad(tile) && roads >= 3;
}

// The way on at tile n from the traffic generator; -1 when there is none.
int ChooseWayOn(const VX::Vec2i& n, int dir)
{
    int ways[3];
    int count = 0;
    const int order[3] = {dir, (dir + 1) & 3, (dir + 3) & 3};
    for (int to : order)
        if (IsWayOn(n, dir, to))
            ways[count++] = to;
    if (count == 0)
        return -1;
    if (count == 1)
        return ways[0];
    const uint32_t draw = static_cast<uint32_t>(gRandomGeneral.NextInt()) >> 1;
    return ways[draw % static_cast<uint32_t>(count)];
}

// The lane through the tile for a heading: a point on it and its direction.
VX::Vec2f LanePoint(const VX::Vec2i& tile, int dir)
{
    return gMap->TilePos2DonCoords(tile, true) + Side(Forward(dir)) * kLaneOffset;
}

int QuarterOf(float heading)
{
    const float turns = std::floor(heading / kQuarterTurn + 0.5f);
    int quarter = static_cast<int>(VX::Fmod(turns, 4.0f));
    if (quarter < 0)
        quarter += 4;
    return quarter & 3;
}

// What stands in front of a car: the distance from its bumper to the nearest
// thing in its path, and the vehicle it is (-1 for anything else).
struct Obstacle
{
    float distance = 1e9f;
    int vehicle = -1;
    bool atDoor = false;
};

struct Frame
{
    VX::Vec2f front;
    VX::Vec2f forward;
    VX::Vec2f side;
    float halfWidth = 1.0f;
    float length = kLookDistance;

    // The distance along the path of a point inside it, or -1.
    float Along(const VX::Vec2f& p, float margin) const
    {
        const VX::Vec2f d = p - front;
        const float along = Dot(d, forward);
        if (along < -0.5f || along > length)
            return -1.0f;
        if (std::fabs(Dot(d, side)) > halfWidth + margin)
            return -1.0f;
        return std::max(0.0f, along);
    }
};

Frame FrameOf(const Vehicle& vehicle)
{
    const VehiclePhysics& physics = vehicle.GetPhysics();
    Frame frame;
    const float heading = physics.mHeading;
    frame.forward = VX::Vec2f(VX::Cos(heading), VX::Sin(heading));
    frame.side = Side(frame.forward);
    frame.front = physics.mPosition + frame.forward * physics.mBody[1];
    frame.halfWidth = std::max(std::fabs(physics.mBody[2]), std::fabs(physics.mBody[3])) + 0.3f;
    return frame;
}

Obstacle FindObstacle(const Vehicle& vehicle)
{
    Obstacle found;
    const Frame frame = FrameOf(vehicle);
    for (const Vehicle* other : gVehicles)
    {
        if (other == nullptr || other == &vehicle || other->IsRemoved())
            continue;
        const VehiclePhysics& physics = other->GetPhysics();
        if (std::fabs(physics.mPosition.x - frame.front.x) > 15.0f ||
            std::fabs(physics.mPosition.y - frame.front.y) > 15.0f)
            continue;
        // Oncoming traffic in the other lane passes by.
        const VX::Vec2f facing(VX::Cos(physics.mHeading), VX::Sin(physics.mHeading));
        if (Dot(facing, frame.forward) < -0.5f &&
            std::fabs(Dot(physics.mPosition - frame.front, frame.side)) > kOncomingOffset)
            continue;
        float nearest = frame.Along(physics.mPosition, 0.0f);
        for (const VX::Vec2f& corner : physics.mBodyBox)
        {
            const float along = frame.Along(corner, 0.0f);
            if (along >= 0.0f && (nearest < 0.0f || along < nearest))
                nearest = along;
        }
        if (nearest >= 0.0f && nearest < found.distance)
        {
            found.distance = nearest;
            found.vehicle = other->GetID();
        }
    }

    // Walkers on the cells under the car and its path.
    const VehiclePhysics& physics = vehicle.GetPhysics();
    const VX::Vec2f tip = frame.front + frame.forward * frame.length;
    const VX::Vec2f back = physics.mPosition - frame.forward * 3.0f;
    const float reach = frame.halfWidth + kDoorReach + 1.0f;
    const VX::Vec2i low = gMap->GetTilePos(VX::Vec2f(std::max(0.0f, std::min(tip.x, back.x) - reach),
                                                     std::max(0.0f, std::min(tip.y, back.y) - reach)));
    const VX::Vec2i high =
        gMap->GetTilePos(VX::Vec2f(std::max(tip.x, back.x) + reach, std::max(tip.y, back.y) + reach));
    const bool standing = std::fabs(physics.mEngineSpeed) < kHeldSpeed;
    VX::Vec2f doors[2];
    vehicle.GetNearestDoor(doors[0], physics.mPosition + frame.side * 10.0f);
    vehicle.GetNearestDoor(doors[1], physics.mPosition - frame.side * 10.0f);
    for (int y = low.y; y <= high.y; ++y)
    {
        for (int x = low.x; x <= high.x; ++x)
        {
            const MapElement* cell = gMap->GetElementTilePos(VX::Vec2i(x, y));
            if (cell == nullptr)
                continue;
            for (const Character* character : cell->mCharacters)
            {
                if (character == nullptr || character->GetHitPoints() < 1)
                    continue;
                const VX::Vec2f& at = character->GetPos();
                const float along = frame.Along(at, 0.6f);
                if (along >= 0.0f && along < found.distance)
                {
                    found.distance = along;
                    found.vehicle = -1;
                }
                // Someone at the car's side, close enough to touch it: a car
                // that rolled on would brush him with its flank.
                if (physics.IsInOuterBox(at.x, at.y))
                {
                    found.distance = 0.0f;
                    found.vehicle = -1;
                }
                // A thief at work on this car at its door: it stays for him.
                const Thief* thief = dynamic_cast<const Thief*>(character);
                if (standing && thief != nullptr && thief->GetStealVehicleID() == vehicle.GetID() &&
                    thief->GetStealVehicleState() >= 0)
                {
                    for (const VX::Vec2f& door : doors)
                        if (at.DistSquared(door) < kDoorReach * kDoorReach)
                            found.atDoor = true;
                }
            }
        }
    }
    return found;
}

void StartRoute(Vehicle& vehicle, TrafficRoute& route)
{
    route.mDir = QuarterOf(vehicle.GetHeading());
    const VX::Vec2i here = gMap->GetTilePos(vehicle.GetPosition());
    route.mNextTile = Ahead(here, route.mDir);
    if (!IsRoad(route.mNextTile))
    {
        route.mNextTile = here;
        route.mNextDir = -1;
    }
    else
        route.mNextDir = ChooseWayOn(route.mNextTile, route.mDir);
    route.mState = TrafficRoute::DRIVING;
    route.mBlockedMs = 0;
    route.mDamageSeen = vehicle.GetDamage();
}

// How far before the lanes cross a turn starts: about a car's turning radius.
const float kTurnLead = 5.0f;
// The slowest a car rolls to the end of a dead-end street.
const float kEndSpeed = 2.0f;

// Moves the route on as the car passes its next tile; false when the car has
// come to the middle of the last tile of a dead-end street.
bool FollowRoute(const Vehicle& vehicle, TrafficRoute& route)
{
    for (int guard = 0; guard < 4; ++guard)
    {
        const VX::Vec2f offset = vehicle.GetPosition() - LanePoint(route.mNextTile, route.mDir);
        const float along = Dot(offset, Forward(route.mDir));
        if (route.mNextDir < 0)
            return along < 0.0f;
        if (route.mNextDir == route.mDir)
        {
            if (along < 0.0f)
                return true;
        }
        else
        {
            // A turn starts a car's turning circle before the two lanes cross.
            const float crossing = Dot(Side(Forward(route.mNextDir)), Forward(route.mDir)) * kLaneOffset;
            if (along < crossing - kTurnLead)
                return true;
        }
        route.mDir = route.mNextDir;
        route.mNextTile = Ahead(route.mNextTile, route.mDir);
        route.mNextDir = ChooseWayOn(route.mNextTile, route.mDir);
    }
    return true;
}

bool IsInsideMap(const VX::Vec2i& tile)
{
    return tile.x >= 0 && tile.y >= 0 && tile.x < gMap->GetWidth() && tile.y < gMap->GetHeight();
}

// The last road tile before the city's edge heading dir: the map's border
// row, which no car drives on, or nothing lies beyond it.
bool IsAtEdge(const VX::Vec2i& tile, int dir)
{
    return !IsInsideMap(Ahead(Ahead(tile, dir), dir));
}

// The room a car needs where it comes into town: no other car's middle this
// near, nobody standing this near.
const float kEntryCarRoom = 7.0f;
const float kEntryWalkerRoom = 3.5f;

bool IsEntryFree(const Vehicle& vehicle, const VX::Vec2f& at)
{
    for (const Vehicle* other : gVehicles)
    {
        if (other == nullptr || other == &vehicle || other->IsRemoved())
            continue;
        if (other->GetPosition().DistSquared(at) < kEntryCarRoom * kEntryCarRoom)
            return false;
    }
    const VX::Vec2i centre = gMap->GetTilePos(at);
    for (int y = centre.y - 1; y <= centre.y + 1; ++y)
    {
        for (int x = centre.x - 1; x <= centre.x + 1; ++x)
        {
            const MapElement* cell = gMap->GetElementTilePos(VX::Vec2i(x, y));
            if (cell == nullptr)
                continue;
            for (const Character* character : cell->mCharacters)
                if (character != nullptr && character->GetHitPoints() > 0 &&
                    character->GetPos().DistSquared(at) < kEntryWalkerRoom * kEntryWalkerRoom)
                    return false;
        }
    }
    return true;
}

enum EEntry
{
    // The street does not run from edge to edge: the car leaves for good.
    ENTRY_NONE,
    // Something stands where the car would come in: it waits at the edge.
    ENTRY_HELD,
    ENTRY_ENTERED,
};

// A car at the end of its street: where the street runs straight from one
// edge of the map to the other, the car comes back in at the far end in the
// same lane, heading the same way.
EEntry Reenter(Vehicle& vehicle, TrafficRoute& route)
{
    const int dir = route.mDir;
    const int back = (dir + 2) & 3;
    if (!IsAtEdge(route.mNextTile, dir))
        return ENTRY_NONE;
    VX::Vec2i start = route.mNextTile;
    const int guard = gMap->GetWidth() + gMap->GetHeight();
    for (int i = 0; i < guard && IsRoad(Ahead(start, back)); ++i)
        start = Ahead(start, back);
    if (!IsAtEdge(start, back) || start == route.mNextTile)
        return ENTRY_NONE;
    const VX::Vec2f at = LanePoint(start, dir);
    if (!IsEntryFree(vehicle, at))
        return ENTRY_HELD;

    VehiclePhysics& physics = vehicle.GetPhysics();
    physics.mAccelerate = physics.mBrake = physics.mTurnLeft = physics.mTurnRight = false;
    physics.mAngularVelocity = 0.0f;
    physics.mSteerAngle = 0.0f;
    physics.mVelocity = Forward(dir) * std::max(0.0f, physics.mEngineSpeed);
    vehicle.SetHeading(static_cast<float>(dir) * kQuarterTurn);
    vehicle.SetPosition(at);
    StartRoute(vehicle, route);
    return ENTRY_ENTERED;
}

void Steer(Vehicle& vehicle, const TrafficRoute& route, float limit)
{
    VehiclePhysics& physics = vehicle.GetPhysics();
    const VX::Vec2f forward = Forward(route.mDir);
    const VX::Vec2f lane = LanePoint(route.mNextTile, route.mDir);
    const float along = Dot(physics.mPosition - lane, forward);
    const float speed = physics.mEngineSpeed;
    const float look = 3.0f + 0.3f * std::fabs(speed);
    const VX::Vec2f goal = lane + forward * (along + look);

    // The steering angle that bends the car's path through the goal.
    const VX::Vec2f heading(VX::Cos(physics.mHeading), VX::Sin(physics.mHeading));
    const VX::Vec2f to = goal - physics.mPosition;
    const float ahead = Dot(to, heading);
    const float across = Dot(to, Side(heading));
    const float squared = ahead * ahead + across * across;
    float wanted = 0.0f;
    if (squared > 1e-4f && physics.mWheelBase > 0.0f)
    {
        const float bend = std::max(-1.0f, std::min(1.0f, 2.0f * across / squared * physics.mWheelBase));
        wanted = VX::ASin(bend) * kDegrees;
    }
    const float tolerance = physics.mTurnSpeed * static_cast<float>(gGameTime.GetStepLength()) * 0.0005f;
    physics.mTurnRight = wanted > physics.mSteerAngle + tolerance;
    physics.mTurnLeft = wanted < physics.mSteerAngle - tolerance;

    // The speed: the street's, less in a bend, and no more than lets it stop
    // short of what is in front.
    float target = limit;
    const float bendAngle = std::fabs(wanted);
    const bool nearJunction = IsJunction(route.mNextTile) || IsJunction(Ahead(route.mNextTile, route.mDir));
    if (route.mNextDir != route.mDir || bendAngle > 10.0f || nearJunction)
        target = std::min(target, TrafficDriver::kBendSpeed);
    if (target <= 0.0f)
    {
        physics.mAccelerate = false;
        physics.mBrake = speed > 0.0f;
        return;
    }
    physics.mAccelerate = speed < target - 0.3f;
    physics.mBrake = speed > target + 0.8f;
}
} // namespace

namespace TrafficDriver
{
bool IsTraffic(const Vehicle& vehicle)
{
    return vehicle.GetKind() == Vehicle::KIND_DRIVABLE && vehicle.GetFamily() == nullptr && !vehicle.IsRemoved() &&
           vehicle.GetDestructionState() == 0 && !vehicle.HasPassengers() &&
           vehicle.GetPhysics().mFlightState == 0;
}

void DriveAll()
{
    if (gMap == nullptr)
        return;
    const int stepMs = gGameTime.GetStepLength();
    // First what each car sees, then what it does: two cars that each wait
    // for the other would wait for ever, so the lower id goes.
    std::vector<Obstacle> seen(gVehicles.size());
    for (size_t id = 0; id < gVehicles.size(); ++id)
    {
        Vehicle* vehicle = gVehicles[id];
        if (vehicle == nullptr || !IsTraffic(*vehicle) || vehicle->GetRoute().mState == TrafficRoute::STOPPED)
            continue;
        seen[id] = FindObstacle(*vehicle);
    }
    for (size_t id = 0; id < gVehicles.size(); ++id)
    {
        Vehicle* vehicle = gVehicles[id];
        if (vehicle == nullptr || !IsTraffic(*vehicle))
            continue;
        TrafficRoute& route = vehicle->GetRoute();
        if (route.mState == TrafficRoute::STOPPED)
        {
            // It comes to a stand and stays there, as a parked car does.
            VehiclePhysics& physics = vehicle->GetPhysics();
            physics.mAccelerate = physics.mTurnLeft = physics.mTurnRight = false;
            physics.mBrake = physics.mEngineSpeed > 0.0f;
            // Only a car the driver stood itself counts on to its towing; a
            // thief at work at its door keeps it there.
            if (route.mBlockedMs > kLongBlockMs)
            {
                route.mBlockedMs += stepMs;
                if (route.mBlockedMs > kLongBlockMs + kTowAfterMs)
                {
                    if (FindObstacle(*vehicle).atDoor)
                        route.mBlockedMs = kLongBlockMs + kTowAfterMs;
                    else
                        vehicle->SetRemoved(true);
                }
            }
            continue;
        }
        if (route.mState == TrafficRoute::NEW)
            StartRoute(*vehicle, route);
        if (!FollowRoute(*vehicle, route))
        {
            // The end of a street. Where it runs out at the city's edge the
            // car drives on out of town and comes back in at the street's
            // other end as soon as there is room there, so the city keeps its
            // cars; anywhere else (or kept out too long) it leaves, and the
            // traffic brings another in its place after a while.
            const EEntry entry = Reenter(*vehicle, route);
            if (entry == ENTRY_HELD)
            {
                VehiclePhysics& physics = vehicle->GetPhysics();
                physics.mAccelerate = physics.mTurnLeft = physics.mTurnRight = false;
                physics.mBrake = physics.mEngineSpeed > 0.0f;
                route.mBlockedMs += stepMs;
                if (route.mBlockedMs <= kLongBlockMs)
                    continue;
            }
            if (entry != ENTRY_ENTERED)
                vehicle->SetRemoved(true);
            continue;
        }

        const Obstacle& obstacle = seen[id];
        float limit = kStreetSpeed;
        const float room = obstacle.distance - kGap;
        const bool held = room < 0.3f || obstacle.atDoor;
        if (room < 0.3f)
            limit = 0.0f;
        else
            limit = std::min(limit, std::sqrt(2.0f * kPlannedBrake * room));
        // Two cars that each wait for the other: the lower id creeps on. A
        // car held up long by a city car that itself waits creeps on too, so
        // a knot at a crossing comes undone.
        if (obstacle.vehicle >= 0 && static_cast<size_t>(obstacle.vehicle) < seen.size() && limit < kCreepSpeed)
        {
            const Vehicle* other = gVehicles[static_cast<size_t>(obstacle.vehicle)];
            const bool mutual = seen[static_cast<size_t>(obstacle.vehicle)].vehicle == static_cast<int>(id) &&
                                static_cast<int>(id) < obstacle.vehicle;
            const bool knot = other != nullptr && IsTraffic(*other) && other->GetRoute().mBlockedMs > 0 &&
                              route.mBlockedMs > kCreepAfterMs;
            if (mutual || knot)
                limit = kCreepSpeed;
        }
        if (obstacle.atDoor)
            limit = 0.0f;
        if (route.mNextDir < 0)
        {
            // Slow to the end of the street.
            const float left = -Dot(vehicle->GetPosition() - LanePoint(route.mNextTile, route.mDir),
                                    Forward(route.mDir));
            limit = std::min(limit, std::max(kEndSpeed, std::sqrt(6.0f * std::max(0.0f, left))));
        }
        Steer(*vehicle, route, limit);

        // Held up by what stands in front, or pressed against a wall with the
        // engine running and getting nowhere.
        const bool wedged = limit >= kCreepSpeed && std::fabs(vehicle->GetPhysics().mStepDistance) < 0.005f &&
                            std::fabs(vehicle->GetPhysics().mEngineSpeed) > kHeldSpeed;
        if (held || wedged)
            route.mBlockedMs += wedged ? 10 * stepMs : stepMs;
        else
            route.mBlockedMs = 0;
        if (route.mBlockedMs > kLongBlockMs)
        {

            route.mState = TrafficRoute::STOPPED;
            VehiclePhysics& physics = vehicle->GetPhysics();
            physics.mAccelerate = physics.mBrake = physics.mTurnLeft = physics.mTurnRight = false;
        }
    }
}

void AfterPhysics()
{
    for (Vehicle* vehicle : gVehicles)
    {
        if (vehicle == nullptr)
            continue;
        TrafficRoute& route = vehicle->GetRoute();
        if (vehicle->GetDamage() >= route.mDamageSeen + TrafficDriver::kCrashDamage &&
            route.mState == TrafficRoute::DRIVING && IsTraffic(*vehicle))
        {
            route.mState = TrafficRoute::STOPPED;
            route.mBlockedMs = std::max(route.mBlockedMs, kLongBlockMs + 1);
        }
        route.mDamageSeen = vehicle->GetDamage();
    }
}
} // namespace TrafficDriver
