#pragma once

#include "engine/render/Vec2f.h"

class Character;
class PathFollower;

// Moves and turns its character: the handle through which the character's
// update, move orders and behaviour reach its path follower.
class LocomotionController
{
public:
    explicit LocomotionController(Character* owner);
    ~LocomotionController();
    LocomotionController(const LocomotionController&) = delete;
    LocomotionController& operator=(const LocomotionController&) = delete;

    void AdvanceWaypoint();
    void Steer();
    // Sends the owner to a free point near it; false when it stands within 0.3
    // of one already, else the move order's answer.
    bool MoveToFreePoint();
    void SetTargetAngle(float angle, bool smooth);
    void Stop();
    bool IsStopped() const;
    bool IsAtTarget() const;
    void SetArrivalRadius(float radius);
    float GetArrivalRadius() const;
    void SetMoving(bool moving);
    void SetLastPosition(const VX::Vec2f& position);
    void SetTarget(const VX::Vec2f& target);
    // The game time the owner last moved freely, as an order held back gives it.
    void SetLastFreeMoveTime(int time);
    // The owner walks a route planned within the last ms milliseconds.
    bool IsMovingOnRecentPath(int ms) const;

    PathFollower* GetFollower() const { return mFollower; }

private:
    PathFollower* mFollower;
};
