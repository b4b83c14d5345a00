#pragma once

#include "game/units/family/NamedBoss.h"

// A story character who throws dynamite as his secondary attack.
class Tusky : public NamedBoss
{
public:
    Tusky();
    ~Tusky() override;
};
