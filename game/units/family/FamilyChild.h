#pragma once

#include "game/units/family/BloodFamily.h"

// A child of the capo. It wanders near its mother, or the capo when she is
// gone or hidden, and after its childhood in the family's own safehouse it
// is replaced by the adult unit it grows into.
class FamilyChild : public BloodFamily
{
public:
    // How long a childhood lasts, in ms of game time.
    static constexpr int kChildhood = 100000;

    explicit FamilyChild(ECharacterType type);
    ~FamilyChild() override;

    void Think() override;
    void PostUpdate() override;
    void OnDeath() override;

    virtual ECharacterType GetAdultType() const { return FAMILYHENCHMAN; }
    int GetBirthTime() const { return miBirthTime; }

private:
    // False while the child must wait for its safehouse.
    bool MayGrowUp() const;
    void GrowUp();

    int miBirthTime;
};
