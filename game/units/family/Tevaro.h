#pragma once

#include "game/units/family/NamedBoss.h"

// A story character who throws gas grenades as his secondary attack.
class Tevaro : public NamedBoss
{
public:
    Tevaro();
    ~Tevaro() override;
};
