/*
 * Decides whom the priest may bless, starts the act on an order and advances it on each update.
 * HandleCommand runs the same test as the query, so both agree on the target.
 */
#include "game/characters/abilities/Blesser.h"

#include "game/characters/Character.h"
#include "game/characters/abilities/PriestActs.h"
#include "game/sim/Command.h"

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
    // The index can be negative; without the test for it, two units of no family would match each
    // other.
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
        // Order 1 with the forced bit set is declined, while kBlessOrder starts the blessing
        // either way.
        if (target != nullptr && QueryCharacterCommand(target, opcode, &cursor) &&
            !(opcode == 1 && (mode & kForcedBit) != 0))
        {
            Begin(target, mode, kStatusBlessing);
            return true;
        }
    }
    // A declined order goes back unread for another handler.
    command.mPayload.Rewind();
    return false;
}

void Blesser::Update()
{
    // The blessing ends with its one target.
    if (mStep >= 0)
        UpdatePriestAct(ECharacterState::BLESSING, &PriestActs::IsBlessed, -1.0f, -1);
}
