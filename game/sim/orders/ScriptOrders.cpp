/*
 * Holds the script manager's single order in a table that is built on the first call.
 */
#include "game/sim/orders/ScriptOrders.h"

#include "game/sim/Message.h"
#include "game/sim/orders/OrderTable.h"

const OrderTable& ScriptOrders::Table()
{
    // The false says there is no opcode word; a reader then looks up kNoOpcode, which is this
    // entry's opcode.
    static const OrderTable table("script manager", Message::KIND_SCRIPT, false,
                                  {
                                      {START_DETERMINISTIC_SCRIPT, "StartDeterministicScript", "tT"},
                                  });
    return table;
}
