/*
 * Passes movement calls on to a PathFollower, which it creates and deletes with itself. It keeps
 * no movement state of its own: the setters and queries work on the follower's fields, which the
 * follower's steering reads and changes too.
 */
#include "game/characters/LocomotionController.h"

#include "game/characters/Character.h"
#include "game/characters/PathFollower.h"
#include "game/sim/GameTime.h"

namespace
{
const float kFreePointMinimum = 0.3f;
const int kSearchPavementAndRoad = 3;
const float kUsualArrivalRadius = 1.0f;
} // namespace

LocomotionController::LocomotionController(Character* owner) : mFollower(new PathFollower(owner))
{
}

LocomotionController::~LocomotionController()
{
    delete mFollower;
}

void LocomotionController::AdvanceWaypoint()
{
    mFollower->AdvanceWaypoint();
}

void LocomotionController::Steer()
{
    mFollower->Steer();
}

bool LocomotionController::MoveToFreePoint()
{
    Character* owner = mFollower->mOwner;
    const VX::Vec2f here = owner->GetPos();
    const VX::Vec2f free = mFollower->FindFreePointNear(here);
    if (free.Dist(here) < kFreePointMinimum)
        return false;
    return owner->MoveTo(free.x, free.y, false, false, kSearchPavementAndRoad, kUsualArrivalRadius, false);
}

void LocomotionController::SetTargetAngle(float angle, bool smooth)
{
    mFollower->TurnTo(angle, smooth);
}

// Halt drops the route but leaves the character's state alone, so idling is queued here, unless
// another state is already waiting, which must not be overwritten.
void LocomotionController::Stop()
{
    mFollower->Halt();
    Character* owner = mFollower->mOwner;
    if (owner->GetNextState() == ECharacterState::NONE && owner->IsMoving())
        owner->SetNextState(ECharacterState::IDLING);
}

bool LocomotionController::IsStopped() const
{
    return !mFollower->mIsMoving;
}

// Measures the straight distance to the target, not to the current way-point or along the route.
bool LocomotionController::IsAtTarget() const
{
    return mFollower->mOwner->GetPos().Dist(mFollower->mTarget) <= mFollower->mArrivalRadius;
}

void LocomotionController::SetArrivalRadius(float radius)
{
    mFollower->mArrivalRadius = radius;
}

float LocomotionController::GetArrivalRadius() const
{
    return mFollower->mArrivalRadius;
}

// Restarting the free-move time gives a new walk the full second before Steer counts it as stuck.
void LocomotionController::SetMoving(bool moving)
{
    mFollower->mIsMoving = moving;
    mFollower->mLastFreeMoveTime = gGameTime.GetTime();
}

// The position becomes the way-point that Steer heads for, and the stuck clock restarts.
void LocomotionController::SetLastPosition(const VX::Vec2f& position)
{
    mFollower->mWaypoint = position;
    mFollower->mLastFreeMoveTime = gGameTime.GetTime();
}

void LocomotionController::SetTarget(const VX::Vec2f& target)
{
    mFollower->mTarget = target;
}

void LocomotionController::SetLastFreeMoveTime(int time)
{
    mFollower->mLastFreeMoveTime = time;
}

// With a re-plan at 5000 and ms = 300 this holds up to 5299.
bool LocomotionController::IsMovingOnRecentPath(int ms) const
{
    return mFollower->mOwner->IsMoving() && gGameTime.GetTime() < mFollower->mLastRepathTime + ms;
}
