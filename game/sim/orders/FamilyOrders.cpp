#include "game/sim/orders/FamilyOrders.h"

#include "game/sim/Message.h"
#include "game/sim/orders/OrderTable.h"

const OrderTable& FamilyOrders::Table()
{
    static const OrderTable table("family", Message::KIND_FAMILY, true,
                                  {
                                      // Answer (0 pays), the beauty's character id.
                                      {ENGAGEMENT, "Engagement", "ii"},
                                      {NO_EFFECT, "None", ""},
                                      // The cheat's argument is left off when it is -1.
                                      {CHEAT, "Cheat", "i|i"},
                                      {PROMOTE, "Promote", "i"},
                                      {PROSPECT_JOINS, "ProspectJoins", "i"},
                                      // The prospect, and where the new unit walks.
                                      {PROSPECT_JOINS_AND_MOVES, "ProspectJoinsAndMoves", "iff"},
                                      // The dialogs' answers carry a second word nobody reads.
                                      {MISSION_ANSWER, "MissionAnswer", "i|i"},
                                      // Answer (0 pays), the chief's character id.
                                      {ANSWER_CHIEF_OF_POLICE, "AnswerChiefOfPolice", "ii"},
                                      {SET_AMMO_POOL, "SetAmmoPool", "i"},
                                      // Answer, the offer's key.
                                      {TELEPHONE_ANSWER, "TelephoneAnswer", "ii"},
                                      {INFO_CALL_CLOSED, "InfoCallClosed", "i|i"},
                                      {SET_AUTO_ATTACK, "SetAutoAttack", "i"},
                                      // The button pressed on a prospect's request.
                                      {FAVOR_ANSWER, "FavorAnswer", "i|i"},
                                      {CAPO_ABILITY, "CapoAbility", ""},
                                      {NO_EFFECT_2, "None2", ""},
                                      {AI_ORDER, "AIOrder", "iiiiiif"},
                                      // Character, sum, delay, unit count.
                                      {SET_CONTRACT, "SetContract", "iiii"},
                                  });
    return table;
}
