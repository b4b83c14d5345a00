#pragma once

class OrderTable;

// The orders for characters (message kind 0). Several senders are given their
// opcode by the caller (an ability's, the direct control's); their forms'
// layouts stand here beside the table.
namespace CharacterOrders
{
enum EOpcode
{
    MOVE_TO = 0,
    CHARACTER_CLICK = 1,
    IN_OFFICE = 7,
    FLOAT_ORDER = 14,
    EXECUTE_COMMAND = 16,
    HEAL = 20,
    RELOAD = 21,
    ENTER_STEALTH = 23,
    SIT_DOWN = 24,
    STAND_UP = 25,
    BUY_WEAPON = 27,
    USE_PRIMARY_WEAPON = 28,
    USE_SECONDARY_WEAPON = 29,
    TOGGLE_AUTO_ATTACK = 30,
    BUY_RAID = 45,
    TALK = 54,
};

// The take-over order is the fifth of the take-over function's opcodes.
const int kTakeOverOffset = 5;

// Layouts of the forms whose opcode is given.
const char* const kPositionLayout = "iff";  // value, x, y
const char* const kOrderLayout = "ii";      // b, a
const char* const kOrderExLayout = "iii";   // b, a, c
const char* const kOwnIdLayout = "ii";      // value, the target's own id
const char* const kDialogLayout = "iii";    // 0, a, b
const char* const kTakeOverLayout = "iii";  // 0, building, 2 or 1

const OrderTable& Table();
} // namespace CharacterOrders
