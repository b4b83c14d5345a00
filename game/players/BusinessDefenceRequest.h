#pragma once

#include "game/players/AIUnitHolder.h"

// The guards a computer family keeps at one of its businesses.
class BusinessDefenceRequest : public AIUnitHolder
{
public:
    // Index in the World's building table.
    int mBuilding = -1;
    // Importance times the manager's business scale.
    float mPriority = 0.0f;
    // Game ms of the last patrol.
    int mPatrolTime = -100000;
};
