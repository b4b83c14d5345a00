/*
 * Stamps a unit record as still in use and adds up a holder's strength, with unarmed units
 * counting 0.
 */
#include "game/players/AIUnitHolder.h"

#include "game/sim/GameTime.h"
#include "game/players/AIUnitManager.h"

void AIUnitRecord::Refresh(float priority)
{
    mPriority = priority;
    mTime = gGameTime.GetTime();
}

float AIUnitHolder::GetStrength() const
{
    float strength = 0.0f;
    for (const AIUnitRecord* record : mUnits)
        strength += AIUnitManager::GetUnitStrength(*record);
    return strength;
}
