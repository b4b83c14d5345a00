#pragma once

#include "game/players/AIUnitHolder.h"

// The guards a computer family keeps around one of its characters.
class CharacterDefenceRequest : public AIUnitHolder
{
public:
    int mCharacter = -1;
    // Importance times the manager's character scale.
    float mPriority = 0.0f;
    // The guards follow the character on the move.
    bool mEscort = false;
};
