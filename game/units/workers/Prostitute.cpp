/*
 * Constructs a business worker, setting its type before InitType runs.
 */
#include "game/units/workers/Prostitute.h"

Prostitute::Prostitute() : BusinessWorker(PROSTITUTE)
{
    Type = PROSTITUTE;
    InitType();
}

Prostitute::~Prostitute() = default;
