#pragma once

#include <cstdint>

#include "game/sim/MessageSender.h"

// The orders for buildings (message kind 2). Every payload carries, after the
// opcode, a flag byte and the issuing family, which the building reads.
class BuildingMessageSender : public MessageSender
{
public:
    explicit BuildingMessageSender(int family);

    // Unblocks the recruit type when second, else blocks it.
    void SendListOrder(int target, int value, bool second, uint8_t flag);
    // 111 lock door, 112 enable liquor.
    void SendOrderWithFlag(int target, int opcode, uint8_t flag);
    void SendOrder(int target, int opcode);
    // Order 4: the point where recruits of the front, or of the back
    // business when back, gather.
    void SendRallyPoint(int target, float x, float y, bool back);
    void ExecuteOrder(int target, int opcode);

private:
    Command* MakeOrder(int opcode, uint8_t flag);
};
