#include "game/sim/Message.h"

#include "game/sim/Archive.h"
#include "game/sim/Command.h"

TW_IMPLEMENT_SERIAL(Message, Serializable, 1)

Message::Message() : mKind(0), mTargetId(-1), mFamily(-1), mCommand(nullptr) {}

Message::Message(int kind, int targetId, int family, Command* command)
    : mKind(kind), mTargetId(targetId), mFamily(family), mCommand(command)
{
}

Message::~Message()
{
    delete mCommand;
}

void Message::Serialize(Archive& archive)
{
    archive << mKind << mTargetId << mFamily;
    archive << static_cast<Serializable*>(mCommand);
}

void Message::DeSerialize(Archive& archive)
{
    mKind = archive.ReadInt();
    mTargetId = archive.ReadInt();
    mFamily = archive.ReadInt();
    // An owning read: a command another message already holds is refused
    // rather than shared, so each command is deleted by exactly one message.
    Command* command = nullptr;
    archive >> command;
    // A message read twice must not leak the first command.
    delete mCommand;
    mCommand = command;
}
