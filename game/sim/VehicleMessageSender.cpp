/*
 * Packs each vehicle command into an order with OrderWriter, using the vehicle order table, and
 * hands it with its target to the inherited Post.
 */
#include "game/sim/VehicleMessageSender.h"

#include "engine/render/Vec2f.h"
#include "game/sim/Message.h"
#include "game/sim/orders/OrderWriter.h"
#include "game/sim/orders/VehicleOrders.h"

using namespace VehicleOrders;

VehicleMessageSender::VehicleMessageSender(int family) : MessageSender(family, Message::KIND_VEHICLE) {}

void VehicleMessageSender::SendDriveKey(int target, uint8_t key)
{
    Post(target, OrderWriter(Table(), DRIVE_KEY).Byte(key).Take(), true);
}

void VehicleMessageSender::SendAllLeave(int target, uint8_t flag)
{
    Post(target, OrderWriter(Table(), ALL_LEAVE).Byte(flag).Take(), false);
}

void VehicleMessageSender::SendSeatLeave(int target, uint8_t seat)
{
    Post(target, OrderWriter(Table(), SEAT_LEAVE).Byte(seat).Take(), false);
}

void VehicleMessageSender::SendFireAt(int target, const VX::Vec2f& point)
{
    // The point travels as two floats, x before y. The final true marks the order urgent; the two
    // leave orders pass false.
    Post(target, OrderWriter(Table(), FIRE_AT).Float(point.x).Float(point.y).Take(), true);
}
