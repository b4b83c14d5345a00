/*
 * Keeps the lists of units standing on a cell and tells FamilyAccess of each change for the slots
 * whose viewer count is not zero. The counts belong to AddViewer and RemoveViewer; a family whose
 * first viewer arrives later is handed the units already listed here, so no arrival has to be
 * remembered for it.
 */
#include "game/map/logic/MapElement.h"

#include <algorithm>

#include "game/core/FamilyAccess.h"

namespace
{
// The family that watches a cell through the slot.
Family* Watcher(int slot)
{
    return FamilyAccess::Get().GetFamily(slot);
}
} // namespace

// Arrivals and departures are told to every family that watches the cell, so
// its lists of visible characters and known vehicles follow the units.
void MapElement::AddCharacter(Character* character)
{
    mCharacters.push_back(character);
    for (int slot = 0; slot < kNumSlots; ++slot)
    {
        if (mViewers[slot] != 0)
            FamilyAccess::Get().AddVisibleCharacter(Watcher(slot), character);
    }
}

void MapElement::RemoveCharacter(Character* character)
{
    // Removes every entry of this pointer and keeps the others in order of arrival.
    mCharacters.erase(std::remove(mCharacters.begin(), mCharacters.end(), character), mCharacters.end());
    for (int slot = 0; slot < kNumSlots; ++slot)
    {
        if (mViewers[slot] != 0)
            FamilyAccess::Get().RemoveVisibleCharacter(Watcher(slot), character);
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
        // Counts of 2 here and 1 there give one Keep call instead of a removal and a new sighting;
        // 2 and 0 give a removal, 0 and 1 an addition.
        if (before && after)
            FamilyAccess::Get().KeepVisibleCharacter(Watcher(slot), character);
        else if (before)
            FamilyAccess::Get().RemoveVisibleCharacter(Watcher(slot), character);
        else if (after)
            FamilyAccess::Get().AddVisibleCharacter(Watcher(slot), character);
    }
}

void MapElement::AddVehicle(Vehicle* vehicle)
{
    mVehicles.push_back(vehicle);
    for (int slot = 0; slot < kNumSlots; ++slot)
    {
        if (mViewers[slot] != 0)
            FamilyAccess::Get().AddVehicle(Watcher(slot), vehicle);
    }
}
