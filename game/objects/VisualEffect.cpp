/*
 * Steps a position through a list of textures and draws the current one on a single square.
 * Render() is the once-per-frame entry: it calls Update, which turns elapsed render time into a
 * step for Advance, then queues the object with the scene renderer. The scene later calls
 * Render(context), which picks the texture from the position and builds the four corners from the
 * camera's axes or the ground plane. The frame position is the state the two halves share, so it
 * has to be advanced before the scene draws.
 */
#include "game/objects/VisualEffect.h"

#include <cstdio>

#include "engine/render/Matrix.h"
#include "engine/render/RenderObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderContext.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextureManager.h"
#include "game/sim/GameTime.h"
#include "game/map/tiles/TileEngine.h"

namespace
{
const VX::RenderColor kOpaqueWhite(255, 255, 255, 255);
const VX::RenderColor kClear(0, 0, 0, 0);
const VX::RenderColor kOpaqueBlack(0, 0, 0, 255);

VX::Vec3f Add(const VX::Vec3f& a, const VX::Vec3f& b)
{
    return VX::Vec3f(a.x + b.x, a.y + b.y, a.z + b.z);
}

VX::Vec3f Sub(const VX::Vec3f& a, const VX::Vec3f& b)
{
    return VX::Vec3f(a.x - b.x, a.y - b.y, a.z - b.z);
}

VX::Vec3f Mul(const VX::Vec3f& a, float s)
{
    return VX::Vec3f(a.x * s, a.y * s, a.z * s);
}
} // namespace

// Corners run (0,0), (1,0), (1,1), (0,1) in texture space, and Render(context) writes the
// positions in the same order. The faces 0-1-2 and 2-3-0 share the diagonal from corner 0 to
// corner 2. SetLit comes last because it writes to surface 0, which must already be in the list.
VisualEffect::VisualEffect() : SceneObject(new VX::RenderObject(4), nullptr)
{
    mRenderObject->SetTextureCoordsEnabled(true);
    mRenderObject->SetColorsEnabled(true);
    mRenderObject->SetNormalsEnabled(false);
    VX::Vec2f* uv = mRenderObject->GetTextureCoords();
    uv[0] = VX::Vec2f(0.0f, 0.0f);
    uv[1] = VX::Vec2f(1.0f, 0.0f);
    uv[2] = VX::Vec2f(1.0f, 1.0f);
    uv[3] = VX::Vec2f(0.0f, 1.0f);
    VX::RenderColor* colours = mRenderObject->GetColors();
    for (int i = 0; i < 4; ++i)
        colours[i] = kOpaqueWhite;
    VX::RenderObjectSurface* surface = new VX::RenderObjectSurface(nullptr, kOpaqueWhite, kClear, kClear);
    surface->mFaces.emplace_back(0, 1, 2);
    surface->mFaces.emplace_back(2, 3, 0);
    mRenderObject->mSurfaces.push_back(surface);
    SetLit(false);
}

VisualEffect::~VisualEffect()
{
    // The frames are not ours: the render object must not release the current one.
    mRenderObject->mSurfaces[0]->mTexture = nullptr;
    mFrames.clear();
}

void VisualEffect::SetColor(const VX::RenderColor& colour)
{
    VX::RenderColor* colours = mRenderObject->GetColors();
    for (int i = 0; i < 4; ++i)
        colours[i] = colour;
}

void VisualEffect::SetLit(bool lit)
{
    mLit = lit;
    mRenderObject->SetNormalsEnabled(lit);
    VX::Vec3f* normals = mRenderObject->GetNormals();
    if (lit)
    {
        for (int i = 0; i < 4; ++i)
            normals[i] = VX::Vec3f(0.0f, 1.0f, 0.0f);
    }
    mRenderObject->mSurfaces[0]->mColor3 = lit ? kOpaqueBlack : kOpaqueWhite;
}

// The size is half an edge, so with unit axes a size of 20 puts the corners about 28.3 from the
// centre, well inside the radius of 40. Either output may be null.
void VisualEffect::CalcBoundingSphere(VX::Vec3f* centre, float* radius)
{
    if (centre != nullptr)
        *centre = mPosition;
    if (radius != nullptr)
        *radius = 2.0f * mSize;
}

void VisualEffect::Advance(float dt)
{
    mFramePosition += dt * mFrameRate;
}

// The position is cut to a whole frame first: with 8 frames, 7.9 still shows frame 7 and 8.0 is
// finished.
bool VisualEffect::IsFinished() const
{
    if (mFrames.empty() || mLoop)
        return false;
    return static_cast<size_t>(static_cast<int>(mFramePosition)) >= mFrames.size();
}

