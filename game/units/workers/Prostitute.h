#pragma once

#include "game/units/BusinessWorker.h"

// The prostitute of a house: a business worker of its own type.
class Prostitute : public BusinessWorker
{
public:
    Prostitute();
    ~Prostitute() override;
};
