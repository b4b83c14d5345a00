#pragma once

#include "game/units/Soldier.h"

// The fake cop: a family soldier who always wears his police looks.
class FakeCop : public Soldier
{
public:
    FakeCop();
};
