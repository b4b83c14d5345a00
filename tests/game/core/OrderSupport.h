#pragma once

#include <initializer_list>

#include "game/sim/Command.h"

namespace OrderSupport
{
// A character order as the step traffic carries it: opcode, mode word,
// arguments, read from the start.
inline Command Order(std::initializer_list<int> words)
{
    Command command;
    for (int word : words)
        command.mPayload.WriteInt(word);
    command.mPayload.SetReadPos(0);
    return command;
}
} // namespace OrderSupport
