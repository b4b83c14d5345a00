#include "game/characters/LocomotionController.h"

#include "game/characters/Character.h"

LocomotionController::LocomotionController(Character* owner) : mOwner(owner)
{
}

void LocomotionController::SetTargetAngle(float angle, bool)
{
    if (mOwner != nullptr)
        mOwner->SetAngle(angle);
}
