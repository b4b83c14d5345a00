/*
 * Staggers lamp switching across tiles by adding a position hash, scaled to a fraction, to the
 * global lamp intensity before a threshold test.
 */
#include "game/map/objects/AccessoryLighting.h"

#include "engine/render/Vec2i.h"
#include "game/core/RenderOptions.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"

uint32_t AccessoryLighting::Hash(int x, int y)
{
    uint32_t h = static_cast<uint32_t>(x) * static_cast<uint32_t>(-6225651) -
                 static_cast<uint32_t>(y) * 4890367u;
    return h & 0xFFFFFFu;
}

float AccessoryLighting::HashValue(const Tile* owner)
{
    if (owner == nullptr)
        return 0.0f;
    VX::Vec2i pos;
    owner->GetTilePos(pos);
    // A float holds 24 bits exactly, so the largest hash, 16777215, stays below 1.
    return static_cast<float>(Hash(pos.x, pos.y)) * (1.0f / 16777216.0f);
}

bool AccessoryLighting::IsLampOn(const Tile* owner)
{
    float lamp = gTileEngine != nullptr ? gTileEngine->mLampIntensity : 0.0f;
    // A hash value of 0.5 adds 0.025, so that tile lights above intensity 0.375.
    return lamp + HashValue(owner) * 0.05f > 0.4f && gRenderOptions.GetLightPostLighting();
}
