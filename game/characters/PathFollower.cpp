/*
 * Walks one character along its route, round blocked cells, cars and closed doors, and re-plans
 * the near part when it is held up. The owner's path is stored goal first: the next point is taken
 * off the back into mWaypoint, which Steer heads for. When a step fails, Steer chooses between
 * sliding, stopping, Repath and a short spell of passing through the obstacle, by the times of the
 * last free move and the last re-plan. Repath lays finer costs with the cars marked over the grid,
 * and RequestPath adds the new leg to the same path. All times are game times.
 */
#include "game/characters/PathFollower.h"

#include <algorithm>
#include <cmath>

#include "engine/core/VXMath.h"
#include "game/characters/Character.h"
#include "game/objects/Vehicle.h"
#include "game/characters/CharacterVisual.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "game/map/logic/CostPatch.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathFinder.h"
#include "game/map/logic/PathGrid.h"

namespace
{

// The turning constants are doubles: every machine turns by the same bits.
const double kWrapOffset = 34.55751918948772;
const double kTwoPi = 6.283185307179586;
const double kPi = 3.141592653589793;
// Speed lost per radian of turn still to make: none is left from about 2.618 radians, or 150
// degrees.
const double kTurnSlowdown = 0.381971878598747;
// The largest difference a turn step counts: 0.4 pi, held as a float.
const float kMaxTurnDifference = 1.2566371f;
// Share of the remaining difference turned per millisecond: a step of 50 ms covers 0.45 of it.
const double kTurnRate = 0.009;
const int kLongestTurnStep = 1000;
const float kWaypointReached = 0.2f;
const float kFreePointMinimum = 0.3f;
const int kPassThroughWindow = 200;
const int kSeenRepathInterval = 200;
const int kUnseenRepathInterval = 400;
const int kStuckTime = 1000;
const int kBlockedFacingDelay = 100;
const float kDoorLookAhead = 6.0f;
const float kSlideShare = 0.4f;
// A blast's push carries a character for this long, slowing evenly to a stop.
const float kPushTime = 500.0f;
// Re-plans reach this far along the route and this far past it, in path cells.
const float kRepathNear = 8.0f;
const float kRepathFar = 20.0f;
const int kRepathMargin = 4;
const float kFreePointBase = 0.6f;
const int kFreePointPasses = 4;
const int kFreePointTries = 5;

// One finder shared by all followers, created on first use and kept until FreeLocalFinder.
PathFinder* sLocalFinder = nullptr;

// The first car of the point's cell whose box (widened) or body holds the point.
const Vehicle* VehicleAt(const VX::Vec2f& p, bool widened)
{
    const MapElement* element = gMap != nullptr ? gMap->GetElement(p) : nullptr;
    if (element == nullptr)
        return nullptr;
    for (const Vehicle* vehicle : element->mVehicles)
    {
        if (widened ? vehicle->ContainsPoint(p.x, p.y) : vehicle->IsInBody(p.x, p.y))
            return vehicle;
    }
    return nullptr;
}

// The point at the given distance from a on the way to b, but not beyond b. Equal points return b
// before the division by their length.
VX::Vec2f Towards(const VX::Vec2f& a, const VX::Vec2f& b, float distance)
{
    const float length = a.Dist(b);
    if (length <= distance || length <= 0.0f)
        return b;
    const float share = distance / length;
    return VX::Vec2f(a.x + (b.x - a.x) * share, a.y + (b.y - a.y) * share);
}

int Clamp(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

// The world centre of the patch cell that holds a path cell.
VX::Vec2f SubCellCentre(const VX::Vec2i& cell)
{
    const CostPatch* patch = gPathGrid.GetCostPatch(cell);
    if (patch == nullptr)
        return PathCellToWorld(cell, true);
    // The centre lies half a patch cell from its corner: corner (10, 4) at scale 2 gives (11, 5)
    // in path cells.
    const VX::Vec2i corner = patch->GetCellCorner(cell);
    const float half = 0.5f * static_cast<float>(patch->GetScale());
    return CellsToWorld(VX::Vec2f(static_cast<float>(corner.x) + half, static_cast<float>(corner.y) + half));
}
} // namespace

// The times of -1000 lie far enough back that, at game time 0, a re-plan is already allowed and no
// pass-through is running.
PathFollower::PathFollower(Character* owner)
    : mSpeedFactor(1.0f), mOwner(owner), mLastFreeMoveTime(1000), mLastRepathTime(-1000), mPassThroughTime(-1000),
      mLastTurnTime(0), mTarget(0.0f, 0.0f), mWaypoint(0.0f, 0.0f), mIsMoving(false), mArrivalRadius(0.0f)
{
}

// Turns the owner at once, or smoothly by one step for the time since the last turn. It also sets
// mSpeedFactor, by which Steer slows the walk while the facing is still off.
void PathFollower::TurnTo(float angle, bool smooth)
{
    const int now = gGameTime.GetTime();
    mSpeedFactor = 1.0f;
    if (!smooth)
    {
        mOwner->SetAngle(angle);
        mOwner->mVisual.mStepAngle = angle;
        mOwner->mVisual.mTurnRate = 0.0f;
        mLastTurnTime = now;
        return;
    }
    // The signed shortest turn, from -pi up to pi. The offset is 11 pi: five whole turns keep the
    // dividend positive, and the extra pi is taken off again after the remainder. From 6.2 to 0.1
    // this gives about +0.18, not -6.1.
    const double d = VX::Fmod(static_cast<double>(angle) - static_cast<double>(mOwner->mAngle) + kWrapOffset, kTwoPi) - kPi;
    // A difference of 1 radian leaves about 0.62 of the speed.
    const double factor = 1.0 - (d < 0.0 ? -d : d) * kTurnSlowdown;
    mSpeedFactor = factor < 0.0 ? 0.0f : static_cast<float>(factor);
    int dt = now - mLastTurnTime;
    if (dt > kLongestTurnStep)
        dt = kLongestTurnStep;
    // A second call within the same game time turns no further, though the speed factor above is
    // already renewed.
    if (dt <= 0)
    {
        mLastTurnTime = now;
        return;
    }
    const double limit = static_cast<double>(kMaxTurnDifference);
    // Turns in proportion to the difference, up to the limit: over 50 ms a difference of 1 gives
    // 0.45, and one of 3 counts as 1.2566 and gives about 0.57.
    double step = std::min(std::max(d, -limit), limit) * kTurnRate * static_cast<double>(dt);
    // From about 112 ms on, a small difference would be overshot; the step then ends exactly on
    // the wanted angle.
    if ((d > 0.0 && step > d) || (d < 0.0 && step < d))
        step = d;
    const float previous = mOwner->mAngle;
    // The visual draws the turn over the step.
    mOwner->SetAngle(static_cast<float>(VX::Fmod(static_cast<double>(previous) + step, kTwoPi)));
    // Radians per millisecond, taken from the angle as stored. The same wrapping as above keeps a
    // turn across the zero angle from looking like almost a full circle.
    mOwner->mVisual.mTurnRate = static_cast<float>(
        (VX::Fmod(static_cast<double>(mOwner->mAngle) - static_cast<double>(previous) + kWrapOffset, kTwoPi) - kPi) /
        static_cast<double>(dt));
    mLastTurnTime = now;
}

// Moves on to the next way-point once the owner is within 0.2 of the current one. A character that
// has stopped is set to idle and its way-point pinned to where it stands, so no old direction is
// left over.
void PathFollower::AdvanceWaypoint()
{
    const VX::Vec2f p = mOwner->mPos;
    if (!mIsMoving)
    {
        if (mOwner->IsMoving())
            mOwner->NextState = ECharacterState::IDLING;
        mWaypoint = p;
        return;
    }
    if (p.Dist(mWaypoint) >= kWaypointReached)
        return;
    std::vector<VX::Vec2f>& path = mOwner->Path();
    if (!path.empty())
    {
        // The back of the path is the next point and the front is the goal.
        mWaypoint = path.back();
        path.pop_back();
        return;
    }
    mIsMoving = false;
    if (!mOwner->mForceMoveTo)
    {
        // Nobody may end a walk on a blocked cell: it steps off to a free point.
        const VX::Vec2f q = FindFreePointNear(p);
        if (q.Dist(p) >= kFreePointMinimum)
            mOwner->MoveTo(q.x, q.y, false, false, 3, 1.0f, false);
    }
    if (!mIsMoving)
    {
        mOwner->NextState = ECharacterState::IDLING;
        mWaypoint = p;
    }
}

// Ends the walk without touching the owner's state; callers queue idling themselves. The way-point
// moves to the owner's position so that it no longer points along the dropped route.
void PathFollower::Halt()
{
    mIsMoving = false;
    mWaypoint = mOwner->mPos;
    mOwner->Path().clear();
}

bool PathFollower::IsSeenByHumanPlayer() const
{
    // A family soldier fights for its family wherever it is: it is re-planned
    // like an unseen unit, yet never passes through what blocks it.
    if (mOwner->IsSoldierKindUnit())
        return false;
    const MapElement* element = mOwner->mCurrentElement;
    if (element == nullptr || g_pWorld == nullptr)
        return false;
    const std::vector<PlayerSetup>& setups = g_pWorld->GetPlayerSetups();
    const std::vector<Player*>& players = g_pWorld->GetPlayers();
    // Asks about all human players, not the local one, so that machines in lockstep reach the same
    // answer. The slot is the shared index of the setups, the players and the element's
    // visibility.
    for (size_t slot = 0; slot < players.size() && slot < setups.size(); ++slot)
    {
        if (setups[slot].mIsComputer)
            continue;
        if (element->IsVisibleTo(static_cast<int>(slot)))
            return true;
    }
    return false;
}

// Makes one step of movement. It turns towards the way-point, derives a speed from the new facing
// and tries the resulting position; if that is blocked it slides, stops, re-plans or opens a
// pass-through window. A blast's push is added last in both the standing and the walking case, so
// a character that just halted is still thrown.
void PathFollower::Steer()
{
    const int now = gGameTime.GetTime();
    VX::Vec2f p = mOwner->mPos;
    bool stopped = false;
    if (!mOwner->IsMoving())
    {
        // Standing counts as free movement, so the stuck clock runs only during a walk.
        mLastFreeMoveTime = now;
        mOwner->mSpeed = VX::Vec2f(0.0f, 0.0f);
        p = Pushed(p);
        mOwner->SetPos(p.x, p.y);
        return;
    }
    const float t = static_cast<float>(gGameTime.GetStepLength());
    const float heading = VX::ATan2(mWaypoint.y - p.y, mWaypoint.x - p.x);
    const VX::Vec2f dir(VX::Cos(heading), VX::Sin(heading));
    // The turn has to come before the speed, which is taken along the owner's angle.
    mOwner->FaceTowards(dir.x, dir.y, true);

    int base = 0;
    switch (mOwner->State)
    {
    case ECharacterState::WALKING:
    case ECharacterState::SNEAKING:
    case ECharacterState::CARRYING_MONEY:
        base = mOwner->mWalkSpeed;
        break;
    case ECharacterState::RUNNING:
    case ECharacterState::CARRYING:
        base = mOwner->mRunSpeed;
        break;
    default:
        break;
    }
    // Replaces the walking and the running speed alike.
    if (mOwner->mWalkingDeteriorated)
        base = mOwner->mWalkDeterioratedSpeed;
    // The result is in world units per millisecond: a base of 250 at full factor gives 0.0025, or
    // 0.125 over a 50 ms step.
    const float s = static_cast<float>(base) * mSpeedFactor * 0.00001f;
    VX::Vec2f speed(s * VX::Cos(mOwner->mAngle), s * VX::Sin(mOwner->mAngle));
    // Never away from the way-point on either axis, whatever the facing.
    if (!((speed.x > 0.0f && dir.x > 0.0f) || (speed.x < 0.0f && dir.x < 0.0f)))
        speed.x = 0.0f;
    if (!((speed.y > 0.0f && dir.y > 0.0f) || (speed.y < 0.0f && dir.y < 0.0f)))
        speed.y = 0.0f;
    mOwner->mSpeed = speed;
    VX::Vec2f next(p.x + t * speed.x, p.y + t * speed.y);

    // Tested before the cells, because a closed door ends the walk outright: no slide, re-plan or
    // pass-through is tried.
    if (CrossesClosedDoor(p, next, kDoorLookAhead))
    {
        Halt();
        stopped = true;
    }

    if (!stopped)
    {
        bool free = CanEnter(next);
        if (!free)
        {
            // Slide: straight at the way-point, else along one axis.
            mOwner->mSpeed = VX::Vec2f(s * dir.x, s * dir.y);
            const VX::Vec2f v(t * mOwner->mSpeed.x, t * mOwner->mSpeed.y);
            const VX::Vec2f straight(p.x + v.x, p.y + v.y);
            // An axis is tried only if it carries more than 0.4 of the step's length, so a
            // character facing a wall almost squarely does not creep along it. For v = (0.03, 0.1)
            // the threshold is about 0.042: y qualifies, x does not.
            const float share = kSlideShare * v.Len();
            if (CanEnter(straight))
            {
                next = straight;
                free = true;
            }
            else if (std::fabs(v.y) > share && CanEnter(VX::Vec2f(p.x, p.y + v.y)))
            {
                next = VX::Vec2f(p.x, p.y + v.y);
                free = true;
            }
            else if (std::fabs(v.x) > share && CanEnter(VX::Vec2f(p.x + v.x, p.y)))
            {
                next = VX::Vec2f(p.x + v.x, p.y);
                free = true;
            }
        }
        // The grid's cells do not tell of cars during a walk, so cars are tested separately,
        // against their widened boxes.
        const bool clear = !IsVehicleAt(next);
        // For 200 ms after mPassThroughTime the step is taken even if it is blocked.
        if ((free && clear) || now < mPassThroughTime + kPassThroughWindow)
        {
            p = next;
            // Steps through an obstacle do not count as free, so the stuck clock keeps running
            // during a pass-through.
            if (free && clear)
                mLastFreeMoveTime = now;
        }
        else
        {
            std::vector<VX::Vec2f>& path = mOwner->Path();
            VX::Vec2f goal = path.empty() ? mWaypoint : path.front();
            // Held up but already within the arrival radius is near enough, so the walk ends here,
            // unless the move is forced.
            if (!mOwner->mForceMoveTo && p.Dist(goal) < mArrivalRadius)
            {
                Halt();
                stopped = true;
            }
            else if (!clear && IsVehicleAt(goal))
            {
                // A car parked on the goal: the goal moves to its nearer end.
                goal = MoveOutOfVehicle(goal);
                // With an empty path the way-point is itself the goal. The moved goal is stored
                // before Repath, which plans from these fields.
                if (path.empty())
                    mWaypoint = goal;
                else
                    path.front() = goal;
                if (!Repath())
                {
                    Halt();
                    stopped = true;
                }
            }
            else
            {
                const bool seen = IsSeenByHumanPlayer();
                if (!seen && clear)
                {
                    // No human player sees the unit and only cells block it, so it walks on
                    // through them from the next step without the cost of a search.
                    mPassThroughTime = now;
                }
                else
                {
                    // A unit that is not seen gets here only with a car in its way, and searches
                    // half as often.
                    const int interval = seen ? kSeenRepathInterval : kUnseenRepathInterval;
                    if (now - mLastRepathTime > interval)
                    {
                        // Stored before the attempt, so a failed search also waits out the
                        // interval before the next one.
                        mLastRepathTime = now;
                        if (Repath())
                        {
                            // Even with a new route, a car in the way or more than a second
                            // without a free step opens the window, or the unit could stay wedged
                            // where it is.
                            if (now > mLastFreeMoveTime + kStuckTime || !clear)
                                mPassThroughTime = now;
                        }
                        else if (now > mLastFreeMoveTime + kStuckTime)
                        {
                            // No route and no free step for over a second: the walk is given up.
                            Halt();
                            stopped = true;
                        }
                    }
                    else
                    {
                        if (!free)
                        {
                            if (now > mLastFreeMoveTime + kStuckTime)
                                mPassThroughTime = now;
                            mOwner->FaceTowards(dir.x, dir.y, false);
                        }
                        if (!clear)
                        {
                            mOwner->FaceTowards(dir.x, dir.y, false);
                            // Between re-plans a car's widened margin may be crossed after 100 ms
                            // without a free step. A step from outside into the car's body does
                            // not open the window; a unit already inside the body may walk on and
                            // so get out.
                            if (!(IsInVehicleBody(next) && !IsInVehicleBody(p)) &&
                                now - mLastFreeMoveTime > kBlockedFacingDelay)
                                mPassThroughTime = now;
                        }
                    }
                }
            }
        }
    }
    // A state that is already queued takes precedence over idling.
    if (stopped && mOwner->NextState == ECharacterState::NONE && mOwner->IsMoving())
        mOwner->NextState = ECharacterState::IDLING;
    p = Pushed(p);
    mOwner->SetPos(p.x, p.y);
}

// The push's displacement for this step alone; zero when the start time is negative, which means
// no push.
VX::Vec2f PathFollower::PushStep() const
{
    const int start = mOwner->mPushStartTime;
    const float stepLength = static_cast<float>(gGameTime.GetStepLength());
    if (start < 0 || !(stepLength > 0.0f))
        return VX::Vec2f(0.0f, 0.0f);
    // The distance the push covers by push time t (ms), slowing evenly.
    auto covered = [](float t) {
        // The area under a speed falling evenly to zero over 500 ms. The factor is 0.0475 for the
        // first 50 ms, 0.0025 for the last 50, and 0.25 of the push velocity in all.
        const float c = std::min(std::max(t, 0.0f), kPushTime);
        return (c - c * c / (2.0f * kPushTime)) * 0.001f;
    };
    // This step's share: the push time that passed during the step.
    const float end = static_cast<float>(gGameTime.GetTime() - start);
    // Differences of one curve add up to the same total whatever the step length. Past 500 ms both
    // ends are clamped alike and the share is zero, so an old push needs no clearing.
    const float share = covered(end) - covered(end - stepLength);
    return VX::Vec2f(mOwner->mPushVelocity.x * share, mOwner->mPushVelocity.y * share);
}

VX::Vec2f PathFollower::Pushed(const VX::Vec2f& p) const
{
    const VX::Vec2f d = PushStep();
    if (d.x == 0.0f && d.y == 0.0f)
        return p;
    // Thrown against a wall, a car or a closed door, it slides along what
    // stops it, or stays.
    const VX::Vec2f tries[3] = {VX::Vec2f(p.x + d.x, p.y + d.y), VX::Vec2f(p.x + d.x, p.y),
                                VX::Vec2f(p.x, p.y + d.y)};
    for (const VX::Vec2f& q : tries)
    {
        if ((q.x != p.x || q.y != p.y) && CanEnter(q) && !IsVehicleAt(q) && !CrossesClosedDoor(p, q, 1.0f))
            return q;
    }
    return p;
}

// Re-plans only the near part of the route, from the owner to a way-point further on, and leaves
// the rest of the path in place. The costs of the tiles around that stretch are replaced for the
// length of the search. On failure the way-points skipped below stay dropped.
bool PathFollower::Repath()
{
    const VX::Vec2f p = mOwner->mPos;
    std::vector<VX::Vec2f>& path = mOwner->Path();
    // The re-plan reaches a way-point at least 8 units ahead, never one past 20.
    while (mWaypoint.Dist(p) < kRepathNear && !path.empty())
    {
        const VX::Vec2f c = path.back();
        // With points at 5, 12 and 30 units the loop ends on the one at 12. With points at 5 and
        // 25 it keeps the one at 5, as the next is too far.
        if (c.Dist(p) > kRepathFar)
            break;
        mWaypoint = c;
        path.pop_back();
        if (c.Dist(p) >= kRepathNear)
            break;
    }
    const int width = gPathGrid.GetWidth();
    const int height = gPathGrid.GetHeight();
    // An empty grid would also turn the upper clamp bounds below into -1.
    if (width <= 0 || height <= 0)
        return false;
    const VX::Vec2i a = WorldToPathCell(p);
    const VX::Vec2i b = WorldToPathCell(mWaypoint);
    // The rectangle, clamped into the grid: a unit at the map's edge has no
    // tiles past it to patch.
    const int n = PathGrid::kCellsPerTile;
    const VX::Vec2i lowTile(Clamp((std::min(a.x, b.x) - kRepathMargin) / n, 0, width - 1),
                            Clamp((std::min(a.y, b.y) - kRepathMargin) / n, 0, height - 1));
    const VX::Vec2i highTile(Clamp((std::max(a.x, b.x) + kRepathMargin) / n, 0, width - 1),
                             Clamp((std::max(a.y, b.y) + kRepathMargin) / n, 0, height - 1));
    // Both corners are the first cells of their tiles, and the tile of highCell is still part of
    // the rectangle.
    const VX::Vec2i lowCell(lowTile.x * n, lowTile.y * n);
    const VX::Vec2i highCell(highTile.x * n, highTile.y * n);

    std::vector<CostPatch*> patches;
    BuildObstaclePatches(lowCell, highCell, patches);
    gPathGrid.ApplyOverlay(patches, lowCell, highCell);
    if (!gPathGrid.IsOverlayActive())
        return false;

    bool result = false;
    VX::Vec2i ends[2] = {a, b};
    bool found = true;
    for (VX::Vec2i& end : ends)
    {
        const CostPatch* patch = gPathGrid.GetCostPatch(end);
        if (patch == nullptr)
        {
            found = false;
            break;
        }
        // Snapped to the overlay's cells, which may differ in size from the usual ones, so this
        // has to follow ApplyOverlay. An end covered by a car's box has no cost there and moves to
        // the nearest walkable cell.
        end = patch->GetCellCorner(end);
        VX::Vec2i walkable;
        if (!gPathGrid.FindNearestWalkableCell(end, walkable))
        {
            found = false;
            break;
        }
        end = walkable;
    }
    // Runs while the overlay is in place, because both the search and the way-point centres read
    // the patches from the grid.
    if (found)
        result = RequestPath(ends[0], ends[1]);
    // All ways out of the loop above must come through here, or the cars' blocked cells would stay
    // in the grid after the search.
    gPathGrid.RemoveOverlay();
    return result;
}

// Appends one new patch for each tile of the rectangle, row by row, both corners included. A patch
// is a resampled copy of the tile's own, with the cells under cars blocked; the tile's own patch
// is left unchanged.
void PathFollower::BuildObstaclePatches(const VX::Vec2i& lowCell, const VX::Vec2i& highCell,
                                        std::vector<CostPatch*>& out)
{
    const int n = PathGrid::kCellsPerTile;
    const float cellSize = CellsToWorld(VX::Vec2f(1.0f, 1.0f)).x;
    for (int y = lowCell.y; y <= highCell.y; y += n)
    {
        for (int x = lowCell.x; x <= highCell.x; x += n)
        {
            const VX::Vec2i tile(x / n, y / n);
            const CostPatch* own = gPathGrid.GetTilePatch(tile);
            const MapElement* element = gMap != nullptr ? gMap->GetElementTilePos(tile) : nullptr;
            const bool vehicles = element != nullptr && !element->mVehicles.empty();
            int resolution = 8;
            if (!vehicles)
            {
                const VX::Vec2f centre = CellsToWorld(VX::Vec2f(static_cast<float>(x) + 0.5f * n,
                                                                static_cast<float>(y) + 0.5f * n));
                const float distance = mOwner->mPos.Dist(centre);
                // Detail falls with distance: 8 cells a side within 5 units, 4 within 10, 2
                // beyond. Tiles holding cars keep 8 at any distance, so that gaps beside a car are
                // not lost.
                resolution = distance < 5.0f ? 8 : (distance < 10.0f ? 4 : 2);
            }
            CostPatch* copy = nullptr;
            if (own != nullptr)
            {
                // The copy is not made coarser than the tile's own patch: an own size of 16 stays
                // 16 even far away.
                resolution = std::max(resolution, own->GetSize());
                copy = ResampleCostPatch(*own, resolution);
                copy->SetRoom(own->GetRoom());
            }
            else
            {
                copy = new CostPatch(resolution, VX::Vec2i(0, 0), 0);
            }
            // The copy comes at the origin (0, 0): it must stand on its tile
            // before its cells are tested against the cars.
            copy->SetOrigin(VX::Vec2i(x, y));
            if (vehicles)
            {
                const int scale = copy->GetScale();
                for (int row = 0; row < copy->GetSize(); ++row)
                {
                    for (int column = 0; column < copy->GetSize(); ++column)
                    {
                        // A cost of zero or less is already blocked, so no car needs testing.
                        if (copy->GetCellCost(column, row) <= 0)
                            continue;
                        // The patch cell's centre in world units: for x = 32, column 3 and scale 2
                        // it is (32 + 6 + 1) path cells times the cell size.
                        const VX::Vec2f centre((static_cast<float>(x + column * scale) + 0.5f * scale) * cellSize,
                                               (static_cast<float>(y + row * scale) + 0.5f * scale) * cellSize);
                        for (const Vehicle* vehicle : element->mVehicles)
                        {
                            // The same widened box that Steer tests through IsVehicleAt, so the
                            // new route keeps to cells whose centres Steer would accept.
                            if (vehicle->ContainsPoint(centre.x, centre.y))
                            {
                                copy->SetCellCost(column, row, 0);
                                break;
                            }
                        }
                    }
                }
            }
            out.push_back(copy);
        }
    }
}

PathFinder* PathFollower::GetLocalFinder()
{
    if (sLocalFinder == nullptr)
        sLocalFinder = new PathFinder(&gPathGrid);
    return sLocalFinder;
}

// Clearing the pointer lets GetLocalFinder create a new finder later.
void PathFollower::FreeLocalFinder()
{
    delete sLocalFinder;
    sLocalFinder = nullptr;
}

// Searches from start to goal and puts the new leg in front of what is left of the route. If there
// is no route it returns false with the path, the way-point and the moving flag untouched.
bool PathFollower::RequestPath(const VX::Vec2i& start, const VX::Vec2i& goal)
{
    PathFinder* finder = GetLocalFinder();
    if (!finder->Search(start, goal, true, false))
        return false;
    finder->Run(true);
    std::vector<VX::Vec2i> cells;
    if (!finder->GetPath(cells) || cells.empty())
        return false;
    // Route debugging (the grid's debug bit of value 2, off unless switched
    // on) holds the world on each route of the first selected character.
    if ((gPathGrid.GetDebugFlags() & 2) != 0 && !gSelectedCharacters.empty() && gSelectedCharacters[0] == mOwner &&
        g_pWorld != nullptr)
        g_pWorld->SetPaused(true);

    // Each way-point is pulled a little towards the next one, so that the
    // route cuts the corners of its cells.
    std::vector<VX::Vec2f> leg;
    leg.reserve(cells.size());
    // The cells come goal first, so counting down starts at the unit. The goal cell at index 0 is
    // left out and added unshifted below; a single cell skips the loop.
    for (size_t i = cells.size() - 1; i >= 1; --i)
    {
        const VX::Vec2f a = SubCellCentre(cells[i]);
        const VX::Vec2f b = SubCellCentre(cells[i - 1]);
        // The pull is a quarter of the patch cell's scale, halved again when small: scale 4 gives
        // 1.0, scale 2 gives 0.5 and then 0.25.
        float k = 0.25f * static_cast<float>(gPathGrid.GetPatchScale(cells[i]));
        if (k < 0.7f)
            k *= 0.5f;
        leg.push_back(Towards(a, b, k));
    }
    std::vector<VX::Vec2f>& path = mOwner->Path();
    // For cells goal, M, start the path grows by goal, M, start in that order, behind the points
    // of the older route. The start point is then at the back and becomes the way-point at once.
    path.push_back(PathCellToWorld(cells[0], true));
    // Built from the start outwards: the list wants them goal side first.
    path.insert(path.end(), leg.rbegin(), leg.rend());
    mLastRepathTime = gGameTime.GetTime();
    mIsMoving = true;
    mWaypoint = path.back();
    path.pop_back();
    return true;
}

// Returns p itself if it can be entered, else the first random point near it that can. In the
// first three passes the point must also share p's building, or be outside any building like p;
// the fourth drops that condition.
VX::Vec2f PathFollower::FindFreePointNear(const VX::Vec2f& p)
{
    if (CanEnter(p))
        return p;
    const MapElement* own = gMap != nullptr ? gMap->GetElement(p) : nullptr;
    const Building* building = own != nullptr ? own->mBuilding : nullptr;
    static const float kBase = kFreePointBase;
    const float nearSize = 3.0f * kBase;
    const float farSize = 1.3f * nearSize;
    for (int pass = 1; pass <= kFreePointPasses; ++pass)
    {
        // Passes 1 and 2 draw from a square of side 1.8 around p, up to 0.9 away on each axis;
        // passes 3 and 4 from one of side 2.34.
        const float size = pass <= 2 ? nearSize : farSize;
        for (int attempt = 0; attempt < kFreePointTries; ++attempt)
        {
            // Each attempt takes two numbers from the shared sequence, y before x. Changing the
            // order or the count would shift all later draws and put machines in lockstep out of
            // step.
            const float r1 = gRandomCharacters.NextFloat();
            const float y = p.y + (r1 - 0.5f) * size;
            const float r2 = gRandomCharacters.NextFloat();
            const float x = p.x + (r2 - 0.5f) * size;
            const VX::Vec2f q(x, y);
            bool counts = pass == kFreePointPasses;
            if (!counts && gMap != nullptr)
            {
                const MapElement* element = gMap->GetElement(q);
                counts = element != nullptr && element->mBuilding == building;
            }
            if (counts && CanEnter(q))
                return q;
        }
    }
    // After 20 failed attempts the caller still gets a point, up to 0.6 away on each axis, but
    // this one is not tested and may be blocked.
    const float r1 = gRandomCharacters.NextFloat();
    const float r2 = gRandomCharacters.NextFloat();
    const float last = 2.0f * kBase;
    return VX::Vec2f(p.x + (r2 - 0.5f) * last, p.y + (r1 - 0.5f) * last);
}

bool PathFollower::IsBlocked(const VX::Vec2f& p) const
{
    return !gPathGrid.IsCellWalkable(WorldToPathCell(p));
}

// An owner that already stands on a blocked cell may enter any cell; otherwise it could not walk
// out again. Cars are not considered here.
bool PathFollower::CanEnter(const VX::Vec2f& p) const
{
    return !IsBlocked(p) || IsBlocked(mOwner->mPos);
}

bool PathFollower::IsVehicleAt(const VX::Vec2f& p) const
{
    return VehicleAt(p, true) != nullptr;
}

bool PathFollower::IsInVehicleBody(const VX::Vec2f& p) const
{
    return VehicleAt(p, false) != nullptr;
}

// A point outside all cars comes back unchanged.
VX::Vec2f PathFollower::MoveOutOfVehicle(const VX::Vec2f& p) const
{
    const Vehicle* vehicle = VehicleAt(p, true);
    return vehicle != nullptr ? vehicle->GetNearerEnd(p) : p;
}
