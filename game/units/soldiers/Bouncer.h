#pragma once

#include "game/units/Soldier.h"

// The bouncer: a soldier with the bouncer's tuning and looks. The super
// bouncer is built over him.
class Bouncer : public Soldier
{
public:
    Bouncer();
};
