// What kind of unit a character is, asked from code below the units.
#include "game/characters/Character.h"

#include "game/units/Mafioso.h"

bool Character::IsSoldierKindUnit() const
{
    return GetCharacterClass() == CLASS_MAFIOSO &&
           static_cast<const Mafioso*>(this)->GetMafiosoType() == Mafioso::kSoldier;
}

bool Character::IsFamilySoldierUnit() const
{
    return IsSoldierKindUnit() && static_cast<const Mafioso*>(this)->IsFamilySoldier();
}
