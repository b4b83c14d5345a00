#include "game/units/soldiers/Assassin.h"

Assassin::Assassin() : Soldier(ASSASSIN)
{
    Type = ASSASSIN;
    // Its own looks, whatever it was given.
    VisualType = ASSASSIN;
    InitType();
}
