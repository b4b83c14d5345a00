#include "game/units/soldiers/SuperBouncer.h"

SuperBouncer::SuperBouncer()
{
    Type = SUPERBOUNCER;
    // The bouncer's set-up took the bouncer's looks; the second takes his own.
    VisualType = static_cast<ECharacterType>(-1);
    InitType();
}
