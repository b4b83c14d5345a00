#pragma once

#include "game/sim/DataPacker.h"

// One order: the opcode as the payload's first 32-bit integer, then the
// arguments in the order the opcode's handler reads them. Every machine executes
// it in the same step.
class Command
{
public:
    Command() = default;
    ~Command() = default;

    DataPacker mPayload;
};

