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
    // Vehicle physics is not part of the game yet: a new vehicle stands still.
}

void Vehicle::UpdateAll()
{
    // Nothing moves a vehicle until the vehicle physics exists.
}

bool FindFreeVehicleSpot(const VX::Vec2f&, VX::Vec2f&, float&, bool)
{
    // The road cells come with the city map's vehicle graph; without it there
    // is no spot where a vehicle could stand.
    return false;
}
