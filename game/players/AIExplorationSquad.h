#pragma once

#include <map>

#include "game/players/AIUnitHolder.h"

// A few fast units that a computer family sends to look around the city.
class AIExplorationSquad : public AIUnitHolder
{
public:
    // Only fast units explore.
    static const int kMinRunSpeed = 400;

    // A squad that lost every unit is retracted at the next exploration run.
    void OnUnitsChanged() override;
    bool AcceptsUnit(const AIUnitRecord& record) override;

    // The hit points of each unit when last looked at, by character id.
    std::map<int, int> mHitPoints;
    bool mRetract = false;
    float mPriority = 0.0f;
};
