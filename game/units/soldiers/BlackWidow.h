#pragma once

#include "game/units/Soldier.h"

// The black widow: a soldier with her own tuning and looks.
class BlackWidow : public Soldier
{
public:
    BlackWidow();
};
