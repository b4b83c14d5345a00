/*
 * Builds a Soldier under its own type; all further behaviour is inherited.
 */
#include "game/units/soldiers/BlackWidow.h"

BlackWidow::BlackWidow() : Soldier(BLACKWIDOW)
{
    Type = BLACKWIDOW;
    InitType();
}
