/*
 * Builds the orders for buildings as a flag byte, the sender's family and then any further
 * arguments, and hands them on. The Send methods give the finished command to Post, ExecuteOrder
 * gives it to ExecuteNow. Orders without arguments of their own share MakeOrder.
 */
#include "game/sim/BuildingMessageSender.h"

#include "game/sim/Message.h"
#include "game/sim/orders/BuildingOrders.h"
#include "game/sim/orders/OrderWriter.h"

using namespace BuildingOrders;

BuildingMessageSender::BuildingMessageSender(int family) : MessageSender(family, Message::KIND_BUILDING) {}

Command* BuildingMessageSender::MakeOrder(int opcode, uint8_t flag)
{
    return OrderWriter(opcode, kHeaderLayout).Byte(flag).Int(mFamily).Take();
}

void BuildingMessageSender::SendListOrder(int target, int value, bool second, uint8_t flag)
{
    OrderWriter order(Table(), second ? UNBLOCK_RECRUIT_TYPE : BLOCK_RECRUIT_TYPE);
    Post(target, order.Byte(flag).Int(mFamily).Int(value).Take(), false);
}

void BuildingMessageSender::SendOrderWithFlag(int target, int opcode, uint8_t flag)
{
    Post(target, MakeOrder(opcode, flag), false);
}

void BuildingMessageSender::SendOrder(int target, int opcode)
{
    Post(target, MakeOrder(opcode, 0), false);
}

void BuildingMessageSender::SendRallyPoint(int target, float x, float y, bool back)
{
    // The layout string spells the chain after it, b for the byte, i for the int and f for each
    // float, so the two change together.
    Post(target, OrderWriter(SET_RALLY_POINT, "biff").Byte(back ? 1 : 0).Int(mFamily).Float(x).Float(y).Take(), false);
}

void BuildingMessageSender::ExecuteOrder(int target, int opcode)
{
    ExecuteNow(target, MakeOrder(opcode, 0));
}
