/*
 * Sets up a lawyer, whose dealing specials load under the same type.
 */
#include "game/units/family/Lawyer.h"

Lawyer::Lawyer() : TradeDealer<FamilySoldier>(LAWYER)
{
    Type = LAWYER;
    InitType();
    ReadDealingSpecials(LAWYER);
}

Lawyer::~Lawyer() = default;
