#pragma once

#include "game/sim/orders/OrderTable.h"

// The orders for the script manager (message kind 5). Their payload has no
// opcode word: the one order starts a deterministic script by its name with
// its arguments.
namespace ScriptOrders
{
enum EOpcode
{
    START_DETERMINISTIC_SCRIPT = OrderTable::kNoOpcode,
};

const OrderTable& Table();
} // namespace ScriptOrders
