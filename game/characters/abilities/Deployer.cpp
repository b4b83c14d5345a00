/*
 * Switches a unit between standing and deployed, and filters its orders while deployed.
 * HandleCommand only requests the sitting or standing state; Update flips the deployed flag once
 * that state has lasted long enough. Until then the unit still counts as what it was before, for
 * orders as well.
 */
#include "game/characters/abilities/Deployer.h"

#include "game/characters/Character.h"
#include "game/sim/Command.h"
#include "game/sim/GameTime.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/units/Soldier.h"

namespace
{
const int kForcedBit = 2;
const int kCrouch = 24;
const int kStandUp = 25;

bool IsToggle(int opcode)
{
    return opcode == 16 || opcode == Deployer::kToggleOrder || opcode == kCrouch || opcode == kStandUp;
}
} // namespace

bool Deployer::HandleCommand(Command& command)
{
    const int opcode = command.mPayload.ReadInt();
    const int mode = command.mPayload.ReadInt();
    if (IsToggle(opcode))
    {
        mOwner->CancelOrders(true);
        // The class is checked before the cast to Mafioso, and the mafioso type before the cast to
        // Soldier; neither cast checks anything itself.
        if (mOwner->GetCharacterClass() == Character::CLASS_MAFIOSO &&
            static_cast<Mafioso*>(mOwner)->GetMafiosoType() == Mafioso::kSoldier)
            static_cast<Soldier*>(mOwner)->ForgetAttackTargets();
        // Opcodes 16 and 1501 go by the deployed flag, while 24 never stands a unit up and 25
        // never sits one down. A standing unit given 25 just loses its orders.
        if (mOwner->IsDeployed() && opcode != kCrouch)
            mOwner->SetNextState(ECharacterState::STANDING_UP);
        else if (opcode != kStandUp)
        {
            mOwner->CancelOrders(true);
            mOwner->SetNextState(ECharacterState::SITTING_DOWN);
            mOwner->SetStatus(kStatusDeployed);
        }
        return true;
    }
    if (mOwner->IsDeployed() && (opcode == 1 || opcode == Soldier::ORDER_ATTACK_OWN))
    {
        const int id = command.mPayload.ReadInt();
        Character* target = Character::FromID(id);
        if (target == nullptr || target->GetHitPoints() <= 0)
        {
            command.mPayload.Rewind();
            return false;
        }
        // A living target that is out of range, hidden or not allowed still counts as handled, so
        // the order does not turn into a walk. A distance equal to the weapon range is already too
        // far.
        if (mOwner->CanTargetCharacter(target, 1, (mode & kForcedBit) != 0) &&
            mOwner->GetPos().Dist(target->GetPos()) < mOwner->GetWeaponRange() && gMap != nullptr)
        {
            MapElement* element = mOwner->GetCurrentElement();
            Building* own = element != nullptr ? element->mBuilding : nullptr;
            if (gMap->HasLineOfSight(mOwner->GetFirePos(), target->GetTopPos(), own))
                mOwner->AttackCharacter(id);
        }
        return true;
    }
    command.mPayload.Rewind();
    // A deployed unit stays where it is, whatever it is told.
    return mOwner->IsDeployed();
}

void Deployer::Update()
{
    const ECharacterState state = mOwner->GetState();
    const bool deployed = mOwner->IsDeployed();
    const bool changing = (deployed && state == ECharacterState::STANDING_UP) ||
                          (!deployed && state == ECharacterState::SITTING_DOWN);
    // Exactly 2000 ms is still too early; the change completes at 2001 ms or later.
    if (!changing || gGameTime.GetTime() - mOwner->GetStateStartTime() <= kChangeTime)
        return;
    mOwner->SetNextState(ECharacterState::IDLING);
    mOwner->SetDeployed(!deployed);
}
