#include "game/characters/CharacterFactory.h"

#include "game/characters/Character.h"
#include "game/units/Civilian.h"
#include "game/units/Mafioso.h"
#include "game/units/NewspaperBoy.h"

namespace
{
// The civilian beauty who may become a spouse; the type table has no name for it.
const int kSpouseCandidate = 49;
}

Character* CreateCharacter(ECharacterType type, int, ECharacterType)
{
    // The unit classes are those the world's own rules count: the family
    // units, the civilians and the newspaper boys. Every other type is a plain
    // character.
    if ((type >= GUNMAN && type <= STREETGIRL) || (type >= PELNO && type <= PELNO_2))
        return new Mafioso(type);
    if (type == CIVILIAN_FEMALE || type == CIVILIAN_MALE || type == kSpouseCandidate || type == PROSPECT)
        return new Civilian(type);
    if (type == NEWSPAPERBOY)
        return new NewspaperBoy();
    return new Character(type);
}
