/*
 * Sets up a ground marker from a map point and a rally flag, using one set of textures shared by
 * all markers. The frames must be loaded before a marker is made, since the constructor takes
 * whatever the list holds then.
 */
#include "game/objects/MoveToMarker.h"

#include <vector>

#include "engine/render/TextureManager.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/tiles/Tile.h"

namespace
{
const int kFrameCount = 9;
std::vector<VX::Texture*> sFrames;

VX::Vec3f MarkerPosition(const VX::Vec2f& point)
{
    MapElement* element = gMap != nullptr ? gMap->GetElement(point) : nullptr;
    if (element == nullptr)
        return VX::Vec3f(0.0f, 0.0f, 0.0f);
    float height = 0.0f;
    // An element without a tile counts as height 0, so the marker still stands at the point.
    if (element->mTile != nullptr)
        height = element->mTile->GetHeightAt(VX::Vec3f(point.x, 0.0f, point.y));
    return VX::Vec3f(point.x, height + 0.05f, point.y);
}
} // namespace

MoveToMarker::MoveToMarker(const VX::Vec2f& point, bool rally) : mRally(rally)
{
    mLoop = rally;
    mFrameRate = rally ? 16.0f : 24.0f;
    mSize = 0.5f;
    mOrientation = GROUND;
    mAdditive = 0;
    SetColor(rally ? VX::RenderColor(0, 255, 0, 255) : VX::RenderColor(255, 255, 255, 255));
    mFrames = sFrames;
    mPosition = MarkerPosition(point);
}

bool LoadMoveToMarkerFrames()
{
    // Releasing the old set first keeps a repeated load from leaking its textures.
    FreeMoveToMarkerFrames();
    sFrames = LoadTextureSequence("data/effect_textures/move_to/move_to_%2.2d.tga", kFrameCount);
    return true;
}

void FreeMoveToMarkerFrames()
{
    for (VX::Texture* frame : sFrames)
    {
        if (frame != nullptr && VX::gTextureManager != nullptr)
            VX::gTextureManager->DestroyTexture(frame);
    }
    // Emptying the list leaves no pointers to destroyed textures, so a second call does nothing.
    sFrames.clear();
}
