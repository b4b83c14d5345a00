#pragma once

#include "engine/render/Vec2f.h"

class Mafioso;

// What vehicles need of the soldiers, the control groups and the minimap,
// answered in one place: soldiers keep no vehicle state of their own, and the
// control groups are the local player's.
class VehicleSeams
{
public:
    // The soldier stands at the point again.
    static void LeaveVehicle(Mafioso* soldier, const VX::Vec2f& point);
    // Bit g for control group g (0 to 9) of the local player holding the
    // vehicle.
    static int GetControlGroupBits(int vehicleId);
    static void AddToControlGroup(int vehicleId, int group);
    static void RemoveFromControlGroups(int vehicleId);
    static void AddMinimapMarker(const VX::Vec2f& point);
};
