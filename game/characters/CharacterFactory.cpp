#include "game/characters/CharacterFactory.h"

#include "game/characters/Character.h"
#include "game/units/Civilian.h"
#include "game/units/Mafioso.h"
#include "game/units/NewspaperBoy.h"

namespace
{
// The civilian beauty who may become a spouse; the type table has no name for it.
const int kSpouseCandidate = 49;

Character* CreateUnit(ECharacterType type)
{
    // Only the classes the world's own rules count exist so far: the family
    // units, the civilians and the newspaper boys. Every other type is a plain
    // character until its unit class is written.
    if ((type >= GUNMAN && type <= STREETGIRL) || (type >= PELNO && type <= PELNO_2))
        return new Mafioso(type);
    if (type == CIVILIAN_FEMALE || type == CIVILIAN_MALE || type == kSpouseCandidate || type == PROSPECT)
        return new Civilian(type);
    if (type == NEWSPAPERBOY)
        return new NewspaperBoy();
    Character* character = new Character(type);
    character->InitType();
    return character;
}
} // namespace

Character* CreateCharacter(ECharacterType type, int variantID, ECharacterType)
{
    Character* character = CreateUnit(type);
    character->SetVariantID(variantID);
    return character;
}
