/*
 * Connects exploration to the local screen: it finds the local player's family, passes fog values
 * to the tile engine and hands over the redraw flags. A flag stays set until it is taken, so
 * several changes before a take count as one.
 */
#include "game/map/sight/ExplorationSeams.h"

#include "game/map/fog/FogOfWarRenderObject.h"
#include "game/map/tiles/TileEngine.h"
#include "game/players/LocalPlayer.h"

bool ExplorationSeams::mBuildingsChanged = false;
bool ExplorationSeams::mFogChanged = false;

int ExplorationSeams::GetLocalSlot()
{
    return gHumanPlayer != nullptr && gHumanPlayer->IsBound() ? gHumanPlayer->GetFamilyIndex() : -1;
}

bool ExplorationSeams::RevealFogTile(const VX::Vec2i& tile, int value)
{
    if (gTileEngine == nullptr || gTileEngine->mFog == nullptr)
        return false;
    gTileEngine->mFog->SetTileState(tile, value);
    return true;
}

bool ExplorationSeams::TakeBuildingsChanged()
{
    // Reading also clears, so a second caller would miss the change.
    bool changed = mBuildingsChanged;
    mBuildingsChanged = false;
    return changed;
}

bool ExplorationSeams::TakeFogChanged()
{
    bool changed = mFogChanged;
    mFogChanged = false;
    return changed;
}
