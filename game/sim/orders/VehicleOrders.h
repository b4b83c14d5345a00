#pragma once

class OrderTable;

// The orders for vehicles (message kind 1).
namespace VehicleOrders
{
enum EOpcode
{
    DRIVE_KEY = 50,
    ALL_LEAVE = 51,
    SEAT_LEAVE = 52,
    FIRE_AT = 53,
};

const OrderTable& Table();
} // namespace VehicleOrders
