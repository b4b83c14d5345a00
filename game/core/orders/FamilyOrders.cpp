#include "game/core/orders/FamilyOrders.h"

#include "game/core/Message.h"
#include "game/core/orders/OrderTable.h"

const OrderTable& FamilyOrders::Table()
{
    static const OrderTable table("family", Message::KIND_FAMILY, true,
                                  {
                                      // The cheat's argument is left off when it is -1.
                                      {CHEAT, "Cheat", "i|i"},
                                      // Answer (0 pays), the chief's character id.
                                      {ANSWER_CHIEF_OF_POLICE, "AnswerChiefOfPolice", "ii"},
                                      {SET_AMMO_POOL, "SetAmmoPool", "i"},
                                      {SET_AUTO_ATTACK, "SetAutoAttack", "i"},
                                      // The button pressed on a prospect's request.
                                      {FAVOR_ANSWER, "FavorAnswer", "i"},
                                      {AI_ORDER, "AIOrder", "iiiiiif"},
                                      // Character, sum, time, kind.
                                      {SET_CONTRACT, "SetContract", "iiii"},
                                  });
    return table;
}
