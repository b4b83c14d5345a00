#pragma once

#include "game/units/BusinessWorker.h"

// The distiller at a still: a business worker of its own type.
class Distiller : public BusinessWorker
{
public:
    Distiller();
    ~Distiller() override;
};
