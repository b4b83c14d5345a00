/*
 * Decides whom a seductress may work on and who may attack her. GetCurrentWeapon turns the verdict
 * of CannotSeduce into a weapon number.
 */
#include "game/units/family/Seductress.h"

#include "game/characters/CharacterProperties.h"
#include "game/families/Family.h"

namespace
{
bool IsMale(const Character* character)
{
    return character->GetProperties()->mIsMale;
}
} // namespace

Seductress::Seductress() : FamilySoldier(SEDUCTRESS)
{
    Type = SEDUCTRESS;
    InitType();
}

Seductress::~Seductress() = default;

bool Seductress::CannotSeduce(Character* target) const
{
    if (target->GetCharacterClass() == CLASS_MAFIOSO)
    {
        const Mafioso* unit = static_cast<const Mafioso*>(target);
        // Without the null check, two units with no family would count as kin.
        if (unit->GetFamily() == mpFamily && mpFamily != nullptr)
            return true;
        if (unit->GetMafiosoType() == kSoldier && unit->IsFamilySoldier())
            return true;
    }
    if (target->GetCharacterClass() == CLASS_CIVILIAN && target->GetType() != PROSPECT)
        return true;
    if (target->GetType() == PROSPECT && mpFamily != nullptr)
    {
        // A prospect's look, not his type, decides which kind of room the family needs.
        const bool room =
            IsSuperUnitType(target->GetVisualType()) ? mpFamily->CanAddSuperUnit() : mpFamily->CanAddMember();
        if (!room)
            return true;
    }
    return !IsMale(target) || target->GetType() == NPCSTOREMANAGER;
}

int Seductress::GetCurrentWeapon(Character* target)
{
    // With no target yet she reports her seducing weapon; 0 stands for a target she cannot seduce.
    if (target == nullptr)
        return kSeduceWeapon;
    return CannotSeduce(target) ? 0 : kSeduceWeapon;
}

bool Seductress::CanBeAttackedBy(Character* attacker)
{
    // An unknown attacker is refused as well as a man.
    return attacker != nullptr && !IsMale(attacker);
}
