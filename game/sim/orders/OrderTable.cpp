/*
 * Keeps the orders of one kind of target and finds one by a linear scan over its opcodes.
 */
#include "game/sim/orders/OrderTable.h"

OrderTable::OrderTable(const char* kindName, int kind, bool opcodeWord, std::initializer_list<OrderEntry> orders)
    : mKindName(kindName), mKind(kind), mOpcodeWord(opcodeWord), mOrders(orders)
{
}

const OrderEntry* OrderTable::Find(int opcode) const
{
    for (const OrderEntry& entry : mOrders)
    {
        if (entry.opcode == opcode)
            return &entry;
    }
    // The pointers handed out point into mOrders, so they hold only as long as the table lives.
    return nullptr;
}
