#pragma once

#include "game/units/family/FamilySoldier.h"

// The family's seductress: she seduces the men of other families and the
// prospects her family has room for, and no man will raise a hand to her.
class Seductress : public FamilySoldier
{
public:
    static constexpr int kSeduceWeapon = 32;

    Seductress();
    ~Seductress() override;

    int GetCurrentWeapon(Character* target) override;
    bool CanBeAttackedBy(Character* attacker) override;

private:
    bool CannotSeduce(Character* target) const;
};
