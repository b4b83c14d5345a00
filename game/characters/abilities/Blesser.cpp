#include "game/characters/abilities/Blesser.h"

#include "game/characters/Character.h"
#include "game/characters/abilities/PriestActs.h"
#include "game/core/Command.h"
#include "game/core/GameTime.h"

TW_IMPLEMENT_SERIAL(Blesser, Serializable, 1)

namespace
{
const int kCursorBless = 27;
const int kForcedBit = 2;
} // namespace

bool Blesser::QueryCharacterCommand(Character* target, int command, int* cursor)
{
    if (cursor != nullptr)
        *cursor = kCursorBless;
    if ((command != 1 && command != PriestActs::kBlessOrder) || target == nullptr || target->GetHitPoints() <= 0)
        return false;
    const int family = PriestActs::FamilyIndexOf(mOwner);
    return target->GetCharacterClass() == Character::CLASS_MAFIOSO && family >= 0 &&
           PriestActs::FamilyIndexOf(target) == family;
}

bool Blesser::HandleCommand(Command& command)
{
    const int opcode = command.mPayload.ReadInt();
    const int mode = command.mPayload.ReadInt();
    if (opcode == 1 || opcode == PriestActs::kBlessOrder)
    {
        Character* target = Character::FromID(command.mPayload.ReadInt());
        int cursor = 0;
        if (target != nullptr && QueryCharacterCommand(target, opcode, &cursor) &&
            !(opcode == 1 && (mode & kForcedBit) != 0))
        {
            Begin(target, mode, kStatusBlessing);
            return true;
        }
    }
    command.mPayload.Rewind();
    return false;
}

void Blesser::Update()
{
    if (mStep < 0)
        return;
    Character* target = Character::FromID(mTargetID);
    if (target == nullptr)
        mStep = 3;
    const int now = gGameTime.GetTime();
    switch (mStep)
    {
    case 0:
        mStep = 1;
        WalkToTarget(target);
        return;
    case 1:
        if (mOwner->GetState() != ECharacterState::IDLING && Distance(target, mOwner) >= 0.5f * mOwner->GetWeaponRange())
            return;
        mStep = 2;
        mStartTime = now;
        mOwner->FaceTowards(target->GetPosX() - mOwner->GetPosX(), target->GetPosY() - mOwner->GetPosY(), false);
        mOwner->SetNextState(ECharacterState::BLESSING);
        return;
    case 2:
        if (target->GetHitPoints() <= 0 || Distance(target, mOwner) > mOwner->GetWeaponRange() ||
            PriestActs::IsBlessed(target))
        {
            mStep = 3;
            return;
        }
        if (now - mStartTime <= mOwner->GetVisual().GetCycleTime())
            return;
        target->SetArmorModifier(target->GetArmorModifier() - PriestActs::EffectOf(mOwner),
                                 now + PriestActs::kEffectDuration);
        mOwner->AddCombatXP(PriestActs::kExperience);
        mStep = -1;
        return;
    default:
        return;
    }
}
