#pragma once

#include <cstdint>


class Command;

// One order on its way to a world object: the target's kind and id, the
// issuing family and the command. The message owns the command.
class Message
{

public:
    enum EKind
    {
        KIND_CHARACTER = 0,
        KIND_VEHICLE = 1,
        KIND_BUILDING = 2,
        KIND_FAMILY = 4,
        KIND_SCRIPT = 5,
    };

    Message();
    Message(int kind, int targetId, int family, Command* command);
    ~Message();
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;


    int32_t mKind;
    int32_t mTargetId;
    int32_t mFamily;
    Command* mCommand;
};
