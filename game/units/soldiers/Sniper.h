#pragma once

#include "game/units/Soldier.h"

// The sniper: sits down to shoot from a fortified place, and aims into the
// building a fortified target shoots from.
class Sniper : public Soldier
{
public:
    Sniper();

    void Think() override;
    Building* GetFortifiedBuilding(Character* target) override;
};
