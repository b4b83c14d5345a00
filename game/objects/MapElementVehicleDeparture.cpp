// A car leaving a cell asks the car which other cells it still stands on, so
// its departure is defined beside the cars.
#include "game/map/logic/MapElement.h"

#include <algorithm>

#include "game/core/FamilyAccess.h"
#include "game/objects/Vehicle.h"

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
            FamilyAccess::Get().RemoveVehicle(FamilyAccess::Get().GetFamily(slot), vehicle);
    }
}
