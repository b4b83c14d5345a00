/*
 * Marks the fog tile under an event's position.
 */
#include "game/play/FogReveal.h"

#include "engine/render/Vec2i.h"
#include "game/map/fog/FogOfWarRenderObject.h"
#include "game/map/tiles/TileEngine.h"

void RevealFogTile(const StepEvent& event)
{
    const VX::Vec2f& centre = event.mPosition;
    // At 5 units a tile, 12.5 becomes 2.5 and truncates to tile 2.
    if (gTileEngine != nullptr && gTileEngine->mFog != nullptr)
        gTileEngine->mFog->SetTileState(
            VX::Vec2i(static_cast<int>(centre.x / 5.0f), static_cast<int>(centre.y / 5.0f)), 1);
}
