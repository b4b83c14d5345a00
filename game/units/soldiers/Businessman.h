#pragma once

#include "game/characters/CommandBase.h"
#include "game/units/Soldier.h"
#include "game/units/soldiers/TradeDealer.h"

// The family's hired man of trade: the bribes and boosts of a trade dealer
// over a plain soldier.
class Businessman : public TradeDealer<Soldier>
{
public:
    // His orders are the lawyer's.
    static constexpr int kCommandBase = CommandBase::Get(CommandBase::LAWYER);

    Businessman();
    ~Businessman() override;
};
