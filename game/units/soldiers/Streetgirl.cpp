/*
 * Builds a plain soldier typed STREETGIRL before InitType sets him up.
 */
#include "game/units/soldiers/Streetgirl.h"

Streetgirl::Streetgirl() : Soldier(STREETGIRL)
{
    Type = STREETGIRL;
    InitType();
}
