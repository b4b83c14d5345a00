/*
 * Types the worker CROUPIER before InitType sets him up.
 */
#include "game/units/workers/Croupier.h"

Croupier::Croupier() : BusinessWorker(CROUPIER)
{
    Type = CROUPIER;
    InitType();
}

Croupier::~Croupier() = default;
