#include "game/characters/CharacterFunction.h"

#include <string>

#include "engine/core/System.h"
#include "game/characters/Character.h"
#include "game/sim/Archive.h"
