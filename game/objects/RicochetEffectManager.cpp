/*
 * Shows a bullet's strike on a surface: AddRicochet feeds ten sparks to a smoke particle system,
 * adds five sprite fragments to one of two lists and plays one of the loaded sounds. The particle
 * system steps itself when rendered, while the fragments are moved by Update, which the scene's
 * Render calls. QueueForDrawing is needed for every frame in which the effects are to show, since
 * it queues both this object and the sparks.
 */
#include "game/objects/RicochetEffectManager.h"

#include <cstdio>

#include "engine/core/Sound.h"
#include "engine/core/VXMath.h"
#include "engine/render/Matrix.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneRenderContext.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextureManager.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/map/tiles/TileEngine.h"
#include "game/core/SoundCuePlayer.h"
#include "game/objects/SmokeParticleSystem.h"

RicochetEffectManager* gRicochetEffects = nullptr;

namespace
{
const float kTwoPi = 6.28318531f;
const char* const kTexture = "Data/Effect_textures/Particles/ricochet.tga";
const char* const kSoundFormat = "data/sound/fx/Ricochet%d.wav";
} // namespace

RicochetEffectManager::RicochetEffectManager() : SceneObject(MakeSpriteMesh(kTexture), nullptr)
{
    // Picks up the smoke texture as it stands now, so SmokeParticleSystem's resources must be
    // loaded before this manager is made.
    mSparks = new SmokeParticleSystem();
    mSparks->mRemoveWhenEmpty = false;
    mSparks->mParticleLifetime = 0.08f;
    mSparks->mFadeRate = 0.5f;
    mSparks->mGravity = -1.0f;
    mSparks->mParticleColor = VX::RenderColor(140, 140, 140, 50);
    mSparks->mFadeAlpha = 1;
    for (int i = 0; i < kSoundCount; ++i)
    {
        char file[64];
        std::snprintf(file, sizeof(file), kSoundFormat, i + 1);
        mSounds[i] = Sound::LoadSound(file, true);
    }
}

RicochetEffectManager::~RicochetEffectManager()
{
    delete mSparks;
    for (SoundSample*& sound : mSounds)
    {
        Sound::FreeSound(sound);
        sound = nullptr;
    }
}

void RicochetEffectManager::AddRicochet(const VX::Vec3f& point, const VX::Vec3f& towardsShooter)
{
    // A strike straight along nothing has no way back: the sparks just burst.
    VX::Vec3f d(0.0f, 0.0f, 0.0f);
    if (towardsShooter.Len() > 0.0f)
    {
        d = VX::Normalized(towardsShooter);
        // Half a unit long whatever the length given, so it leans the burst towards the shooter
        // without overruling the random spread.
        d = VX::Vec3f(d.x * 0.5f, d.y * 0.5f, d.z * 0.5f);
    }

    for (int i = 0; i < 10; ++i)
    {
        const float a = kTwoPi * gRandomLocal.NextFloat();
        const float rise = 2.0f * gRandomLocal.NextFloat() - 1.0f;
        const VX::Vec3f v(VX::Cos(a), rise, VX::Sin(a));
        mSparks->Emit(point, VX::Vec3f(d.x + v.x, d.y + v.y, d.z + v.z), 1.0f, 0);
    }

    std::vector<SpriteFragment>& list = IsOverBuilding(point) ? mBuildingFragments : mFragments;
    for (int i = 0; i < 5; ++i)
    {
        SpriteFragment fragment;
        const float t = kTwoPi * gRandomLocal.NextFloat();
        const float u = gRandomLocal.NextFloat();
        fragment.mPosition = point;
        // Sideways speed is 1.7 in a random direction; the upward part runs from 1.7 for u = 0 to
        // 5.1 for u = 1. Even with d pointing straight down at least 1.7 - 0.5 = 1.2 is left, so
        // fragments always start upwards.
        fragment.mVelocity =
            VX::Vec3f(1.7f * VX::Cos(t) + d.x, 1.7f * (2.0f * u + 1.0f) + d.y, 1.7f * VX::Sin(t) + d.z);
        fragment.mAngle = 2.0f * kTwoPi * gRandomLocal.NextFloat() - kTwoPi;
        fragment.mSpin = 8.0f * gRandomLocal.NextFloat() - 4.0f;
        fragment.mLife = 0.25f * gRandomLocal.NextFloat() + 0.2f;
        fragment.mAlpha = 255;
        list.push_back(fragment);
    }

    // Keeps the low three bits, 0 to 7, which fits kSoundCount = 8 exactly; a change of that count
    // needs a change here too.
    const uint32_t pick = gRandomLocal.NextInt() & 7u;
    SoundSample* sound = mSounds[pick];
    if (sound != nullptr)
        gSoundCuePlayer.Play(sound, 1, point, false, true);
}

void RicochetEffectManager::Update()
{
    const int now = gGameTime.GetRenderTime();
    if (mLastTime == -1)
        mLastTime = now;
    const float dt = float(now - mLastTime) * 0.001f;
    mLastTime = now;
    MoveFragments(mFragments, dt);
    MoveFragments(mBuildingFragments, dt);
}

void RicochetEffectManager::QueueForDrawing()
{
    if (gSceneRenderer != nullptr)
    {
        static const VX::Matrix identity;
        gSceneRenderer->AddObject(this, &identity, 4, false, false);
    }
    mSparks->Render();
}

void RicochetEffectManager::Render(SceneRenderContext& context)
{
    context.mStack.Apply();
    // Moves the fragments just before they are drawn; drawing again at the same clock reading adds
    // a step of 0.
    Update();
    const VX::Matrix& camera = context.mStack.GetTop();
    DrawSprites(*mRenderObject, mFragments, camera, false);
    DrawSprites(*mRenderObject, mBuildingFragments, camera, true);
}

void RicochetEffectManager::CalcBoundingSphere(VX::Vec3f* centre, float* radius)
{
    if (centre != nullptr)
        *centre = VX::Vec3f(0.0f, 0.0f, 0.0f);
    if (radius != nullptr)
        *radius = 999999.0f;
}
