#pragma once

#include "game/units/BusinessWorker.h"

// The croupier at a casino's tables: a business worker of its own type.
class Croupier : public BusinessWorker
{
public:
    Croupier();
    ~Croupier() override;
};
