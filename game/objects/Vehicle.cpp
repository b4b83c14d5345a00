#include "game/objects/Vehicle.h"

#include "game/map/helpers/TilePicker.h"
#include "game/players/LocalPlayer.h"

std::vector<Vehicle*> gVehicles;

Vehicle::Vehicle(int id) : mID(id), mFinished(false), mDirection(0.0f) {}

Vehicle::~Vehicle()
{
    TilePicker::ForgetVehicle(this);
    if (gHumanPlayer != nullptr)
        gHumanPlayer->RemoveFromControlGroups(mID, ControlGroup::VEHICLE);
}

bool Vehicle::DispatchCommand(Command&)
{
    return false;
}

int Vehicle::TakeDamage(int amount, bool)
{
    if (mDestructionState != 0)
        return 0;
    int damage = amount;
    if (mDamage + damage >= mDamageLimit)
    {
        damage = mDamageLimit - mDamage;
        mDestructionState = 1;
    }
    mDamage += damage;
    return damage;
}

int Vehicle::GetNumPassengers() const
{
    int count = 0;
    for (int seat : mSeats)
        count += seat != -1 ? 1 : 0;
    return count;
}

int Vehicle::NextSeat()
{
    if (mSeatCursor >= mSeats.size())
        return -2;
    return mSeats[mSeatCursor++];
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
