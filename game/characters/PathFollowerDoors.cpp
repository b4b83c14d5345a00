// Whether a step crosses a closed door, which the building's business keeps.
#include "game/characters/PathFollower.h"

#include "game/characters/Character.h"
#include "game/map/logic/BuildingAccess.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"

bool PathFollower::CrossesClosedDoor(const VX::Vec2f& from, const VX::Vec2f& to, float lookAhead) const
{
    // A closed door holds the line between its inside and outside.
    Building* building = mOwner->mCurrentElement != nullptr ? mOwner->mCurrentElement->mBuilding : nullptr;
    if (building == nullptr && gMap != nullptr)
    {
        const MapElement* ahead = gMap->GetElement(to);
        building = ahead != nullptr ? ahead->mBuilding : nullptr;
    }
    const BuildingAccess& buildings = BuildingAccess::Get();
    if (building == nullptr || !buildings.IsBusinessDoorClosed(building))
        return false;
    const VX::Vec2f far(from.x + lookAhead * (to.x - from.x), from.y + lookAhead * (to.y - from.y));
    const bool outside = buildings.IsPointOutside(building, from);
    return outside != buildings.IsPointOutside(building, to) || outside != buildings.IsPointOutside(building, far);
}
