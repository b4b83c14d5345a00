/*
 * Gives the blood particles their constants and shared texture; the constructor passes on
 * sTextures[0] as it stands at that moment, so LoadResources has to run before a system is made.
 */
#include "game/objects/BloodParticleSystem.h"

VX::Texture* BloodParticleSystem::sTextures[1] = {nullptr};

namespace
{
const char* const kTextureFiles[1] = {"data/effect_textures/particles/blood.dds"};
} // namespace

BloodParticleSystem::BloodParticleSystem()
{
    mGravity = 15.0f;
    mFadeRate = 1.5f;
    mSpread = 5.0f;
    mFadeAlpha = 0;
    mParticleLifetime = 0.1f;
    mParticleColor = VX::RenderColor(130, 0, 0, 125);
    SetQuadTexture(sTextures[0], 0);
}

bool BloodParticleSystem::LoadResources()
{
    return LoadTextures(kTextureFiles, sTextures, 1);
}

void BloodParticleSystem::FreeResources()
{
    FreeTextures(sTextures, 1);
}
