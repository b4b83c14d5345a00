#pragma once

#include "game/characters/Commandable.h"
#include "game/core/TypeNames.h"
#include "game/objects/Vehicle.h"

class Family;

// The one concrete vehicle class: it has an owner family and takes the
// drive, leave and fire orders of its owner.
class DrivableVehicle : public Vehicle, public Commandable
{
public:
    DrivableVehicle(EVehicleType type, int id);

    // Orders reach a drivable vehicle as they reach any vehicle.
    bool DispatchCommand(Command& command) override { return Vehicle::DispatchCommand(command); }

    int GetKind() const override { return KIND_DRIVABLE; }
    EVehicleType GetType() const { return mType; }
    Family* GetFamily() const { return mFamily; }
    void SetFamily(Family* family) { mFamily = family; }

private:
    EVehicleType mType;
    Family* mFamily;
};
