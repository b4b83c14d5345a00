/*
 * Lets the owner take over an enemy unit's body and steer it. An order sets mTargetID,
 * UpdateTaking walks to the victim and plays the taking, and TakeIdentity makes the swap and sets
 * mControlledID. From then on HandleCommand passes orders to the body, Update copies its damage
 * back to the owner, and PostUpdate ends the link when the body dies or changes controller.
 * Release undoes the control and must run while mOwner is still valid.
 */
#include "game/characters/abilities/Impersonate.h"

#include "game/characters/Character.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterAnimState.h"
#include "game/characters/LocomotionController.h"
#include "game/characters/AnimationStates.h"
#include "game/characters/abilities/PriestActs.h"
#include "game/characters/abilities/TargetedAbility.h"
#include "game/sim/Archive.h"
#include "game/sim/Command.h"
#include "game/core/GameStatistics.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/families/NearestSearch.h"
#include "game/units/Mafioso.h"

namespace
{
const int kSearchPavementAndRoad = 3;
const float kFollowSlack = 0.3f;
// Compared with a squared distance, so it stands for about 0.32 in plain distance.
const float kCloseSquared = 0.1f;
const float kStandOff = 0.5f;
// The taking time in ms when the owner's animation set has no such animation.
const int kNoTakeAnimation = 500;
// More entries than character types is no list of ours.
const int kMaxAllowedTypes = 256;

Mafioso* AsMafioso(Character* character)
{
    return character != nullptr && character->GetCharacterClass() == Character::CLASS_MAFIOSO
               ? static_cast<Mafioso*>(character)
               : nullptr;
}

Family* FamilyOf(const Character* character)
{
    const int index = PriestActs::FamilyIndexOf(character);
    return index >= 0 && index < Family::kNumFamilies ? &gFamilies[index] : nullptr;
}
} // namespace

Impersonate::~Impersonate()
{
    // Release reads mOwner and its family, so the owner must still be usable when this destructor
    // runs.
    Character* body = Character::FromID(mControlledID);
    if (body != nullptr)
        Release(body);
}

bool Impersonate::IsControlledByOwnFamily(Character* victim) const
{
    Mafioso* unit = AsMafioso(victim);
    Mafioso* controller = unit != nullptr ? unit->GetControllingCharacter() : nullptr;
    return controller != nullptr && controller->GetFamilyIndex() == PriestActs::FamilyIndexOf(mOwner);
}

bool Impersonate::QueryCharacterCommand(Character* target, int command, int* cursor)
{
    if (mOwner->GetCharacterClass() != Character::CLASS_MAFIOSO || (command != 1 && command != kImpersonateOrder) ||
        target == nullptr)
        return false;
    bool allowed = false;
    for (int type : mAllowedTypes)
    {
        // The look decides, not the type: the list is matched against the visual type. An empty
        // list allows nobody.
        if (type != static_cast<int>(target->GetVisualType()))
            continue;
        // Set on a matching look alone, so the cursor can change although the answer is still
        // false.
        if (cursor != nullptr)
            *cursor = kCursorImpersonate;
        Mafioso* unit = AsMafioso(target);
        // The victim must be alive and belong to another family, and must not already be a body
        // steered by the owner's own family.
        if (target->GetHitPoints() > 0 && unit != nullptr && unit->GetFamily() != nullptr &&
            unit->GetFamilyIndex() != PriestActs::FamilyIndexOf(mOwner) && !IsControlledByOwnFamily(target))
            allowed = true;
    }
    return allowed;
}

bool Impersonate::HandleCommand(Command& command)
{
    Character* body = Character::FromID(mControlledID);
    if (body != nullptr)
    {
        // While a body is held it gets the whole order from the start of the payload, and its
        // answer is returned. The owner therefore cannot start a second taking.
        command.mPayload.Rewind();
        return body->DispatchCommand(command);
    }
    mControlledID = -1;
    mTargetID = -1;
    const int opcode = command.mPayload.ReadInt();
    // The mode is not used, but it has to be read to get to the target id behind it.
    command.mPayload.ReadInt();
    if (opcode == 1 || opcode == kImpersonateOrder)
    {
        Character* target = Character::FromID(command.mPayload.ReadInt());
        int cursor = 0;
        if (target != nullptr && QueryCharacterCommand(target, opcode, &cursor))
        {
            mTargetID = target->GetID();
            mStep = 0;
            return true;
        }
    }
    command.mPayload.Rewind();
    return false;
}

