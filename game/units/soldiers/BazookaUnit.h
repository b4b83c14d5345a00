#pragma once

#include "game/units/Soldier.h"

// The bazooka unit: fires the bazooka, or its second weapon in the secondary
// attack, whatever it aims at.
class BazookaUnit : public Soldier
{
public:
    static constexpr int kPrimaryWeapon = 33;
    static constexpr int kSecondaryWeapon = 36;

    BazookaUnit();

    int GetCurrentWeapon(Character* target) override;
    bool HasSecondaryAttack() const override { return true; }
};
