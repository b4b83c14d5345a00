/*
 * Builds the script manager's table of one order on the first call and returns that same object on
 * later calls.
 */
#include "game/core/orders/ScriptOrders.h"

#include "game/core/Message.h"
#include "game/core/orders/OrderTable.h"

const OrderTable& ScriptOrders::Table()
{
    static const OrderTable table("script manager", Message::KIND_SCRIPT, false,
                                  {
                                      {START_DETERMINISTIC_SCRIPT, "StartDeterministicScript", "tT"},
                                  });
    return table;
}
