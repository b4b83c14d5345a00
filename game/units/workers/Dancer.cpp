/*
 * Types the worker DANCER before InitType sets her up.
 */
#include "game/units/workers/Dancer.h"

Dancer::Dancer() : BusinessWorker(DANCER)
{
    Type = DANCER;
    InitType();
}

Dancer::~Dancer() = default;
