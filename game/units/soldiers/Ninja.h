#pragma once

#include "game/units/Soldier.h"

// The ninja: in his secondary attack he fights with his own blade, stays
// hidden and never runs; outside it he cannot hide at all. The super ninja
// behaves alike with his own tuning.
class Ninja : public Soldier
{
public:
    static constexpr int kSecondaryWeapon = 39;

    Ninja();

    void Think() override;
    int GetCurrentWeapon(Character* target) override;
    bool HasSecondaryAttack() const override { return true; }
    int GetStealth() const override;

protected:
    // The pattern of a class of the ninja's behaviour, for the given type.
    explicit Ninja(ECharacterType type);
};
