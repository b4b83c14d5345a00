/*
 * Describes the four orders a vehicle takes in one table, built on the first call and shared
 * afterwards.
 */
#include "game/core/orders/VehicleOrders.h"

#include "game/core/Message.h"
#include "game/core/orders/OrderTable.h"

const OrderTable& VehicleOrders::Table()
{
    // Unlike the script manager's table, this one passes true for the opcode word.
    static const OrderTable table("vehicle", Message::KIND_VEHICLE, true,
                                  {
                                      {DRIVE_KEY, "DriveKey", "b"},
                                      {ALL_LEAVE, "AllLeave", "b"},
                                      {SEAT_LEAVE, "SeatLeave", "b"},
                                      {FIRE_AT, "FireAt", "ff"},
                                  });
    return table;
}
