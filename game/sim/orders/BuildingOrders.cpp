/*
 * Describes the building orders as one table, built on the first call and shared by every later
 * one, in which each row ties an opcode to a name and an argument layout.
 */
#include "game/sim/orders/BuildingOrders.h"

#include "game/sim/Message.h"
#include "game/sim/orders/OrderTable.h"

const OrderTable& BuildingOrders::Table()
{
    // The "bii" rows extend kHeaderLayout by one more "i".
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
