#pragma once

#include "game/units/soldiers/Ninja.h"

// The super ninja: the ninja's behaviour with the super ninja's tuning.
class SuperNinja : public Ninja
{
public:
    SuperNinja();
};
