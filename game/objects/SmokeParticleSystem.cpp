#include "game/objects/SmokeParticleSystem.h"

TW_IMPLEMENT_SERIAL(SmokeParticleSystem, Serializable, 1)

VX::Texture* SmokeParticleSystem::sTextures[1] = {nullptr};

namespace
{
const char* const kTextureFiles[1] = {"data/effect_textures/particles/emission_0000.dds"};
} // namespace

SmokeParticleSystem::SmokeParticleSystem()
{
    mGravity = -3.0f;
    mFadeRate = 1.0f;
    mSpread = 6.0f;
    mFadeAlpha = 0;
    mParticleLifetime = 1.0f;
    SetQuadTexture(sTextures[0], 0);
}

bool SmokeParticleSystem::LoadResources()
{
    return LoadTextures(kTextureFiles, sTextures, 1);
}

void SmokeParticleSystem::FreeResources()
{
    FreeTextures(sTextures, 1);
}
