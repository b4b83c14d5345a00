#include "game/map/logic/MapElement.h"

MapElement::MapElement()
    : mTile(nullptr), mCost(0), mAccessMask(0), mFloorPlan(nullptr), mBuilding(nullptr), mCostPatch(nullptr),
      mViewers{0, 0, 0, 0, 0, 0, 0, 0}, mExplored{false, false, false, false, false, false, false, false}
{
}

// The families' sets of visible characters and vehicles come with the family
// records; until they exist, watching families are not told, and only the cell's
// own lists change.
void MapElement::AddCharacter(Character* character)
{
    mCharacters.push_back(character);
}

void MapElement::RemoveCharacter(Character* character)
{
    mCharacters.remove(character);
}

void MapElement::AddVehicle(Vehicle* vehicle)
{
    mVehicles.push_back(vehicle);
}

void MapElement::RemoveVehicle(Vehicle* vehicle)
{
    mVehicles.remove(vehicle);
}
