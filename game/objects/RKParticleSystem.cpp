/*
 * Steps a particle cloud by the game clock's render time and hands it to the scene renderer while
 * it holds anything. Update and Render both end in UpdateParticles, which advances by the time
 * since the previous call, so a second call at the same clock reading adds a step of 0. The
 * texture helpers fill and empty arrays that the derived kinds keep.
 */
#include "game/objects/RKParticleSystem.h"

#include <string>

#include "engine/render/Matrix.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextureManager.h"
#include "game/sim/GameTime.h"
#include "game/map/tiles/TileEngine.h"

RKParticleSystem::RKParticleSystem()
{
    // Smoke and blood are laid over the city, never added to it.
    mUseCurrentBlend = 1;
}

void RKParticleSystem::Update()
{
    UpdateParticles();
}

void RKParticleSystem::UpdateParticles()
{
    const float now = float(gGameTime.GetRenderTime()) * 0.001f;
    // Negative means never stepped: the first step is then 0 seconds long.
    if (mLastUpdateTime < 0.0f)
        mLastUpdateTime = now;
    if (!IsEmpty())
        Advance(now - mLastUpdateTime);
    // Moved on even while the cloud is empty, so particles emitted later are not aged by the idle
    // time.
    mLastUpdateTime = now;
}

bool RKParticleSystem::IsFinished() const
{
    return mRemoveWhenEmpty && IsEmpty();
}

void RKParticleSystem::Render()
{
    Update();
    if (IsEmpty() || gSceneRenderer == nullptr)
        return;
    static const VX::Matrix identity;
    gSceneRenderer->AddObject(this, &identity, 3, false, false);
}

void RKParticleSystem::Emit(const VX::Vec3f& position, const VX::Vec3f& velocity, float growth, int list)
{
    AddParticle(position, velocity, 0.0f, mParticleLifetime, growth, mParticleColor, list, 0.0f, 0.0f, 1.0f, 1.0f);
}

bool RKParticleSystem::LoadTextures(const char* const* files, VX::Texture** textures, int count)
{
    FreeTextures(textures, count);
    for (int i = 0; i < count && VX::gTextureManager != nullptr; ++i)
        textures[i] = VX::gTextureManager->LoadTexture(files[i]);
    return true;
}

void RKParticleSystem::FreeTextures(VX::Texture** textures, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (textures[i] != nullptr && VX::gTextureManager != nullptr)
            VX::gTextureManager->DestroyTexture(textures[i]);
        textures[i] = nullptr;
    }
}
