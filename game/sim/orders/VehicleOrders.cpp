/*
 * Holds the vehicle orders in a table that is built on the first call and shared by later ones.
 * Three orders carry one byte, FIRE_AT two floats.
 */
#include "game/sim/orders/VehicleOrders.h"

#include "game/sim/Message.h"
#include "game/sim/orders/OrderTable.h"

const OrderTable& VehicleOrders::Table()
{
    static const OrderTable table("vehicle", Message::KIND_VEHICLE, true,
                                  {
                                      {DRIVE_KEY, "DriveKey", "b"},
                                      {ALL_LEAVE, "AllLeave", "b"},
                                      {SEAT_LEAVE, "SeatLeave", "b"},
                                      {FIRE_AT, "FireAt", "ff"},
                                  });
    return table;
}
