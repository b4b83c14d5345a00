#pragma once

#include "game/units/civilians/Civilian.h"

// A civilian with the construction worker's type and look and nothing else of
// its own.
class ConstructionWorker : public Civilian
{
public:
    ConstructionWorker();
};
