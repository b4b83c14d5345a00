#pragma once

#include "game/units/soldiers/Gunman.h"

// The bodyguard: a whole gunman first, then retyped, so that the second set-up
// gives him the bodyguard's looks, speeds, name and first pose.
class Bodyguard : public Gunman
{
public:
    Bodyguard();
};
