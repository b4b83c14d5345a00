#include "game/objects/RKParticleSystem.h"

#include <string>

#include "engine/render/Matrix.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextureManager.h"
#include "game/sim/Archive.h"
#include "game/sim/GameTime.h"
#include "game/map/tiles/TileEngine.h"

TW_IMPLEMENT_SERIAL(RKParticleSystem, Serializable, 1)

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
    if (mLastUpdateTime < 0.0f)
        mLastUpdateTime = now;
    if (!IsEmpty())
        Advance(now - mLastUpdateTime);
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

void RKParticleSystem::Serialize(Archive& archive)
{
    Dynamic::Serialize(archive);
    archive << mGravity << mFadeRate << mSpread << mLastUpdateTime << mFadeAlpha << mUseCurrentBlend;
    archive << 2u;
    for (const ParticleList& particles : mParticles)
    {
        archive << static_cast<unsigned int>(particles.size());
        for (const Particle& p : particles)
        {
            archive << p.mPosition << p.mVelocity << p.mSize << p.mLife;
            archive << static_cast<char>(p.mColor.a) << static_cast<char>(p.mColor.r)
                    << static_cast<char>(p.mColor.g) << static_cast<char>(p.mColor.b);
            archive << p.mLeft << p.mTop << p.mRight << p.mBottom << p.mGrowth;
        }
    }
    archive << mParticleLifetime << mRemoveWhenEmpty;
    archive << static_cast<char>(mParticleColor.r) << static_cast<char>(mParticleColor.g)
            << static_cast<char>(mParticleColor.b) << static_cast<char>(mParticleColor.a);
}

namespace
{
VX::Vec3f ReadVector(Archive& archive)
{
    const float x = archive.ReadFloat();
    const float y = archive.ReadFloat();
    const float z = archive.ReadFloat();
    return VX::Vec3f(x, y, z);
}

uint8_t ReadByte(Archive& archive)
{
    uint8_t byte = 0;
    if (archive.Read(&byte, 1) != 1)
        archive.Fail("RKParticleSystem::DeSerialize", "the particle data ends early");
    return byte;
}
} // namespace

void RKParticleSystem::DeSerialize(Archive& archive)
{
    Dynamic::DeSerialize(archive);
    mGravity = archive.ReadFloat();
    mFadeRate = archive.ReadFloat();
    mSpread = archive.ReadFloat();
    mLastUpdateTime = archive.ReadFloat();
    mFadeAlpha = archive.ReadInt();
    mUseCurrentBlend = archive.ReadInt();
    // Any archive may name this class: its counts are checked before anything
    // is made of them.
    const int lists = archive.ReadInt();
    if (lists != 2)
        archive.Fail("RKParticleSystem::DeSerialize", "a particle system of " + std::to_string(lists) + " lists");
    for (ParticleList& particles : mParticles)
    {
        particles.clear();
        const int count = archive.ReadCount(kStoredParticleBytes);
        for (int i = 0; i < count; ++i)
        {
            Particle p;
            p.mPosition = ReadVector(archive);
            p.mVelocity = ReadVector(archive);
            p.mSize = archive.ReadFloat();
            p.mLife = archive.ReadFloat();
            p.mColor.a = ReadByte(archive);
            p.mColor.r = ReadByte(archive);
            p.mColor.g = ReadByte(archive);
            p.mColor.b = ReadByte(archive);
            p.mLeft = archive.ReadFloat();
            p.mTop = archive.ReadFloat();
            p.mRight = archive.ReadFloat();
            p.mBottom = archive.ReadFloat();
            p.mGrowth = archive.ReadFloat();
            p.mAlpha = float(p.mColor.a) / 255.0f;
            particles.push_back(p);
        }
    }
    mParticleLifetime = archive.ReadFloat();
    mRemoveWhenEmpty = archive.ReadFlag();
    mParticleColor.r = ReadByte(archive);
    mParticleColor.g = ReadByte(archive);
    mParticleColor.b = ReadByte(archive);
    mParticleColor.a = ReadByte(archive);
    mBoundsValid = false;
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
