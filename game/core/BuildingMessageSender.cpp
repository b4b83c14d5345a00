/*
 * Builds building commands and hands them to the base class, which posts them or, for
 * ExecuteOrder, runs them at once. MakeOrder starts each payload with a flag byte and the sender's
 * family.
 */
#include "game/core/BuildingMessageSender.h"

#include "game/core/Command.h"
#include "game/core/Message.h"

namespace
{
const int kListOrder = 8;
const int kSecondListOrder = 9;
} // namespace

BuildingMessageSender::BuildingMessageSender(int family) : MessageSender(family, Message::KIND_BUILDING) {}

Command* BuildingMessageSender::MakeOrder(int opcode, uint8_t flag)
{
    Command* command = NewCommand(opcode);
    command->mPayload.WriteByte(flag);
    command->mPayload.WriteInt(mFamily);
    return command;
}

void BuildingMessageSender::SendListOrder(int target, int value, bool second, uint8_t flag)
{
    // The second list differs only in its opcode, 9 instead of 8; value follows the five bytes
    // MakeOrder writes.
    Command* command = MakeOrder(second ? kSecondListOrder : kListOrder, flag);
    command->mPayload.WriteInt(value);
    Post(target, command, false);
}

void BuildingMessageSender::SendOrderWithFlag(int target, int opcode, uint8_t flag)
{
    Post(target, MakeOrder(opcode, flag), false);
}

void BuildingMessageSender::SendOrder(int target, int opcode)
{
    Post(target, MakeOrder(opcode, 0), false);
}

void BuildingMessageSender::ExecuteOrder(int target, int opcode)
{
    ExecuteNow(target, MakeOrder(opcode, 0));
}
