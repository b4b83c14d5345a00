#pragma once

class OrderTable;

// The orders for families (message kind 4); a family only orders itself.
namespace FamilyOrders
{
enum EOpcode
{
    CHEAT = 34,
    ANSWER_CHIEF_OF_POLICE = 39,
    SET_AMMO_POOL = 40,
    SET_AUTO_ATTACK = 43,
    FAVOR_ANSWER = 44,
    AI_ORDER = 48,
    SET_CONTRACT = 49,
};

// The layout of the form whose opcode is given: a, b.
const char* const kOrderLayout = "ii";

const OrderTable& Table();
} // namespace FamilyOrders
