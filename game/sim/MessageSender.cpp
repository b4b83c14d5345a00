/*
 * Wraps a command in a Message that carries this sender's kind and family, then gives it to the
 * world, to be queued or executed at once.
 */
#include "game/sim/MessageSender.h"

#include "game/sim/Command.h"
#include "game/sim/Message.h"
#include "game/sim/World.h"

MessageSender::MessageSender(int family, int kind) : mKind(kind), mFamily(family) {}

MessageSender::~MessageSender() = default;

void MessageSender::Post(int targetId, Command* command, bool urgent)
{
    if (command == nullptr)
        return;
    Message* message = new Message(mKind, targetId, mFamily, command);
    if (g_pWorld == nullptr)
    {
        // The message owns the command, so deleting it frees both when there is no world to take
        // them.
        delete message;
        return;
    }
    g_pWorld->QueueMessage(message, urgent);
}

void MessageSender::ExecuteNow(int targetId, Command* command)
{
    if (command == nullptr)
        return;
    Message* message = new Message(mKind, targetId, mFamily, command);
    if (g_pWorld == nullptr)
    {
        delete message;
        return;
    }
    g_pWorld->ExecuteMessage(message, true);
}
