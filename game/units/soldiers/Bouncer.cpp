/*
 * Sets Type before InitType; all further behaviour comes from Soldier.
 */
#include "game/units/soldiers/Bouncer.h"

Bouncer::Bouncer() : Soldier(BOUNCER)
{
    Type = BOUNCER;
    InitType();
}
