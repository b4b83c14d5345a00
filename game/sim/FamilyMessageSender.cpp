/*
 * Builds each family order by writing its arguments into an OrderWriter and handing the resulting
 * command to the base class. The target passed along is mFamily, which the base class also stamps
 * on the message as the issuer. The Send methods queue through Post, never as urgent, while their
 * Execute twins write the same arguments in the same order and run them through ExecuteNow.
 */
#include "game/sim/FamilyMessageSender.h"

#include "game/sim/Message.h"
#include "game/sim/orders/FamilyOrders.h"
#include "game/sim/orders/OrderWriter.h"

using namespace FamilyOrders;

FamilyMessageSender::FamilyMessageSender(int family) : MessageSender(family, Message::KIND_FAMILY) {}

void FamilyMessageSender::SendCheat(int code, int argument)
{
    if (mFamily == -1)
        return;
    OrderWriter order(Table(), CHEAT);
    order.Int(code);
    // -1 shortens the order instead of being sent: SendCheat(7, -1) writes only 7, while
    // SendCheat(7, 0) writes 7 and then 0.
    if (argument != -1)
        order.Int(argument);
    Post(mFamily, order.Take(), false);
}

void FamilyMessageSender::SendOrder(int opcode, int a, int b)
{
    // Here the caller picks the opcode, and kOrderLayout stands in for the Table() the other
    // orders use.
    Post(mFamily, OrderWriter(opcode, kOrderLayout).Int(a).Int(b).Take(), false);
}

void FamilyMessageSender::SendSetAmmoPool(int pool)
{
    Post(mFamily, OrderWriter(Table(), SET_AMMO_POOL).Int(pool).Take(), false);
}

void FamilyMessageSender::ExecuteSetAmmoPool(int pool)
{
    ExecuteNow(mFamily, OrderWriter(Table(), SET_AMMO_POOL).Int(pool).Take());
}

void FamilyMessageSender::SendSetAutoAttack(int value)
{
    Post(mFamily, OrderWriter(Table(), SET_AUTO_ATTACK).Int(value).Take(), false);
}

void FamilyMessageSender::ExecuteSetAutoAttack(int value)
{
    ExecuteNow(mFamily, OrderWriter(Table(), SET_AUTO_ATTACK).Int(value).Take());
}

void FamilyMessageSender::SendAIOrder(int a1, int a2, int a3, int a4, int a5, int a6, float f)
{
    OrderWriter order(Table(), AI_ORDER);
    for (int value : {a1, a2, a3, a4, a5, a6})
        order.Int(value);
    Post(mFamily, order.Float(f).Take(), false);
}

void FamilyMessageSender::SendSetContract(int character, int sum, int time, int kind)
{
    Post(mFamily, OrderWriter(Table(), SET_CONTRACT).Int(character).Int(sum).Int(time).Int(kind).Take(), false);
}

void FamilyMessageSender::ExecuteSetContract(int character, int sum, int time, int kind)
{
    ExecuteNow(mFamily, OrderWriter(Table(), SET_CONTRACT).Int(character).Int(sum).Int(time).Int(kind).Take());
}
