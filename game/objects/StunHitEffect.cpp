/*
 * Shows a short flickering picture above a character and follows it by id. LoadResources must come
 * before the first effect is made, since each quad takes the shared texture in the constructor.
 * Drawing has two stages: Render() places the effect in the world and queues it with the scene
 * renderer, and Render(context) turns the quad to the camera, sets its alpha from the elapsed time
 * and draws it. The effect ends by the game clock, whether or not its character still exists.
 */
#include "game/objects/StunHitEffect.h"

#include "engine/core/VXMath.h"
#include "engine/render/Matrix.h"
#include "engine/render/RenderColor.h"
#include "engine/render/RenderObject.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/SceneRenderContext.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextureManager.h"
#include "engine/render/Vec2f.h"
#include "game/characters/Character.h"
#include "game/sim/GameTime.h"
#include "game/map/tiles/TileEngine.h"

VX::Texture* StunHitEffect::sTexture = nullptr;

namespace
{
const char* const kTexture = "data/effect_textures/particles/STUNHIT.dds";

VX::RenderObject* MakeQuad(VX::Texture* texture)
{
    // One unit wide and a quarter high, centred on the origin, so that the turn towards the camera
    // goes about its middle. Its two triangles share the corners 0 and 2.
    VX::RenderObject* quad = new VX::RenderObject(4);
    quad->SetTextureCoordsEnabled(true);
    quad->SetColorsEnabled(true);
    quad->SetNormalsEnabled(false);
    VX::Vec3f* p = quad->GetPositions();
    p[0] = VX::Vec3f(-0.5f, -0.125f, 0.0f);
    p[1] = VX::Vec3f(0.5f, -0.125f, 0.0f);
    p[2] = VX::Vec3f(0.5f, 0.125f, 0.0f);
    p[3] = VX::Vec3f(-0.5f, 0.125f, 0.0f);
    VX::Vec2f* uv = quad->GetTextureCoords();
    uv[0] = VX::Vec2f(0.0f, 1.0f);
    uv[1] = VX::Vec2f(1.0f, 1.0f);
    uv[2] = VX::Vec2f(1.0f, 0.0f);
    uv[3] = VX::Vec2f(0.0f, 0.0f);
    const VX::RenderColor white(255, 255, 255, 255);
    for (int i = 0; i < 4; ++i)
        quad->GetColors()[i] = white;
    VX::RenderObjectSurface* surface = new VX::RenderObjectSurface(texture, white, white, white);
    surface->mFaces.emplace_back(0, 1, 2);
    surface->mFaces.emplace_back(2, 3, 0);
    quad->mSurfaces.push_back(surface);
    return quad;
}
} // namespace

// A null target gives the id -1, which the drawing code treats as no character.
StunHitEffect::StunHitEffect(Character* target)
    : SceneObject(MakeQuad(sTexture), nullptr), mCharacterId(target != nullptr ? target->GetID() : -1),
      mStartTime(gGameTime.GetTime())
{
}

StunHitEffect::~StunHitEffect()
{
    // The picture is the class's: the quad must not release it.
    mRenderObject->mSurfaces[0]->mTexture = nullptr;
}

bool StunHitEffect::LoadResources()
{
    // Loading again first lets go of the earlier texture, so the shared pointer never loses one.
    FreeResources();
    if (VX::gTextureManager != nullptr)
        sTexture = VX::gTextureManager->LoadTexture(kTexture);
    return true;
}

void StunHitEffect::FreeResources()
{
    // Quads hold the bare texture pointer, so this belongs after the last effect has been drawn.
    if (sTexture != nullptr && VX::gTextureManager != nullptr)
        VX::gTextureManager->DestroyTexture(sTexture);
    sTexture = nullptr;
}

bool StunHitEffect::IsFinished() const
{
    // The comparison is strict: a sign begun at 1000 still shows at 1250 and is finished at 1251.
    return mStartTime + kLifetime < gGameTime.GetTime();
}

VX::Vec3f StunHitEffect::GetCenter()
{
    // The character is looked up anew on each call, so no pointer outlives it. Without one, the
    // answer is a fixed point at -100 on each axis.
    const Character* character = Character::FromID(mCharacterId);
    if (mCharacterId == -1 || character == nullptr)
        return VX::Vec3f(-100.0f, -100.0f, -100.0f);
    const VX::Vec3f drawn = character->GetRenderPos();
    return VX::Vec3f(drawn.x, drawn.y + kHeight, drawn.z);
}

void StunHitEffect::Render()
{
    Dynamic::Update();
    if (mCharacterId == -1 || Character::FromID(mCharacterId) == nullptr || gSceneRenderer == nullptr)
        return;
    const VX::Vec3f centre = GetCenter();
    VX::Matrix world;
    // The world matrix carries the place alone; the turn to the camera is added when the quad is
    // drawn.
    world.Translate(centre.x, centre.y, centre.z);
    gSceneRenderer->AddObject(this, &world, 3, false, false);
}

int StunHitEffect::AlphaAt(int elapsedMilliseconds)
{
    // A sine between -1 and 1 lands between 1 and 255, which fits the byte it is cast to; at 0 ms
    // the alpha is 128.
    return static_cast<int>(VX::Sin(float(elapsedMilliseconds) * 8.0f) * 127.0f + 128.0f);
}

void StunHitEffect::Render(SceneRenderContext& context)
{
    // The turn is made on a pushed matrix and popped after drawing, so later objects do not
    // inherit it.
    context.mStack.Push();
    VX::Matrix& top = context.mStack.GetTop();
    if (gRtsCamera != nullptr)
    {
        top.RotateY(gRtsCamera->mYaw);
        top.RotateX(-gRtsCamera->mPitch);
    }
    context.mStack.Apply();
    const int alpha = AlphaAt(gGameTime.GetTime() - mStartTime);
    for (int i = 0; i < 4; ++i)
        mRenderObject->GetColors()[i] = VX::RenderColor(255, 255, 255, static_cast<uint8_t>(alpha));
    mRenderObject->Render();
    context.mStack.Pop();
}
