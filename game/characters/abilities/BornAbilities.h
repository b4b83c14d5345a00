#pragma once

#include "game/units/BornAbilityAccess.h"

// The abilities a priest and a collector are made with.
class BornAbilities : public BornAbilityAccess
{
public:
    void AttachPriestAbilities(Character& priest) const override;
    void AttachCollecterAbilities(Character& collecter) const override;

    static const BornAbilities& Abilities();
};
