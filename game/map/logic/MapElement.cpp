#include "game/map/logic/MapElement.h"

#include "game/families/Family.h"

MapElement::MapElement()
    : mTile(nullptr), mCost(0), mAccessMask(0), mFloorPlan(nullptr), mBuilding(nullptr), mCostPatch(nullptr),
      mViewers{0, 0, 0, 0, 0, 0, 0, 0}, mExplored{false, false, false, false, false, false, false, false}
{
}

// Arrivals and departures are told to every family that watches the cell, so
// its lists of visible characters and known vehicles follow the units.
void MapElement::AddCharacter(Character* character)
{
    mCharacters.push_back(character);
    for (int slot = 0; slot < kNumSlots; ++slot)
    {
        if (mViewers[slot] != 0)
            gFamilies[slot].AddVisibleCharacter(character);
    }
}

void MapElement::RemoveCharacter(Character* character)
{
    mCharacters.remove(character);
    for (int slot = 0; slot < kNumSlots; ++slot)
    {
        if (mViewers[slot] != 0)
            gFamilies[slot].RemoveVisibleCharacter(character);
    }
}

void MapElement::AddVehicle(Vehicle* vehicle)
{
    mVehicles.push_back(vehicle);
    for (int slot = 0; slot < kNumSlots; ++slot)
    {
        if (mViewers[slot] != 0)
            gFamilies[slot].AddVehicle(vehicle);
    }
}

void MapElement::RemoveVehicle(Vehicle* vehicle)
{
    mVehicles.remove(vehicle);
    for (int slot = 0; slot < kNumSlots; ++slot)
    {
        if (mViewers[slot] != 0)
            gFamilies[slot].RemoveVehicle(vehicle);
    }
}