void VisualEffect::Update()
{
    const float now = float(gGameTime.GetRenderTime()) * 0.001f;
    // Zero marks an effect that has not started, so the first step is 0 seconds long however late
    // the effect was created.
    if (mLastTime == 0.0f)
        mLastTime = now;
    Advance(now - mLastTime);
    mLastTime = now;
}

void VisualEffect::Render()
{
    if (mFrames.empty())
        return;
    // The sequence moves on even without a scene renderer, but its clock does not start while
    // there are no frames.
    Update();
    if (gSceneRenderer == nullptr)
        return;
    // The corners are computed in world space, so the object needs no transform of its own. Being
    // static, the matrix keeps a valid address after this returns.
    static const VX::Matrix identity;
    gSceneRenderer->AddObject(this, &identity, mLit ? 4 : 3, false, false);
}

void VisualEffect::Render(SceneRenderContext& context)
{
    if (mFrames.empty())
        return;
    // A negative position is a huge unsigned index and so holds the last frame.
    const unsigned int k = static_cast<unsigned int>(static_cast<int>(mFramePosition));
    const size_t count = mFrames.size();
    // With 8 frames, position 10 shows frame 2 when looping and stays on frame 7 otherwise.
    const size_t frame = mLoop ? k % count : (k < count ? k : count - 1);
    mRenderObject->mSurfaces[0]->mTexture = mFrames[frame];

    // The matrix columns are the camera's axes in world space, as the
    // particles read them.
    const float* m = context.mStack.GetTop().m;
    context.mStack.Apply();
    // Only the value 1 changes the blend factors before drawing, while any nonzero value sets them
    // to (2, 4) afterwards.
    if (mAdditive == 1 && gRenderer != nullptr)
        gRenderer->SetBlendFactors(2, 1);
    VX::Vec3f right, up;
    if (mOrientation == FACE_CAMERA)
    {
        right = VX::Vec3f(m[0], m[4], m[8]);
        up = VX::Vec3f(m[1], m[5], m[9]);
    }
    else if (mOrientation == GROUND)
    {
        right = VX::Vec3f(1.0f, 0.0f, 0.0f);
        up = VX::Vec3f(0.0f, 0.0f, -1.0f);
    }
    // Both axes turn by the same angle about the camera's third axis, which keeps the quad square.
    if (mRotation != 0.0f)
    {
        const VX::Vec3f axis(m[2], m[6], m[10]);
        right.Rotate(axis, mRotation);
        up.Rotate(axis, mRotation);
    }
    const VX::Vec3f r = Mul(right, mSize);
    const VX::Vec3f u = Mul(up, mSize);
    VX::Vec3f* positions = mRenderObject->GetPositions();
    positions[0] = Sub(Sub(mPosition, r), u);
    positions[1] = Sub(Add(mPosition, r), u);
    positions[2] = Add(Add(mPosition, r), u);
    positions[3] = Sub(Add(mPosition, u), r);
    mRenderObject->Render();
    if (mAdditive != 0 && gRenderer != nullptr)
        gRenderer->SetBlendFactors(2, 4);
}

// The format must take exactly one int: "grenade_%2.2d.tga" with 3 gives "grenade_03.tga". A count
// of 0 or less gives an empty list.
std::vector<VX::Texture*> LoadTextureSequence(const char* format, int count)
{
    std::vector<VX::Texture*> frames;
    for (int i = 0; i < count; ++i)
    {
        char name[350];
        // A name that does not fit is cut, not written past the buffer.
        std::snprintf(name, sizeof name, format, i);
        frames.push_back(VX::gTextureManager != nullptr ? VX::gTextureManager->LoadTexture(name) : nullptr);
    }
    return frames;
}

// The light sits one effect size above the centre. An intensity of 255 gives the colour (255, 204,
// 198); the intensity must not exceed 255, since the conversion to a byte keeps only the low eight
// bits.
void ExplosionDraw(VisualEffect& effect, float lightIntensity)
{
    if (lightIntensity > 0.0f && gSceneRenderer != nullptr)
    {
        const VX::Vec3f at(effect.mPosition.x, effect.mPosition.y + effect.mSize, effect.mPosition.z);
        const VX::RenderColor colour(static_cast<uint8_t>(static_cast<int>(lightIntensity)),
                                     static_cast<uint8_t>(static_cast<int>(lightIntensity * 0.8f)),
                                     static_cast<uint8_t>(static_cast<int>(lightIntensity * 0.78f)), 255);
        const VX::RenderColor black(0, 0, 0, 255);
        gSceneRenderer->AddLight(&at, false, &colour, &black, 0.5f, 0.0f, 0.5f, false);
    }
    // The qualified call bypasses virtual dispatch, so a derived Render can call this function
    // without ending up in itself again.
    effect.VisualEffect::Render();
}
