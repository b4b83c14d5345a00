#pragma once

#include <cstdint>

#include "game/sim/MessageSender.h"

namespace VX
{
class Vec2f;
}

// The orders for vehicles (message kind 1). The driving and firing orders of
// direct control are urgent: they leave with the next step packet.
class VehicleMessageSender : public MessageSender
{
public:
    explicit VehicleMessageSender(int family);

    // key 0 to 3: the four driving keys.
    void SendDriveKey(int target, uint8_t key);
    // flag 1: every occupant gets out.
    void SendAllLeave(int target, uint8_t flag);
    void SendSeatLeave(int target, uint8_t seat);
    void SendFireAt(int target, const VX::Vec2f& point);
};
