/*
 * Draws a flat square that grows around a point while it fades out. Size, colour and end all
 * follow from the game time since construction, so there is no update step. Render() queues the
 * object, and Render(context) later rebuilds the four corners and draws them.
 */
#include "game/objects/VehicleShockwave.h"

#include <algorithm>

#include "engine/render/Matrix.h"
#include "engine/render/RenderObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderContext.h"
#include "engine/render/SceneRenderer.h"
#include "game/sim/GameTime.h"
#include "game/map/tiles/TileEngine.h"
#include "game/objects/VehicleExplosion.h"

namespace
{
uint8_t ToByte(float value)
{
    return static_cast<uint8_t>(static_cast<int>(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

float Now()
{
    return static_cast<float>(gGameTime.GetTime()) * 0.001f;
}
} // namespace

VehicleShockwave::VehicleShockwave(const VX::Vec3f& position, float fadeSpeed, float growSpeed)
    : mStartTime(Now()), mFadeSpeed(fadeSpeed), mGrowSpeed(growSpeed), mFinished(false)
{
    mPosition = position;
}

float VehicleShockwave::Elapsed() const
{
    return Now() - mStartTime;
}

VX::RenderColor VehicleShockwave::ColourAt(float t) const
{
    // With mFadeSpeed 0.5 at t = 1, c is 0.5 and the colour is (197, 159, 127) with alpha 38. Blue
    // falls fastest, and alpha reaches zero at t = 1.3.
    const float c = t * mFadeSpeed;
    const float alpha = 0.65f - c;
    return VX::RenderColor(ToByte(1.0f - 0.45f * c), ToByte(1.0f - 0.75f * c), ToByte(1.0f - c),
                           alpha < 0.0f ? 0 : ToByte(alpha));
}

bool VehicleShockwave::IsFinished() const
{
    // The time is tested as well, so a wave that is never drawn still finishes.
    return mFinished || 0.65f - Elapsed() * mFadeSpeed < 0.0f;
}

void VehicleShockwave::Render()
{
    if (gSceneRenderer == nullptr)
        return;
    // The corners are written in world coordinates, so the matrix must not move them; static keeps
    // the pointer valid after the return.
    static const VX::Matrix identity;
    gSceneRenderer->AddObject(this, &identity, mLit ? 4 : 3, false, false);
}

void VehicleShockwave::Render(SceneRenderContext& context)
{
    const float t = Elapsed();
    mSize = SizeAt(t);
    if (0.65f - t * mFadeSpeed < 0.0f)
        mFinished = true;
    VX::RenderObjectSurface* surface = mRenderObject->mSurfaces[0];
    surface->mTexture = GetVehicleShockwaveTexture();
    SetColor(ColourAt(t));

    context.mStack.Apply();
    if (gRenderer != nullptr)
        gRenderer->SetBlendFactors(2, 1);
    // Needs a render object with at least four positions. mSize is half the side: size 3 gives a
    // square 6 wide.
    VX::Vec3f* positions = mRenderObject->GetPositions();
    const VX::Vec3f& p = mPosition;
    positions[0] = VX::Vec3f(p.x - mSize, p.y, p.z + mSize);
    positions[1] = VX::Vec3f(p.x + mSize, p.y, p.z + mSize);
    positions[2] = VX::Vec3f(p.x + mSize, p.y, p.z - mSize);
    positions[3] = VX::Vec3f(p.x - mSize, p.y, p.z - mSize);
    mRenderObject->Render();
    // Set again so that the factors used for the wave do not carry over to what is drawn next.
    if (gRenderer != nullptr)
        gRenderer->SetBlendFactors(2, 4);
}
