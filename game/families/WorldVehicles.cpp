// The world's members that bring a car into play: a free slot of the city's
// car table, or a new one, on the given spot or the free road spot nearest a
// point. The scripts and the traffic call them.

#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/objects/DrivableVehicle.h"
#include "game/objects/VehiclePlacement.h"

namespace
{
const int kSpotDelay = 20000;
} // namespace

Vehicle* World::ActivateVehicle(EVehicleType type, float direction, const VX::Vec2f& position)
{
    if (gMap == nullptr || gMap->GetElement(position) == nullptr)
        return nullptr;
    Vehicle* vehicle = nullptr;
    for (size_t slot = 0; slot < gVehicles.size(); ++slot)
    {
        if (gVehicles[slot] == nullptr && VehicleSpotAvailable(static_cast<int>(slot)))
        {
            vehicle = new DrivableVehicle(type, static_cast<int>(slot));
            Family::ResetVehicleMark(static_cast<int>(slot));
            gVehicles[slot] = vehicle;
            break;
        }
    }
    if (vehicle == nullptr)
    {
        vehicle = new DrivableVehicle(type, static_cast<int>(gVehicles.size()));
        Family::ResetVehicleMark(static_cast<int>(gVehicles.size()));
        gVehicles.push_back(vehicle);
        mSpotTimes.push_back(-1);
    }
    vehicle->Activate();
    vehicle->SetHeading(direction);
    vehicle->SetPosition(position);
    return vehicle;
}

Vehicle* World::ActivateVehicle(EVehicleType type, const VX::Vec2f& near, bool flag)
{
    VX::Vec2f spot;
    float direction = 0.0f;
    if (!FindFreeVehicleSpot(near, spot, direction, flag))
        return nullptr;
    return ActivateVehicle(type, direction, spot);
}

bool World::VehicleSpotAvailable(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(mSpotTimes.size()))
        return false;
    int32_t time = mSpotTimes[static_cast<size_t>(slot)];
    return time != -1 && gGameTime.GetTime() - time > kSpotDelay;
}
