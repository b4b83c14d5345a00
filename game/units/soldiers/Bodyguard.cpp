/*
 * Retypes a finished Gunman, then runs InitType again under the new type.
 */
#include "game/units/soldiers/Bodyguard.h"

Bodyguard::Bodyguard()
{
    Type = BODYGUARD;
    VisualType = BODYGUARD;
    InitType();
}
