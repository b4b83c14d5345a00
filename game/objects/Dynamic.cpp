#include "game/objects/Dynamic.h"

#include "game/sim/Archive.h"
