/*
 * Describes the character orders as a single table that pairs each opcode with a printable name
 * and the layout of its arguments. The table is built on the first call, and later calls return a
 * reference to the same object.
 */
#include "game/sim/orders/CharacterOrders.h"

#include "game/sim/Message.h"
#include "game/sim/orders/OrderTable.h"

const OrderTable& CharacterOrders::Table()
{
    // Each row states its opcode because the numbers have gaps: 1 is followed by 7. Eight rows
    // take kOrderLayout, so changing that constant changes them all, while the rows that spell out
    // "ii" keep their own layout.
    static const OrderTable table("character", Message::KIND_CHARACTER, true,
                                  {
                                      {MOVE_TO, "MoveTo", "iff"},
                                      {CHARACTER_CLICK, "CharacterClick", "ii"},
                                      {IN_OFFICE, "InOffice", kOrderExLayout},
                                      {FLOAT_ORDER, "FloatOrder", "if"},
                                      {EXECUTE_COMMAND, "ExecuteCommand", "ii"},
                                      {HEAL, "Heal", kOrderLayout},
                                      {RELOAD, "Reload", kOrderLayout},
                                      {ENTER_STEALTH, "EnterStealth", kOrderLayout},
                                      {SIT_DOWN, "SitDown", kOrderLayout},
                                      {STAND_UP, "StandUp", kOrderLayout},
                                      {BUY_WEAPON, "BuyWeapon", "ii"},
                                      {USE_PRIMARY_WEAPON, "UsePrimaryWeapon", kOrderLayout},
                                      {USE_SECONDARY_WEAPON, "UseSecondaryWeapon", kOrderLayout},
                                      {TOGGLE_AUTO_ATTACK, "ToggleAutoAttack", kOrderLayout},
                                      // To the chief of police: mode, building, paying family.
                                      {BUY_RAID, "BuyRaid", "iii"},
                                      {TALK, "Talk", "ii"},
                                  });
    return table;
}
