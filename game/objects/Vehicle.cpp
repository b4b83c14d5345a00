#include "game/objects/Vehicle.h"

#include "game/map/helpers/TilePicker.h"

std::vector<Vehicle*> gVehicles;

Vehicle::Vehicle(int id) : mID(id), mFinished(false), mDirection(0.0f) {}

Vehicle::~Vehicle()
{
    TilePicker::ForgetVehicle(this);
}

bool Vehicle::DispatchCommand(Command&)
{
    return false;
}

void Vehicle::InitPhysics()
{
    // A vehicle has no physics: a new vehicle stands still.
}

void Vehicle::UpdateAll()
{
    // Without vehicle physics nothing moves a vehicle.
}

bool FindFreeVehicleSpot(const VX::Vec2f&, VX::Vec2f&, float&, bool)
{
    // The search reads no road cells, so it finds no spot where a vehicle
    // could stand.
    return false;
}
