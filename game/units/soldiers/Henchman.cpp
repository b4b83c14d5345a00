/*
 * Builds a soldier of the henchman type who may fortify.
 */
#include "game/units/soldiers/Henchman.h"

#include "game/sim/Archive.h"

Henchman::Henchman() : Soldier(HENCHMAN), mHenchmanFlag(false)
{
    mCanFortify = true;
    Type = HENCHMAN;
    InitType();
}

