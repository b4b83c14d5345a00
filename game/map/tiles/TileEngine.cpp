#include "game/map/tiles/TileEngine.h"

TileEngine* gTileEngine = nullptr;
SceneRenderer* gSceneRenderer = nullptr;

int TileEngine::GetFrameTime() const
{
    return mFrameTime < 62 ? mFrameTime : 62;
}

void TileEngine::EmitSmoke(const VX::Vec3f&, const VX::Vec3f&, float, int)
{
    // No smoke effect exists yet (mSmoke stays null), so callers never get here
    // with one; there is nothing to emit into.
}
