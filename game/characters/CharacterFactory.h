#pragma once

#include "game/core/TypeNames.h"

class Character;

// The character factory: the class that stands for each character type.
// value is the type's own construction value; visualType the looks that
// hoodlums, prospects and the like take.
Character* CreateCharacter(ECharacterType type, int value, ECharacterType visualType);