void Impersonate::Update()
{
    // The identity from a loaded game is restored only after the first steps, by taking the
    // nearest mafioso of the stored type and family. There is one attempt: the pending type is
    // cleared even if nobody is found.
    if (mPendingType != -1 && gGameTime.GetStep() > 1)
    {
        Family* family = mPendingFamily >= 0 && mPendingFamily < Family::kNumFamilies ? &gFamilies[mPendingFamily]
                                                                                        : nullptr;
        Character* body = family != nullptr ? FindNearestMafioso(mOwner->GetPos(), family, mPendingType) : nullptr;
        if (body != nullptr)
        {
            TakeIdentity(body);
            mStep = 3;
        }
        mPendingType = -1;
    }
    if (mTargetID >= 0)
        UpdateTaking();
    Character* body = Character::FromID(mControlledID);
    if (body != nullptr)
    {
        // The owner is kept idle, and his damage follows the body's, so harm done to the body
        // shows on him too.
        mOwner->SetNextState(ECharacterState::IDLING);
        mOwner->SetDamage(body->GetDamage());
    }
}

void Impersonate::UpdateTaking()
{
    Character* victim = Character::FromID(mTargetID);
    // Checked on every update, as the victim may die or be taken by an ally during the walk. Step
    // 3 falls into the default case, which drops the target. This check also covers the casts and
    // dereferences in the steps below.
    if (victim == nullptr || AsMafioso(victim) == nullptr || AsMafioso(mOwner) == nullptr ||
        victim->GetHitPoints() <= 0 || IsControlledByOwnFamily(victim))
        mStep = 3;
    const int now = gGameTime.GetTime();
    switch (mStep)
    {
    case 0:
    {
        mStep = 1;
        // Remembers where the walk leads; the later steps measure the victim's movement against
        // this place.
        mTargetPos = victim->GetPos();
        const bool run = static_cast<Mafioso*>(mOwner)->IsRunningOrder();
        mOwner->MoveTo(mTargetPos.x, mTargetPos.y, run, false, kSearchPavementAndRoad, 1.0f, false);
        mOwner->SetForceMoveTo(true);
        return;
    }
    case 1:
        // A victim who has moved more than 0.3 from that place, say 0.4, sends the owner back to
        // step 0 for a new path. Smaller shifts keep the current one.
        if (victim->GetPos().Dist(mTargetPos) > kFollowSlack)
        {
            mStep = 0;
            return;
        }
        // Taking starts once the owner stands idle, or earlier if he is already close enough.
        if ((mOwner->IsMoving() || mOwner->GetState() != ECharacterState::IDLING) &&
            victim->GetPos().DistSquared(mOwner->GetPos()) >= kCloseSquared)
            return;
        mOwner->GetLocomotion()->Stop();
        mStep = 2;
        mStartTime = now;
        mOwner->SetNextState(ECharacterState::TAKING_IDENTITY);
        return;
    case 2:
    {
        // Both distances must be exceeded to break off: a victim who has shifted but is still
        // within 0.5 of the owner does not get away.
        if (victim->GetPos().Dist(mOwner->GetPos()) > kStandOff && victim->GetPos().Dist(mTargetPos) > kFollowSlack)
        {
            mStep = 0;
            return;
        }
        mOwner->FaceTowards(victim->GetPosX() - mOwner->GetPosX(), victim->GetPosY() - mOwner->GetPosY(), true);
        const CharacterAnim* set = CharacterAnim::GetCharacterAnim(mOwner->GetType());
        const CharacterAnimState* take =
            set != nullptr && set->HasState(ANIM_TAKE_IDENTITY) ? set->GetState(ANIM_TAKE_IDENTITY) : nullptr;
        const int duration = take != nullptr ? take->GetCycleTime() : kNoTakeAnimation;
        // The swap waits until the whole animation cycle has passed, counted from the start of
        // step 2.
        if (now - mStartTime <= duration)
            return;
        TakeIdentity(victim);
        mOwner->PlaySpeech(kSpeechTakeIdentity, -1);
        mStep = 3;
        return;
    }
    default:
        mTargetID = -1;
        mOwner->SetNextState(ECharacterState::IDLING);
        return;
    }
}

