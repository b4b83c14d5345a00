#pragma once

#include "game/characters/CommandBase.h"
#include "game/units/Soldier.h"

class Impersonate;

// The infiltrator: takes the place of an enemy gunman or henchman through his
// disguise ability.
class Infiltrator : public Soldier
{
public:
    // The block is taken so that the later blocks keep their values; the
    // infiltrator's orders are his disguise's.
    static constexpr int kCommandBase = CommandBase::Get(CommandBase::INFILTRATOR);

    Infiltrator();

    // A restored infiltrator takes back the body of this type and family.
    void SetImpersonation(int type, int familyIndex);
    Impersonate* GetImpersonate() const { return mImpersonate; }
    // The body he wears, -1 while he goes as himself.
    int GetDisguiseID() const override;

private:
    // Attached to the unit, which owns it.
    Impersonate* mImpersonate;
};
