/*
 * Measures a priest's act and tells whether a unit still carries one: until the end time passes,
 * an armour modifier below 1 counts as blessed, above 1 as cursed, exactly 1 as neither.
 */
#include "game/characters/abilities/PriestActs.h"

#include "game/characters/Character.h"
#include "game/sim/GameTime.h"
#include "game/units/Mafioso.h"

namespace PriestActs
{
float EffectOf(const Character* priest)
{
    return 0.3f + 0.2f * static_cast<float>(priest->GetLevel());
}

bool IsBlessed(const Character* character)
{
    return character->GetArmorModificationEndTime() >= gGameTime.GetTime() && character->GetArmorModifier() < 1.0f;
}

bool IsCursed(const Character* character)
{
    return character->GetArmorModificationEndTime() >= gGameTime.GetTime() && character->GetArmorModifier() > 1.0f;
}

int FamilyIndexOf(const Character* character)
{
    if (character == nullptr || character->GetCharacterClass() != Character::CLASS_MAFIOSO)
        return -1;
    // The class test above is what makes this downcast valid.
    return static_cast<const Mafioso*>(character)->GetFamilyIndex();
}
} // namespace PriestActs
