#include "game/characters/abilities/Curser.h"

#include "game/characters/Character.h"
#include "game/characters/abilities/PriestActs.h"
#include "game/core/Command.h"
#include "game/core/GameTime.h"
#include "game/families/Family.h"

TW_IMPLEMENT_SERIAL(Curser, Serializable, 1)

namespace
{
const int kForcedBit = 2;
const float kSearchRadius = 20.0f;
} // namespace

bool Curser::CanTargetCharacter(Character* target, int command, bool forced)
{
    if (command != PriestActs::kCurseOrder || target == nullptr || mOwner->GetHitPoints() <= 0 ||
        target->GetHitPoints() <= 0)
        return false;
    if (forced)
        return true;
    if (target->GetType() == NPCSTOREMANAGER || target->GetCharacterClass() != Character::CLASS_MAFIOSO)
        return false;
    return PriestActs::FamilyIndexOf(target) != PriestActs::FamilyIndexOf(mOwner);
}

bool Curser::HandleCommand(Command& command)
{
    const int opcode = command.mPayload.ReadInt();
    const int mode = command.mPayload.ReadInt();
    if (opcode == PriestActs::kCurseOrder)
    {
        Character* target = Character::FromID(command.mPayload.ReadInt());
        if (target != nullptr && CanTargetCharacter(target, opcode, (mode & kForcedBit) != 0))
        {
            Begin(target, mode, kStatusCursing);
            return true;
        }
    }
    command.mPayload.Rewind();
    return false;
}

int Curser::FindNextTarget() const
{
    const int family = PriestActs::FamilyIndexOf(mOwner);
    if (family < 0 || family >= Family::kNumFamilies)
        return -1;
    Family& own = gFamilies[family];
    int found = -1;
    own.BeginCharacterIteration();
    for (Character* c = own.NextCharacter(); c != nullptr; c = own.NextCharacter())
    {
        if (c->GetCharacterClass() != Character::CLASS_MAFIOSO || PriestActs::FamilyIndexOf(c) == family ||
            c->GetHitPoints() <= 0 || PriestActs::IsCursed(c))
            continue;
        // The last candidate wins.
        if (c->GetPos().Dist(mTargetPos) <= kSearchRadius)
            found = c->GetID();
    }
    return found;
}

void Curser::Update()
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
        mOwner->SetNextState(ECharacterState::CURSING);
        return;
    case 2:
        if (target->GetHitPoints() <= 0 || Distance(target, mOwner) > mOwner->GetWeaponRange() ||
            PriestActs::IsCursed(target))
        {
            mStep = 3;
            return;
        }
        if (now - mStartTime <= mOwner->GetVisual().GetCycleTime())
            return;
        target->SetArmorModifier(target->GetArmorModifier() + PriestActs::EffectOf(mOwner),
                                 now + PriestActs::kEffectDuration);
        mOwner->AddCombatXP(PriestActs::kExperience);
        mStep = 3;
        return;
    case 3:
        TakeNextTarget(FindNextTarget(), now);
        return;
    case 4:
        WaitBeforeSearching(now);
        return;
    default:
        return;
    }
}
