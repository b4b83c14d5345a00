#pragma once

#include "game/units/soldiers/Bouncer.h"

// The super bouncer: a whole bouncer first, then retyped, so that the second
// set-up gives him the super bouncer's speeds, name and first pose.
class SuperBouncer : public Bouncer
{
public:
    SuperBouncer();
};
