#pragma once

#include "game/characters/CommandBase.h"
#include "game/units/family/FamilySoldier.h"
#include "game/units/soldiers/TradeDealer.h"

// The family's lawyer: a trade dealer of the household, who bribes and
// boosts as the businessman does, takes one more bribe order, and recruits
// prospects in any building.
class Lawyer : public TradeDealer<FamilySoldier>
{
public:
    static constexpr int kCommandBase = CommandBase::Get(CommandBase::LAWYER);
    static constexpr int ORDER_BRIBE_TOO = kCommandBase + 3;

    Lawyer();
    ~Lawyer() override;

protected:
    bool IsBribeOrder(int opcode) const override
    {
        return opcode == ORDER_BRIBE_TOO || TradeDealer<FamilySoldier>::IsBribeOrder(opcode);
    }
};
