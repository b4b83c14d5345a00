// Where a walk meets a building's locked door.

#include "game/map/logic/PathFinder.h"

#include "game/map/logic/BuildingAccess.h"
#include "game/map/logic/Map.h"

namespace
{
// Doors belong to the businesses; a building without one has no door to close.
bool IsDoorClosed(const Building* building)
{
    return building != nullptr && BuildingAccess::Get().IsBusinessDoorClosed(building);
}
} // namespace

void PathFinder::DoorRedirect(const VX::Vec2f& from, VX::Vec2f& to) const
{
    if (gMap == nullptr)
        return;
    const MapElement* e1 = gMap->GetElement(from);
    const MapElement* e2 = gMap->GetElement(to);
    if (e1 == nullptr || e2 == nullptr)
        return;
    const BuildingAccess& buildings = BuildingAccess::Get();
    // A point counts as inside on the inner side of its building's door line.
    const bool inside1 = e1->mBuilding != nullptr && !buildings.IsOutsideDoor(e1->mBuilding, from);
    const bool inside2 = e2->mBuilding != nullptr && !buildings.IsOutsideDoor(e2->mBuilding, to);
    const bool same = e1->mBuilding == e2->mBuilding;
    VX::Vec2f a;
    VX::Vec2f b;
    if (inside1 && (!inside2 || !same) && IsDoorClosed(e1->mBuilding))
    {
        // From inside a locked building the walk ends at its door.
        buildings.GetDoorSegment(e1->mBuilding, a, b);
        to = a;
        return;
    }
    if (inside2 && (!inside1 || !same) && IsDoorClosed(e2->mBuilding))
    {
        // Up to the locked door of the building the walk was meant to enter.
        buildings.GetDoorSegment(e2->mBuilding, a, b);
        to = b;
    }
}
