/*
 * Runs a body's trip from where it fell to a restaurant's kitchen. An order only stores mBodyID
 * and starts the walk; Update lifts the body once the owner is within reach, moves the id to
 * mCarriedBodyID and later disposes of it. A carried body is parked at (-10, -10), so a negative x
 * marks it as taken. DropBody is the common way out of carrying, whether by order, by a change of
 * state or in the kitchen.
 */
#include "game/characters/abilities/BodyCarrier.h"

#include "game/characters/Character.h"
#include "game/characters/abilities/TargetedAbility.h"
#include "game/sim/Archive.h"
#include "game/sim/Command.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/map/logic/BuildingFloorPlan.h"
#include "game/map/logic/MapElement.h"

namespace
{
const int kCursorBody = 12;
const int kSearchPavementAndRoad = 3;
const int kStatusIdling = 3;
const float kPickUpReach = 1.0f;
// Bodies go into the kitchen, the part of the floor plan nearest its front.
const float kKitchenDepth = 8.0f;
// In the floor plan's own coordinates; its y of 15 lies beyond kKitchenDepth, so this point is
// outside the kitchen.
const VX::Vec2f kLeavePoint(5.0f, 15.0f);

bool IsDropOrder(int opcode)
{
    return opcode == 16 || opcode == BodyCarrier::kDropOrder || opcode == 22;
}
} // namespace

bool BodyCarrier::QueryCharacterCommand(Character* target, int command, int* cursor)
{
    if (cursor != nullptr)
        *cursor = kCursorBody;
    return (command == 1 || command == kFetchOrder) && target != nullptr && target->GetHitPoints() <= 0;
}

bool BodyCarrier::HandleCommand(Command& command)
{
    const int opcode = command.mPayload.ReadInt();
    const int mode = command.mPayload.ReadInt();
    if (IsDropOrder(opcode))
    {
        if (mCarriedBodyID >= 0)
        {
            DropBody();
            return true;
        }
    }
    else if (opcode == 1 || opcode == kFetchOrder)
    {
        const int id = command.mPayload.ReadInt();
        Character* body = Character::FromID(id);
        if (body != nullptr && body->GetHitPoints() <= 0)
        {
            mBodyID = id;
            mOwner->MoveTo(body->GetPosX(), body->GetPosY(), (mode & 1) != 0, false, kSearchPavementAndRoad, 1.0f,
                           false);
            return true;
        }
    }
    // Also reached by a drop order with empty hands and by a fetch order whose body is missing or
    // still alive.
    command.mPayload.Rewind();
    return false;
}

void BodyCarrier::DropBody()
{
    Character* body = Character::FromID(mCarriedBodyID);
    if (body != nullptr)
    {
        body->SetPos(mOwner->GetPosX(), mOwner->GetPosY());
        // It lies its full time from here before it dissolves.
        body->SetDeathTime(gGameTime.GetTime());
    }
    mCarriedBodyID = -1;
    // Only the carrying state is replaced, so an owner who lost the body by starting something
    // else keeps his new state.
    if (mOwner->GetState() == ECharacterState::CARRYING)
        mOwner->SetNextState(ECharacterState::WALKING);
    mOwner->SetHasSack(false);
    mOwner->UpdateAnimState(false);
    mOwner->SetStatus(kStatusIdling);
}

void BodyCarrier::Update()
{
    if (mBodyID >= 0)
    {
        Character* body = Character::FromID(mBodyID);
        // A negative x means the body is already being carried, so the chase ends.
        if (body == nullptr || body->GetPosX() < 0.0f)
            mBodyID = -1;
        else if (body->GetPos().Dist(mOwner->GetPos()) <= kPickUpReach)
        {
            // The old body goes down first, because DropBody clears the sack flag, the carried id
            // and the status that are set below.
            if (mCarriedBodyID >= 0)
                DropBody();
            mOwner->SetHasSack(true);
            mCarriedBodyID = mBodyID;
            mBodyID = -1;
            body->SetPos(-10.0f, -10.0f);
            mOwner->SetStatus(kStatusCarrying);
        }
    }
    if (mCarriedBodyID >= 0)
    {
        const ECharacterState state = mOwner->GetState();
        const ECharacterState next = mOwner->GetNextState();
        // Walking and running are turned back into carrying on each update, since a fresh move
        // would otherwise replace the carrying state.
        if (next == ECharacterState::WALKING || next == ECharacterState::RUNNING || state == ECharacterState::WALKING ||
            state == ECharacterState::RUNNING)
            mOwner->SetNextState(ECharacterState::CARRYING);
        // Any state but these four, such as a fight, makes him let go of the body.
        if (state != ECharacterState::WALKING && state != ECharacterState::RUNNING && state != ECharacterState::IDLING &&
            state != ECharacterState::CARRYING)
            DropBody();
    }
    if (mCarriedBodyID < 0)
        return;
    MapElement* element = mOwner->GetCurrentElement();
    Building* building = element != nullptr ? element->mBuilding : nullptr;
    Business* business = building != nullptr ? building->GetBusiness() : nullptr;
    if (business == nullptr || business->GetBusinessKind() != EBusinessKind::RESTAURANT ||
        element->mFloorPlan == nullptr)
        return;
    const BuildingFloorPlan* plan = element->mFloorPlan;
    VX::Vec2f local;
    plan->WorldToLocal(local, mOwner->GetPos());
    if (local.y >= kKitchenDepth)
        return;
    // DropBody resets mCarriedBodyID to -1, so the id is saved for the removal below.
    const int bodyId = mCarriedBodyID;
    Character* body = Character::FromID(bodyId);
    DropBody();
    // Half the body's maximum hit points become experience: 100 give 50.
    if (body != nullptr)
        mOwner->AddCombatXP(static_cast<float>(body->GetMaxHitPoints() / 2));
    if (g_pWorld != nullptr && body != nullptr)
        g_pWorld->DeActivateCharacter(bodyId, true);
    VX::Vec2f out;
    plan->LocalToWorld(out, kLeavePoint);
    mOwner->MoveTo(out.x, out.y, true, false, kSearchPavementAndRoad, 1.0f, false);
}
