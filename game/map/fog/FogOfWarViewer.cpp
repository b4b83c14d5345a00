// The fog clears where the local player's family sees.

#include "game/map/fog/FogOfWarRenderObject.h"

#include "game/core/LocalSeat.h"
#include "game/map/logic/MapElement.h"

bool FogOfWarRenderObject::IsVisibleToLocalPlayer(const MapElement& element)
{
    return LocalSeat::IsTaken() && element.IsVisibleTo(LocalSeat::GetFamilyIndex());
}
