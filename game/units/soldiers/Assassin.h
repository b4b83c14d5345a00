#pragma once

#include "game/units/Soldier.h"

// The assassin: a soldier who always wears the assassin's looks.
class Assassin : public Soldier
{
public:
    Assassin();
};
