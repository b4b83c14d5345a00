#include "game/objects/VehicleSeams.h"

#include "game/characters/CharacterSeams.h"
#include "game/units/Mafioso.h"

void VehicleSeams::LeaveVehicle(Mafioso* soldier, const VX::Vec2f& point)
{
    if (soldier != nullptr)
        soldier->SetPos(point.x, point.y);
}

int VehicleSeams::GetControlGroupBits(int)
{
    return 0;
}

void VehicleSeams::AddToControlGroup(int, int) {}

void VehicleSeams::RemoveFromControlGroups(int) {}

void VehicleSeams::AddMinimapMarker(const VX::Vec2f& point)
{
    CharacterSeams::AddMinimapMarker(point);
}
