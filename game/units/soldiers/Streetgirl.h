#pragma once

#include "game/units/Soldier.h"

// The street girl: a soldier with the street girl's tuning and looks.
class Streetgirl : public Soldier
{
public:
    Streetgirl();
};
