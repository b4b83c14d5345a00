#pragma once

#include "engine/render/Vec2f.h"

class Mafioso;

// What vehicles need of the soldiers, the control groups and the minimap,
// answered in one place with the least that holds for what there is: soldiers
// keep no vehicle state of their own, and the local player keeps no control
// groups.
class VehicleSeams
{
public:
    // The soldier stands at the point again.
    static void LeaveVehicle(Mafioso* soldier, const VX::Vec2f& point);
    // Bit g for control group g (0 to 9) of the local player holding the
    // vehicle: none, since there are no control groups.
    static int GetControlGroupBits(int vehicleId);
    static void AddToControlGroup(int vehicleId, int group);
    static void RemoveFromControlGroups(int vehicleId);
    static void AddMinimapMarker(const VX::Vec2f& point);
};
