/*
 * Passes vehicle requests on to the soldier, the local player's control groups and the minimap
 * marker code. Without a local player the group calls do nothing and the bits are 0.
 */
#include "game/objects/VehicleSeams.h"

#include <vector>

#include "game/characters/CharacterSeams.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Mafioso.h"

void VehicleSeams::LeaveVehicle(Mafioso* soldier, const VX::Vec2f& point)
{
    if (soldier != nullptr)
        soldier->SetPos(point.x, point.y);
}

int VehicleSeams::GetControlGroupBits(int vehicleId)
{
    if (gHumanPlayer == nullptr)
        return 0;
    std::vector<int> groups;
    gHumanPlayer->GetControlGroups(vehicleId, ControlGroup::VEHICLE, groups);
    int bits = 0;
    // Each group sets its own bit, so a vehicle in groups 0 and 3 gives 1 | 8 = 9.
    for (int group : groups)
        bits |= 1 << group;
    return bits;
}

void VehicleSeams::AddToControlGroup(int vehicleId, int group)
{
    if (gHumanPlayer != nullptr)
        gHumanPlayer->AddToControlGroup(vehicleId, ControlGroup::VEHICLE, group);
}

void VehicleSeams::RemoveFromControlGroups(int vehicleId)
{
    if (gHumanPlayer != nullptr)
        gHumanPlayer->RemoveFromControlGroups(vehicleId, ControlGroup::VEHICLE);
}

void VehicleSeams::AddMinimapMarker(const VX::Vec2f& point)
{
    CharacterSeams::AddMinimapMarker(point);
}
