#pragma once

#include "game/units/family/FamilyChild.h"

// The capo's girl who grows up into a seductress.
class SeductressChild : public FamilyChild
{
public:
    SeductressChild() : FamilyChild(GIRLSEDUCTRESS) {}
    ~SeductressChild() override = default;

    ECharacterType GetAdultType() const override { return SEDUCTRESS; }
};
