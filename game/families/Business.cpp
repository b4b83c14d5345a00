#include "game/families/Business.h"

#include "game/families/Building.h"

namespace
{
VX::Vec2f DoorOrCorner(const Business& business)
{
    VX::Vec2f door;
    int heading = 0;
    if (business.GetEntrance(door, heading))
        return door;
    return business.GetBuilding()->LocalToWorld(VX::Vec2f(0.0f, 0.0f));
}

Business* FindNearest(const VX::Vec2f& position, EBusinessKind kind, bool onlyUnowned, bool onlyOpenDoor)
{
    Business* nearest = nullptr;
    float nearestDistance = 0.0f;
    // Building order, so every machine picks the same business.
    for (Building* building : gBuildings)
    {
        Business* business = building != nullptr ? building->GetBusiness() : nullptr;
        if (business == nullptr || building->GetBusinessKind() != kind)
            continue;
        if (onlyUnowned && building->GetOwner() != nullptr)
            continue;
        if (onlyOpenDoor && business->IsDoorClosed())
            continue;
        float distance = DoorOrCorner(*business).DistSquared(position);
        if (nearest == nullptr || distance < nearestDistance)
        {
            nearest = business;
            nearestDistance = distance;
        }
    }
    return nearest;
}
} // namespace

Business::Business(Building* building, EBusinessType type)
    : mBuilding(building), mType(type), mGangSize(0), mHoodlumTimer(0), mCollector(nullptr)
{
}

Business::~Business() = default;

bool Business::GetEntrance(VX::Vec2f&, int&) const
{
    return false;
}

VX::Vec2f Business::GetLocalPoint() const
{
    return VX::Vec2f(0.0f, 0.0f);
}

VX::Vec2f Business::GetRecruitPoint(bool) const
{
    return mBuilding->LocalToWorld(GetLocalPoint());
}

bool Business::AssignCollector(Character* collector)
{
    if (mCollector != nullptr)
        return false;
    mCollector = collector;
    return true;
}

bool Business::ReserveWorkPlace(Character*, VX::Vec2f&, int&, Character*)
{
    return false;
}

Business* FindNearestSafehouse(const VX::Vec2f& position, bool onlyUnowned)
{
    return FindNearest(position, EBusinessKind::SAFEHOUSE, onlyUnowned, false);
}

Business* FindNearestResidentialBusiness(const VX::Vec2f& position, bool onlyUnowned, bool onlyOpenDoor)
{
    return FindNearest(position, EBusinessKind::RESIDENTIAL, onlyUnowned, onlyOpenDoor);
}
