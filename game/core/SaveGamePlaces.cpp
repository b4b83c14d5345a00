// Which saved places a game can hold; the unit records' readers ask it of
// every place they read.

#include "game/core/SaveGameStore.h"

#include "engine/core/ReadLimits.h"

bool SaveGameStore::IsPlaceHeld(float x, float z, bool unit)
{
    return ReadLimits::OnGround(x, z) || (unit && x == kHiddenSpot && z == kHiddenSpot);
}
