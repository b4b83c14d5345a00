#include "game/map/logic/MapElement.h"

#include <algorithm>

#include "game/families/Family.h"
#include "game/objects/Vehicle.h"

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
    mCharacters.erase(std::remove(mCharacters.begin(), mCharacters.end(), character), mCharacters.end());
    for (int slot = 0; slot < kNumSlots; ++slot)
    {
        if (mViewers[slot] != 0)
            gFamilies[slot].RemoveVisibleCharacter(character);
    }
}

void MapElement::MoveCharacter(Character* character, MapElement& to)
{
    mCharacters.erase(std::remove(mCharacters.begin(), mCharacters.end(), character), mCharacters.end());
    to.mCharacters.push_back(character);
    for (int slot = 0; slot < kNumSlots; ++slot)
    {
        const bool before = mViewers[slot] != 0;
        const bool after = to.mViewers[slot] != 0;
        if (before && after)
            gFamilies[slot].KeepVisibleCharacter(character);
        else if (before)
            gFamilies[slot].RemoveVisibleCharacter(character);
        else if (after)
            gFamilies[slot].AddVisibleCharacter(character);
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

// A car spans several cells and the family keeps one entry for it: leaving
// one watched cell while it still stands on another the family watches
// must not make the family forget it, or a family's own car vanishes from
// its screen as it drives from cell to cell.
static bool StillSeenElsewhere(const Vehicle* vehicle, const MapElement* leaving, int slot)
{
    for (const auto& covered : vehicle->GetCoveredElements())
    {
        const MapElement* element = covered.second;
        if (element != leaving && element != nullptr && element->IsVisibleTo(slot) &&
            std::find(element->mVehicles.begin(), element->mVehicles.end(), vehicle) != element->mVehicles.end())
            return true;
    }
    return false;
}

void MapElement::RemoveVehicle(Vehicle* vehicle)
{
    mVehicles.remove(vehicle);
    for (int slot = 0; slot < kNumSlots; ++slot)
    {
        if (mViewers[slot] != 0 && (vehicle == nullptr || !StillSeenElsewhere(vehicle, this, slot)))
            gFamilies[slot].RemoveVehicle(vehicle);
    }
}
