/*
 * Reads the dealing specials last, once InitType has run for the type.
 */
#include "game/units/soldiers/Businessman.h"

Businessman::Businessman() : TradeDealer<Soldier>(BUSINESSMAN)
{
    Type = BUSINESSMAN;
    InitType();
    ReadDealingSpecials(BUSINESSMAN);
}

Businessman::~Businessman() = default;
