/*
 * Ties each building order's code to its name and payload layout. The table is built on the first
 * call, and every caller gets the same one.
 */
#include "game/core/orders/BuildingOrders.h"

#include "game/core/Message.h"
#include "game/core/orders/OrderTable.h"

const OrderTable& BuildingOrders::Table()
{
    // The b and first i of "bii" are the flag byte and family that ExecuteBuildingOrder's check
    // reads after the opcode.
    static const OrderTable table("building", Message::KIND_BUILDING, true,
                                  {
                                      {SELL, "Sell", kHeaderLayout},
                                      {BLOCK_RECRUIT_TYPE, "BlockRecruitType", "bii"},
                                      {UNBLOCK_RECRUIT_TYPE, "UnblockRecruitType", "bii"},
                                      {LOCK_DOOR, "LockDoor", kHeaderLayout},
                                      {ENABLE_LIQUOR, "EnableLiquor", kHeaderLayout},
                                  });
    return table;
}
