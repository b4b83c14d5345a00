/*
 * Types the worker DISTILLER before InitType sets him up.
 */
#include "game/units/workers/Distiller.h"

Distiller::Distiller() : BusinessWorker(DISTILLER)
{
    Type = DISTILLER;
    InitType();
}

Distiller::~Distiller() = default;
