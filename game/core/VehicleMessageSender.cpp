/*
 * Turns vehicle orders into commands: each method asks NewCommand for a command with its own code,
 * appends the arguments to the payload and hands it to Post with the target vehicle.
 */
#include "game/core/VehicleMessageSender.h"

#include "engine/render/Vec2f.h"
#include "game/core/Command.h"
#include "game/core/Message.h"

namespace
{
const int kDriveKey = 50;
const int kAllLeave = 51;
const int kSeatLeave = 52;
const int kFireAt = 53;
} // namespace

VehicleMessageSender::VehicleMessageSender(int family) : MessageSender(family, Message::KIND_VEHICLE) {}

void VehicleMessageSender::SendDriveKey(int target, uint8_t key)
{
    Command* command = NewCommand(kDriveKey);
    command->mPayload.WriteByte(key);
    Post(target, command, true);
}

void VehicleMessageSender::SendAllLeave(int target, uint8_t flag)
{
    Command* command = NewCommand(kAllLeave);
    command->mPayload.WriteByte(flag);
    Post(target, command, false);
}

void VehicleMessageSender::SendSeatLeave(int target, uint8_t seat)
{
    Command* command = NewCommand(kSeatLeave);
    command->mPayload.WriteByte(seat);
    Post(target, command, false);
}

void VehicleMessageSender::SendFireAt(int target, const VX::Vec2f& point)
{
    Command* command = NewCommand(kFireAt);
    // The write order is the format of the order: x goes first, so the reading side must take x
    // before y.
    command->mPayload.WriteFloat(point.x);
    command->mPayload.WriteFloat(point.y);
    Post(target, command, true);
}
