/*
 * Holds the order specs of one message kind and finds one by opcode, first match winning.
 */
#include "game/core/orders/OrderTable.h"

OrderTable::OrderTable(const char* kindName, int kind, bool opcodeWord, std::initializer_list<OrderSpec> orders)
    : mKindName(kindName), mKind(kind), mOpcodeWord(opcodeWord), mOrders(orders)
{
}

const OrderSpec* OrderTable::Find(int opcode) const
{
    for (const OrderSpec& spec : mOrders)
    {
        if (spec.opcode == opcode)
            return &spec;
    }
    // An opcode outside this table gives null, so callers must check.
    return nullptr;
}
