// The fog clears where the local player's family sees.

#include "game/map/fog/FogOfWarRenderObject.h"

#include "game/map/logic/MapElement.h"
#include "game/players/LocalPlayer.h"

bool FogOfWarRenderObject::IsVisibleToLocalPlayer(const MapElement& element)
{
    return gHumanPlayer != nullptr && element.IsVisibleTo(gHumanPlayer->GetFamilyIndex());
}
