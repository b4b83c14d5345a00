#include "game/objects/TimeBomb.h"

TW_IMPLEMENT_SERIAL(TimeBomb, Serializable, 1)
