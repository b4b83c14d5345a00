#pragma once

#include "game/sim/DataPacker.h"
#include "game/sim/Serializable.h"

// One order: the opcode as the payload's first 32-bit integer, then the
// arguments in the order the opcode's handler reads them. Every machine executes
// it in the same step.
class Command : public Serializable
{
    TW_DECLARE_SERIAL(Command)

public:
    Command() = default;
    ~Command() override = default;

    // Archived form: i32 payload byte count, the bytes, i32 read position.
    void Serialize(Archive& archive) override;
    // Refuses (Archive::Error) a count that is larger than what is left of the
    // archive and a read position outside the payload.
    void DeSerialize(Archive& archive) override;

    DataPacker mPayload;
};

// The owner's read of a command: a new command object, which the caller then
// owns, or null. A reference to a command read before ends the load.
Archive& operator>>(Archive& archive, Command*& command);
