#pragma once

#include "game/units/family/NamedBoss.h"

// A story character who throws gas grenades as his secondary attack.
class Dorsio : public NamedBoss
{
public:
    Dorsio();
    ~Dorsio() override;
};
