/*
 * Fills in a message and deletes its command with it; a default message has none to delete.
 */
#include "game/sim/Message.h"

#include "game/sim/Command.h"

Message::Message() : mKind(0), mTargetId(-1), mFamily(-1), mCommand(nullptr) {}

Message::Message(int kind, int targetId, int family, Command* command)
    : mKind(kind), mTargetId(targetId), mFamily(family), mCommand(command)
{
}

Message::~Message()
{
    delete mCommand;
}
