#pragma once

#include "game/core/TypeNames.h"
#include "game/objects/Vehicle.h"

class Family;

// The one concrete vehicle class: it has an owner family and takes the
// drive, leave and fire orders of its owner.
class DrivableVehicle : public Vehicle
{
public:
    DrivableVehicle(EVehicleType type, int id);

    int GetKind() const override { return KIND_DRIVABLE; }
    EVehicleType GetType() const { return mType; }
    Family* GetFamily() const { return mFamily; }
    void SetFamily(Family* family) { mFamily = family; }

private:
    EVehicleType mType;
    Family* mFamily;
};
