#pragma once

#include "game/units/family/FamilyChild.h"

// The capo's boy who grows up into a family henchman.
class EnforcerChild : public FamilyChild
{
public:
    EnforcerChild() : FamilyChild(BOYENFORCER) {}
    ~EnforcerChild() override = default;

    ECharacterType GetAdultType() const override { return FAMILYHENCHMAN; }
};
