/*
 * Marks an exploration squad for retraction once its last unit is gone, and admits only known
 * characters that run faster than kMinRunSpeed.
 */
#include "game/players/AIExplorationSquad.h"

#include "game/characters/Character.h"
#include "game/characters/CharacterProperties.h"

void AIExplorationSquad::OnUnitsChanged()
{
    if (mUnits.empty())
        mRetract = true;
}

bool AIExplorationSquad::AcceptsUnit(const AIUnitRecord& record)
{
    const Character* character = Character::FromID(record.mCharacterId);
    return character != nullptr && character->GetProperties()->mRunSpeed > kMinRunSpeed;
}
