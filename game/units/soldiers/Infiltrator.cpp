/*
 * Builds an infiltrator around an Impersonate ability and passes the disguise calls on to it.
 */
#include "game/units/soldiers/Infiltrator.h"

#include "game/characters/abilities/Impersonate.h"

Infiltrator::Infiltrator() : Soldier(INFILTRATOR), mImpersonate(nullptr)
{
    Type = INFILTRATOR;
    InitType();
    mImpersonate = new Impersonate(this);
    AttachFunction(mImpersonate);
    mImpersonate->AddAllowedType(GUNMAN);
    mImpersonate->AddAllowedType(HENCHMAN);
}

void Infiltrator::SetImpersonation(int type, int familyIndex)
{
    mImpersonate->SetPendingIdentity(type, familyIndex);
}

int Infiltrator::GetDisguiseID() const
{
    // Until the constructor has created the ability, the answer is -1.
    return mImpersonate != nullptr ? mImpersonate->GetControlledID() : -1;
}
