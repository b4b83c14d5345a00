/*
 * Walks the owner to a patient, heals in small ticks and then looks for another patient.
 * HandleCommand starts the act and Update runs it by mStep: 0 sets out, 1 walks, 2 heals, 3
 * searches and 4 waits before searching again. An order and the automatic search share IsPatient,
 * but only the search also asks for damage.
 */
#include "game/characters/abilities/Healer.h"

#include "game/characters/abilities/SeenCandidates.h"
#include "game/characters/Character.h"
#include "game/characters/abilities/PriestActs.h"
#include "game/sim/Archive.h"
#include "game/sim/Command.h"
#include "game/sim/GameTime.h"
#include "game/families/Family.h"
#include "game/units/Mafioso.h"

namespace
{
const int kCursorHeal = 28;
const int kForcedBit = 2;
const float kReach = 2.0f;
const int kTickLength = 101;
const float kSearchRadius = 20.0f;
} // namespace

bool Healer::IsPatient(const Character* character) const
{
    const int family = PriestActs::FamilyIndexOf(mOwner);
    return character != nullptr && character->GetHitPoints() >= mPatientMinHitPoints &&
           character->GetCharacterClass() == Character::CLASS_MAFIOSO && family >= 0 &&
           PriestActs::FamilyIndexOf(character) == family;
}

bool Healer::QueryCharacterCommand(Character* target, int command, int* cursor)
{
    if (cursor != nullptr)
        *cursor = kCursorHeal;
    // The cursor is set even when the answer is no. An unhurt unit is accepted here; Update then
    // goes through the healing step with nothing to heal and on to the search.
    return (command == 1 || command == kHealOrder) && IsPatient(target);
}

bool Healer::HandleCommand(Command& command)
{
    const int opcode = command.mPayload.ReadInt();
    const int mode = command.mPayload.ReadInt();
    if (opcode == 1 || opcode == kHealOrder)
    {
        Character* target = Character::FromID(command.mPayload.ReadInt());
        int cursor = 0;
        // Healing has no forced form: mode 2 or 3 is refused, mode 0 or 1 accepted.
        if (target != nullptr && QueryCharacterCommand(target, opcode, &cursor) && (mode & kForcedBit) == 0)
        {
            Begin(target, mode, kStatusHealing);
            return true;
        }
    }
    command.mPayload.Rewind();
    return false;
}

int Healer::FindNextPatient() const
{
    // The search is centred on mTargetPos, not on the healer. Asking for damage keeps him from
    // picking healthy units over and over.
    return NearestSeenCandidate(mOwner, mTargetPos, kSearchRadius, kSearchRadius,
                                [this](const Character* c) { return IsPatient(c) && c->GetDamage() > 0; });
}

void Healer::Update()
{
    if (mStep < 0)
        return;
    Character* patient = Character::FromID(mTargetID);
    // Steps 0 to 2 dereference the patient, so a missing one must lead to the search before the
    // switch.
    if (patient == nullptr)
        mStep = 3;
    const int now = gGameTime.GetTime();
    switch (mStep)
    {
    case 0:
        mStep = 1;
        WalkToTarget(patient);
        return;
    case 1:
        // Standing still ends the walk as well as coming within 2.0, so the healer may stop
        // further off; step 2 then checks the weapon range.
        if (mOwner->GetState() != ECharacterState::IDLING && Distance(patient, mOwner) >= kReach)
            return;
        mStep = 2;
        mStartTime = now;
        mOwner->FaceTowards(patient->GetPosX() - mOwner->GetPosX(), patient->GetPosY() - mOwner->GetPosY(), false);
        mOwner->SetNextState(ECharacterState::HEALING);
        return;
    case 2:
    {
        if (mOwner->GetState() != ECharacterState::HEALING)
            mOwner->SetNextState(ECharacterState::HEALING);
        // The mafioso's own medic-kit healing must not end this one.
        if (mOwner->GetCharacterClass() == Character::CLASS_MAFIOSO)
            static_cast<Mafioso*>(mOwner)->ResetHealingTime();
        if (patient->GetHitPoints() < mPatientMinHitPoints || Distance(patient, mOwner) > mOwner->GetWeaponRange())
        {
            mStep = 3;
            return;
        }
        // A patient without damage skips the wait and ends the healing at once.
        if (patient->GetDamage() > 0 && now - mStartTime < kTickLength)
            return;
        // At most one point is healed a tick, and none at zero damage. Damage 3 takes three ticks
        // of at least 101 ms each, and the experience equals the points healed.
        const int healed = patient->GetDamage() < 1 ? patient->GetDamage() : 1;
        mOwner->AddCombatXP(static_cast<float>(healed));
        patient->SetDamage(patient->GetDamage() - healed);
        if (patient->GetDamage() > 0)
            mStartTime = now;
        else
            mStep = 3;
        return;
    }
    case 3:
        TakeNextTarget(FindNextPatient(), now);
        return;
    case 4:
        WaitBeforeSearching(now);
        return;
    default:
        return;
    }
}
