/*
 * Drives a curse from the order to the search for further targets. HandleCommand checks the target
 * and starts the act through Begin; Update then lets UpdatePriestAct run the act and handles steps
 * 3 and 4, searching and waiting, itself. The search is centred on mTargetPos and uses what the
 * owner's family can iterate over.
 */
#include "game/characters/abilities/Curser.h"

#include "game/characters/Character.h"
#include "game/characters/abilities/PriestActs.h"
#include "game/sim/Command.h"
#include "game/sim/GameTime.h"
#include "game/families/Family.h"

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
    // Force skips the type and family checks below, so even a unit of the owner's own family
    // passes, but not the order and hit point checks above.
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
    // A refused order is rewound so that the payload can be read again from its start.
    command.mPayload.Rewind();
    return false;
}

int Curser::FindNextTarget() const
{
    const int family = PriestActs::FamilyIndexOf(mOwner);
    // The index goes straight into gFamilies, so a owner without a valid family finds nothing.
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
    if (mStep < 0 || UpdatePriestAct(ECharacterState::CURSING, &PriestActs::IsCursed, 1.0f, 3))
        return;
    const int now = gGameTime.GetTime();
    // Reached only when UpdatePriestAct reports that it did not handle this update.
    if (mStep == 3)
        TakeNextTarget(FindNextTarget(), now);
    else if (mStep == 4)
        WaitBeforeSearching(now);
}
