#pragma once

#include "game/objects/Dynamic.h"

class Building;
class Family;

// The marker a mission shows over a building for one family. It draws and
// alerts nothing yet; it keeps what a mission sets on it, and the World
// deletes it at its next update once it is removed.
class BuildingMarker : public Dynamic
{
public:
    BuildingMarker(Building* building, Family* family) : mBuilding(building), mFamily(family) {}

    bool IsFinished() const override { return mRemoved; }

    // None while hidden: a hidden marker shows nothing and keeps its slot.
    Building* mBuilding;
    Family* mFamily;
    bool mRemoved = false;
};
