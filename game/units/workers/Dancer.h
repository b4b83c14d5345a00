#pragma once

#include "game/units/BusinessWorker.h"

// The dancer of a club's stage: a business worker of its own type.
class Dancer : public BusinessWorker
{
public:
    Dancer();
    ~Dancer() override;
};
