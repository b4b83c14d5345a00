#pragma once

#include "game/units/family/FamilyChild.h"

// The capo's boy who grows up into a lawyer.
class LawyerChild : public FamilyChild
{
public:
    LawyerChild() : FamilyChild(BOYLAWYER) {}
    ~LawyerChild() override = default;

    ECharacterType GetAdultType() const override { return LAWYER; }
};
