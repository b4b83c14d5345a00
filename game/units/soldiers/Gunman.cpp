#include "game/units/soldiers/Gunman.h"

#include <algorithm>

#include "game/characters/LocomotionController.h"
#include "game/sim/Archive.h"
#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"
#include "game/map/logic/Map.h"

namespace
{
const int kSearchPavementAndRoad = 3;
const int kSearchBuilding = 4;
const float kArrival = 1.0f;
// How far ahead of the guarded unit's walk the guard aims, in ms.
const float kLookAhead = 250.0f;
const float kFarDistance = 10.0f;
const float kRunDistance = 5.0f;
const float kCaughtUpDistance = 1.0f;
const float kCloseDistance = 1.2f;
const float kCloseBoost = 1.3f;
const float kMaxWalkFactor = 2.0f;
// A new order only when the target moved by more than this share of the way left.
const float kRetargetShare = 0.2f;
const float kMoveWhenIdle = 2.0f;
const float kMoveWhenBusy = 0.5f;
const float kSitWithin = 8.0f;

bool OnBuilding(const VX::Vec2f& point)
{
    if (gMap == nullptr)
        return false;
    const VX::Vec2i tile = gMap->GetTilePos(point);
    return gMap->IsLegal(tile) && gMap->IsBuilding(tile);
}

// The orders that leave a guard as it is: medic kit, reload, sit down, stand up.
bool KeepsGuard(int opcode)
{
    return opcode == Soldier::ORDER_MEDIC_KIT || opcode == Soldier::ORDER_RELOAD ||
           opcode == Soldier::ORDER_CROUCH || opcode == Soldier::ORDER_STAND_UP;
}
} // namespace

Gunman::Gunman()
    : Soldier(GUNMAN), mCatchingUp(false), mLastGuardTarget(0.0f, 0.0f), mLastGuardTargetFar(false),
      mBaseWalkSpeed(-1), mBaseRunSpeed(-1), mSpeedFactor(1.0f)
{
    mCanFortify = true;
    Type = GUNMAN;
    InitType();
}

Gunman::~Gunman()
{
    StopGuarding();
}

Mafioso* Gunman::GetProtectedCharacter() const
{
    return AsUnit(FromID(mProtectedCharacterID));
}

void Gunman::StopGuarding()
{
    Mafioso* protectedUnit = GetProtectedCharacter();
    if (protectedUnit != nullptr)
        protectedUnit->RemoveBodyguard(this);
    else
        SetProtectedCharacterID(-1);
}

bool Gunman::IsGuardable(Character* target) const
{
    Mafioso* unit = AsUnit(target);
    if (unit == nullptr || unit->GetFamily() != mpFamily || unit->GetHitPoints() <= 0 ||
        unit->GetType() == NPCSTOREMANAGER)
        return false;
    if (unit->GetType() == GUNMAN || unit->GetType() == BODYGUARD)
        return unit->GetProtectedCharacterID() == -1;
    return true;
}

bool Gunman::ClassQueryCharacterCommand(Character* target, int defaultCommand, int* command)
{
    if (defaultCommand == ORDER_ATTACK_CHARACTER && IsGuardable(target))
    {
        *command = kBodyguardCommand;
        return true;
    }
    return Soldier::ClassQueryCharacterCommand(target, defaultCommand, command);
}

bool Gunman::IsUnoccupied() const
{
    return mProtectedCharacterID == -1 && Soldier::IsUnoccupied();
}

int Gunman::GetRevealStealth() const
{
    const int reveal = Soldier::GetRevealStealth();
    // A guard keeps his eyes open: half again as sharp.
    return mProtectedCharacterID != -1 ? reveal * 3 / 2 : reveal;
}

bool Gunman::HandleCommand(Command& command)
{
    DataPacker& payload = command.mPayload;
    const int opcode = payload.ReadInt();
    const int mode = payload.ReadInt();
    // A short order is refused alike on every machine.
    if (payload.HasFailed())
        return false;
    if (!KeepsGuard(opcode))
    {
        if (WorkBusiness != nullptr)
            LeaveWorkPlace();
        mInformerID = -1;
        StopGuarding();
        mWillAttackCharacterID = -1;
        mWillAttackVehicleID = -1;
        mbRunWhileExecutingCommand = (mode & 1) != 0;
        if (opcode == ORDER_ATTACK_CHARACTER && (mode & 2) == 0)
        {
            Character* target = FromID(payload.ReadInt());
            if (!payload.HasFailed() && IsGuardable(target))
            {
                mLastGuardTarget = VX::Vec2f(0.0f, 0.0f);
                mLastGuardTargetFar = true;
                Mafioso* unit = AsUnit(target);
                // Two units cannot guard each other, and a ring holds eight.
                if (unit == this ||
                    std::find(mBodyguards.begin(), mBodyguards.end(), unit->GetID()) != mBodyguards.end() ||
                    !unit->AddBodyguard(this))
                    return false;
                mStatus = kStatusBodyguarding;
                return true;
            }
        }
    }
    payload.Rewind();
    return Soldier::HandleCommand(command);
}

