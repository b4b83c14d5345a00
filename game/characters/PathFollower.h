#pragma once

#include <vector>

#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"

class Character;
class CostPatch;
class PathFinder;

// Walks its character along the way-points of its move order, one world step
// at a time: turns it smoothly, moves it at its walking or running speed,
// slides it along walls, re-plans short stretches around cars and blocked
// cells, lets units no human player sees pass through obstacles for a moment,
// stops it at the goal, and carries it along the push of a blast. Lockstep
// state: it draws only from gRandomCharacters and reads only lockstep data.
class PathFollower
{
public:
    explicit PathFollower(Character* owner);

    void TurnTo(float angle, bool smooth);
    void AdvanceWaypoint();
    void Steer();
    bool Repath();
    void BuildObstaclePatches(const VX::Vec2i& lowCell, const VX::Vec2i& highCell, std::vector<CostPatch*>& out);
    bool RequestPath(const VX::Vec2i& start, const VX::Vec2i& goal);
    VX::Vec2f FindFreePointNear(const VX::Vec2f& p);

    bool IsBlocked(const VX::Vec2f& p) const;
    bool CanEnter(const VX::Vec2f& p) const;
    bool IsVehicleAt(const VX::Vec2f& p) const;
    bool IsInVehicleBody(const VX::Vec2f& p) const;
    VX::Vec2f MoveOutOfVehicle(const VX::Vec2f& p) const;
    // Whether a step from one point to another (stretched by the look-ahead)
    // crosses the door line of a building whose door is closed.
    bool CrossesClosedDoor(const VX::Vec2f& from, const VX::Vec2f& to, float lookAhead) const;
    // How far the owner's blast push carries it in this step (zero without
    // one), and where that takes it from a point.
    VX::Vec2f PushStep() const;
    VX::Vec2f Pushed(const VX::Vec2f& p) const;

    // Ends the walk where the owner stands.
    void Halt();
    // The re-plans' own search over the city's grid, shared by every follower:
    // the move orders' finder keeps its corridor of rooms, this one floods.
    static PathFinder* GetLocalFinder();
    static void FreeLocalFinder();

    float mSpeedFactor;
    Character* mOwner;
    int mLastFreeMoveTime;
    int mLastRepathTime;
    int mPassThroughTime;
    int mLastTurnTime;
    VX::Vec2f mTarget;
    VX::Vec2f mWaypoint;
    bool mIsMoving;
    float mArrivalRadius;

private:
    bool IsSeenByHumanPlayer() const;
};
