#pragma once

class OrderTable;

// The orders for families (message kind 4); a family only orders itself.
namespace FamilyOrders
{
enum EOpcode
{
    ENGAGEMENT = 19,
    NO_EFFECT = 33,
    CHEAT = 34,
    PROMOTE = 35,
    PROSPECT_JOINS = 36,
    PROSPECT_JOINS_AND_MOVES = 37,
    MISSION_ANSWER = 38,
    ANSWER_CHIEF_OF_POLICE = 39,
    SET_AMMO_POOL = 40,
    TELEPHONE_ANSWER = 41,
    INFO_CALL_CLOSED = 42,
    SET_AUTO_ATTACK = 43,
    FAVOR_ANSWER = 44,
    CAPO_ABILITY = 46,
    NO_EFFECT_2 = 47,
    AI_ORDER = 48,
    SET_CONTRACT = 49,
};

// The telephone view's answer that only says the telephone was picked up.
const int kTelephonePickedUp = 0xC0FFEE;

// The layout of the form whose opcode is given: a, b.
const char* const kOrderLayout = "ii";

const OrderTable& Table();
} // namespace FamilyOrders