bool Impersonate::TakeIdentity(Character* victim)
{
    if (victim == nullptr || g_pWorld == nullptr)
        return false;
    // With every character id in use no corpse comes: the infiltrator stays
    // himself and the victim lives on.
    Character* corpse =
        g_pWorld->ActivateCharacter(victim->GetType(), nullptr, false, victim->GetVisualType(), victim->GetVariantID());
    if (corpse == nullptr)
        return false;
    // The corpse takes the victim's place before the victim is moved below; afterwards that
    // position would be lost.
    corpse->SetPos(victim->GetPosX(), victim->GetPosY());
    corpse->SetDirectionIndex(victim->GetDirectionIndex(), false);
    // Damage equal to the maximum hit points is what makes the new character a corpse.
    corpse->SetDamage(corpse->GetMaxHitPoints());
    corpse->UpdateAnimState(true);

    gGameStatistics.ReportKill(victim->GetID(), mOwner->GetID());
    Family* ownFamily = FamilyOf(mOwner);
    if (ownFamily != nullptr)
        ownFamily->AddKill();

    Mafioso* body = AsMafioso(victim);
    if (body != nullptr)
    {
        mControlledID = victim->GetID();
        // The body takes over the owner's damage, not the victim's: an owner with 30 damage gets a
        // body with 30 damage.
        victim->SetDamage(mOwner->GetDamage());
        body->SetNPCBossControlled(false);
        body->UpdateFamilySight(VX::Vec2i(-1, -1), victim->GetDirectionIndex(), true, false);
        body->SetControllingCharacter(AsMafioso(mOwner));
        if (ownFamily != nullptr)
            ownFamily->AddControlledCharacter(victim);
        victim->SetOrderFamily(PriestActs::FamilyIndexOf(mOwner));
        // Must come before the owner is sent to -10, -10 below, since his current position becomes
        // the body's.
        victim->SetPos(mOwner->GetPosX(), mOwner->GetPosY());
        victim->SetDirectionIndex(mOwner->GetDirectionIndex(), false);
        victim->UpdateAnimState(true);
    }
    mOwner->UpdateVisibleArea(-1, -1, mOwner->GetDirectionIndex(), true, PriestActs::FamilyIndexOf(mOwner), false);
    mOwner->SetPos(-10.0f, -10.0f);
    mReserved = 0;
    return true;
}

void Impersonate::Release(Character* body)
{
    Mafioso* unit = AsMafioso(body);
    // Control is cleared only if it is still this owner's, so a later controller keeps the body.
    if (unit != nullptr && unit->GetControllingCharacter() == mOwner)
        unit->SetControllingCharacter(nullptr);
    Family* family = FamilyOf(mOwner);
    if (family != nullptr)
        family->ForgetCharacter(body);
    mControlledID = -1;
}

bool Impersonate::PostUpdate()
{
    if (mRemoveOwner != 0)
    {
        if (g_pWorld != nullptr)
            g_pWorld->DeActivateCharacter(mOwner->GetID(), true);
        return true;
    }
    Character* body = Character::FromID(mControlledID);
    if (body == nullptr)
        return false;
    Mafioso* unit = AsMafioso(body);
    if (body->GetHitPoints() > 0 && unit != nullptr && unit->GetControllingCharacter() == mOwner)
        return false;
    // Release comes first because it reads mOwner, which is not touched again after the
    // deactivation below.
    Release(body);
    if (g_pWorld != nullptr)
        g_pWorld->DeActivateCharacter(mOwner->GetID(), true);
    return true;
}
