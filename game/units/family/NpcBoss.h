#pragma once

#include "game/units/family/FamilySoldier.h"

// The boss a computer runs above a family's capo. His death while he is not
// the capo ends his rule over the family, and every other player hears of it.
class NpcBoss : public FamilySoldier
{
public:
    explicit NpcBoss(int visualType);
    ~NpcBoss() override;

    void OnDeath() override;
};
