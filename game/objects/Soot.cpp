/*
 * Lays a flat sprite just above the tile at a point and counts game time until it may go. Advance
 * leaves it alone at first, then lowers mFade and writes the colour's alpha from it; IsFinished
 * reads the same mFade.
 */
#include "game/objects/Soot.h"

#include "engine/render/Vec2f.h"
#include "game/sim/GameTime.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/tiles/Tile.h"

VX::Texture* Soot::sTexture = nullptr;

namespace
{
const int kUnchangedFor = 7000;
const float kFadePerSecond = 0.2f;
const float kGoneBelow = 0.01f;
const float kAlpha = 200.0f;
// Just above the ground, so the mark never flickers into it.
const float kAboveGround = 0.12f;

float GroundAt(float x, float z)
{
    const MapElement* element = gMap != nullptr ? gMap->GetElement(VX::Vec2f(x, z)) : nullptr;
    if (element == nullptr || element->mTile == nullptr)
        return 0.0f;
    return element->mTile->GetHeightAt(VX::Vec3f(x, 0.0f, z));
}
} // namespace

Soot::Soot() : mFade(1.0f), mCreationTime(0)
{
    mFrames.assign(1, sTexture);
    SetLit(true);
}

Soot::Soot(const VX::Vec3f& position) : mFade(1.0f), mCreationTime(gGameTime.GetTime())
{
    mFrames.assign(1, sTexture);
    mFrameRate = 0.1f;
    mSize = 0.8f;
    mOrientation = GROUND;
    mAdditive = 0;
    mPosition = VX::Vec3f(position.x, GroundAt(position.x, position.z) + kAboveGround, position.z);
    SetColor(VX::RenderColor(255, 255, 255, 200));
    SetLit(true);
}

void Soot::Advance(float dt)
{
    // The wait is measured on the game clock, the fade after it by the dt handed in.
    if (gGameTime.GetTime() - mCreationTime <= kUnchangedFor)
        return;
    mFade -= kFadePerSecond * dt;
    // mFade scales the starting alpha: 0.5 gives 100. A step can take it below zero, and a
    // negative alpha would wrap to a high one in the cast.
    const int alpha = static_cast<int>(mFade * kAlpha);
    SetColor(VX::RenderColor(255, 255, 255, static_cast<uint8_t>(alpha < 0 ? 0 : alpha)));
}

bool Soot::IsFinished() const
{
    return !(mFade > kGoneBelow);
}
