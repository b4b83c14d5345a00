/*
 * Sets up smoke on the shared particle base, with one texture for the whole class. The constructor
 * takes that texture as it stands, so LoadResources must run before a system is made.
 */
#include "game/objects/SmokeParticleSystem.h"

#include "game/sim/DeterministicRandom.h"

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

void SmokeParticleSystem::EmitBurst(const VX::Vec3f& centre, int count, float growth)
{
    for (int i = 0; i < count; ++i)
    {
        const float r1 = gRandomLocal.NextFloat();
        const float r2 = gRandomLocal.NextFloat();
        const float r3 = gRandomLocal.NextFloat();
        const float r4 = gRandomLocal.NextFloat();
        const float r5 = gRandomLocal.NextFloat();
        // Starts each particle within 1.5 of the centre in x and z and 0.5 to 1.5 above it,
        // sinking at 1 and drifting by up to 1 along either ground axis.
        Emit(VX::Vec3f(centre.x + 3.0f * r5 - 1.5f, centre.y + r4 + 0.5f, centre.z + 3.0f * r3 - 1.5f),
             VX::Vec3f(2.0f * r2 - 1.0f, -1.0f, 2.0f * r1 - 1.0f), growth, 0);
    }
}
