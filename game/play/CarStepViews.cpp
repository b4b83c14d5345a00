/*
 * Has every car in the vehicle slots show its step, skipping empty slots.
 */
#include "game/play/CarStepViews.h"

#include "game/objects/Vehicle.h"
#include "game/objects/VehicleVisuals.h"

void ShowCarSteps()
{
    for (Vehicle* vehicle : gVehicles)
    {
        if (vehicle != nullptr)
            vehicle->GetVisuals().ShowStep();
    }
}
