#pragma once

class OrderTable;

// The orders for buildings (message kind 2). Every one begins with a flag
// byte and the acting family's slot; from kFirstBusinessOrder on they belong
// to the building's business.
namespace BuildingOrders
{
enum EOpcode
{
    SELL = 1,
    SET_RALLY_POINT = 4,
    BLOCK_RECRUIT_TYPE = 8,
    UNBLOCK_RECRUIT_TYPE = 9,
    LOCK_DOOR = 111,
    ENABLE_LIQUOR = 112,
};

const int kFirstBusinessOrder = 110;

// What every building order begins with: flag, family slot.
const char* const kHeaderLayout = "bi";

const OrderTable& Table();
} // namespace BuildingOrders