void Gunman::Think()
{
    if (mBaseWalkSpeed == -1)
    {
        mBaseWalkSpeed = mWalkSpeed;
        mBaseRunSpeed = mRunSpeed;
    }
    Mafioso* guarded = GetProtectedCharacter();
    if (guarded != nullptr && gMap != nullptr && gMap->IsLegal(gMap->GetTilePos(guarded->GetPos())))
        Guard(guarded);
    else
        mSpeedFactor = 1.0f;
    mSpeedFactor = MatchStride(mSpeedFactor, mBaseWalkSpeed, mBaseRunSpeed);
    Soldier::Think();
}

void Gunman::Guard(Mafioso* guarded)
{
    const VX::Vec2f leaderPos = guarded->GetPos();
    const VX::Vec2f predicted = guarded->GetBodyguardPosition(this) + guarded->GetSpeed() * kLookAhead;
    const bool leaderOnBuilding = OnBuilding(leaderPos);
    const bool predictedOnBuilding = OnBuilding(predicted);
    // A ring place across a wall from the guarded unit cannot be walked to
    // beside it: the guard goes to the unit itself.
    const VX::Vec2f target = predictedOnBuilding != leaderOnBuilding ? leaderPos : predicted;

    const ECharacterState leaderState = guarded->GetState();
    const bool leaderRuns = leaderState == ECharacterState::RUNNING || leaderState == ECharacterState::CARRYING;
    const float leaderSpeed = static_cast<float>(leaderRuns ? guarded->GetRunSpeed() : guarded->GetWalkSpeed());
    mSpeedFactor = leaderSpeed / static_cast<float>(mBaseWalkSpeed);

    const float d = mPos.Dist(target);
    const bool far = d > kFarDistance;
    bool run = d > kRunDistance || (d > kCaughtUpDistance && mCatchingUp);
    mCatchingUp = run;
    if (run)
    {
        mSpeedFactor = 1.0f;
    }
    else if (mSpeedFactor > kMaxWalkFactor)
    {
        // Too fast to walk along: run, at the leader's pace.
        run = true;
        mSpeedFactor = leaderSpeed / static_cast<float>(mBaseRunSpeed);
    }
    if (d > kCloseDistance)
        mSpeedFactor *= kCloseBoost;

    bool order = false;
    if (mLastGuardTargetFar && !far)
    {
        order = true;
    }
    else
    {
        const float r = mLastGuardTarget.Dist(target) / d;
        if (r > kRetargetShare)
            order = d > kMoveWhenIdle || (d > kMoveWhenBusy && State != ECharacterState::IDLING);
    }
    // Passing a door towards a target on the side it aimed at before: the
    // walk under way already leads there.
    const bool hadTarget = mLastGuardTarget.x != 0.0f || mLastGuardTarget.y != 0.0f;
    if (order && hadTarget && OnBuilding(mPos) != OnBuilding(mLastGuardTarget) &&
        predictedOnBuilding == OnBuilding(mLastGuardTarget))
        order = false;
    if (order)
    {
        MoveTo(target.x, target.y, run, far, leaderOnBuilding ? kSearchBuilding : kSearchPavementAndRoad, kArrival,
               false);
        mLastGuardTarget = target;
        mLastGuardTargetFar = far;
    }

    if (State == ECharacterState::IDLING)
    {
        // Faces outwards from the guarded unit and joins what it attacks.
        FaceTowards(target.x - leaderPos.x, target.y - leaderPos.y, true);
        switch (guarded->GetActionKind())
        {
        case ACTION_CHARACTER:
            AttackCharacter(guarded->GetCharacterActionID());
            break;
        case ACTION_VEHICLE:
            AttackVehicle(guarded->GetVehicleActionID());
            break;
        case ACTION_POSITION:
            SetAttackTarget(guarded->GetActionPosition());
            break;
        default:
            break;
        }
    }
    if (!IsMoving() && mPos.Dist(leaderPos) < kSitWithin && mSitting != guarded->IsSitting())
    {
        mSitting = guarded->IsSitting();
        UpdateAnimState(true);
    }
    if (mActionKind == ACTION_CHARACTER)
    {
        Character* enemy = FromID(mCharacterActionID);
        // The guarded unit turns to the guard's target; it takes no damage.
        if (enemy != nullptr && enemy->GetHitPoints() > 0)
            guarded->TakeHit(0, mCharacterActionID);
    }
    if (GetHitPoints() <= 0)
        guarded->RemoveBodyguard(this);
    Mafioso* still = GetProtectedCharacter();
    if (still != nullptr && still->GetHitPoints() <= 0)
        still->RemoveBodyguard(this);
}

