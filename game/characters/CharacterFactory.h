#pragma once

#include "game/sim/TypeNames.h"

class Character;

// The character factory: the class that stands for each character type.
// variantID is the appearance variant; visualType the looks that hoodlums,
// prospects and the like take.
Character* CreateCharacter(ECharacterType type, int variantID, ECharacterType visualType);
