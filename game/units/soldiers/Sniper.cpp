#include "game/units/soldiers/Sniper.h"

Sniper::Sniper() : Soldier(SNIPER)
{
    Type = SNIPER;
    InitType();
}

void Sniper::Think()
{
    if (mFortified && !mSitting)
    {
        mSitting = true;
        UpdateAnimState(true);
    }
    Soldier::Think();
}

Building* Sniper::GetFortifiedBuilding(Character* target)
{
    // A sniper in the open shooting at a fortified target shoots into its
    // building, as the target shoots out of it.
    if (target != nullptr && !mFortified && target->IsFortified())
    {
        Building* building = target->GetFortifiedBuilding(this);
        if (building != nullptr)
            return building;
    }
    return Soldier::GetFortifiedBuilding(target);
}
