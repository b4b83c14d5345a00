/*
 * Sets up the sparkle of a blessed or cursed unit and queues it for drawing; the constructor hands
 * on the shared textures as they stand at that moment, so LoadResources has to run before a system
 * is made.
 */
#include "game/objects/BlessCurseParticleSystem.h"

#include "engine/render/SceneRenderer.h"
#include "game/map/tiles/TileEngine.h"

VX::Texture* BlessCurseParticleSystem::sTextures[2] = {nullptr, nullptr};

namespace
{
const char* const kTextureFiles[2] = {"data/effect_textures/particles/Bless/Bless.tga", "data/effect_textures/particles/Curse/Curse.tga"};
} // namespace

BlessCurseParticleSystem::BlessCurseParticleSystem()
{
    mGravity = -0.4f;
    mFadeRate = 2.5f;
    mSpread = 2.0f;
    mFadeAlpha = 1;
    mParticleLifetime = 0.6f;
    mParticleColor = VX::RenderColor(255, 255, 255, 255);
    SetQuadTexture(sTextures[0], 0);
    SetQuadTexture(sTextures[1], 1);
}

bool BlessCurseParticleSystem::LoadResources()
{
    return LoadTextures(kTextureFiles, sTextures, 2);
}

void BlessCurseParticleSystem::FreeResources()
{
    FreeTextures(sTextures, 2);
}

void BlessCurseParticleSystem::Render()
{
    if (IsEmpty())
        return;
    Update();
    // Tested again after Update, which may leave no particles to queue.
    if (!IsEmpty() && gSceneRenderer != nullptr)
        gSceneRenderer->AddObject(this, &mWorldMatrix, 3, false, false);
}
