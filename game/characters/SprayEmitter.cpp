#include "game/characters/SprayEmitter.h"

#include <algorithm>

#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/objects/SmokeParticleSystem.h"

SprayEmitter::SprayEmitter() : WeaponAttackModelObject(nullptr), mCloud(new SmokeParticleSystem()), mOwnsCloud(true)
{
    // A slower, lighter, shorter-lived smoke that fades by its alpha.
    mCloud->mGravity = -0.3f;
    mCloud->mFadeRate = 0.3f;
    mCloud->mSpread = 7.0f;
    mCloud->mParticleLifetime = 0.2f;
    mCloud->mFadeAlpha = 1;
    if (g_pWorld)
    {
        g_pWorld->AddVisualDynamic(mCloud);
        mOwnsCloud = false;
    }
}

SprayEmitter::~SprayEmitter()
{
    if (mOwnsCloud)
    {
        delete mCloud;
        return;
    }
    // The world may have been cleared first, and with it the cloud.
    if (!g_pWorld)
        return;
    const std::vector<Dynamic*>& clouds = g_pWorld->GetVisualDynamics();
    if (std::find(clouds.begin(), clouds.end(), static_cast<Dynamic*>(mCloud)) != clouds.end())
        mCloud->mRemoveWhenEmpty = true;
}

void SprayEmitter::Render(SceneRenderContext& context)
{
    // Nothing of its own to draw: the cloud draws itself.
}

void SprayEmitter::SetShot(int kind, int shotTime, const VX::Matrix& attachment, int extra)
{
    WeaponAttackModelObject::SetShot(kind, shotTime, attachment, extra);
    mCloud->mParticleColor = kind != 0 ? VX::RenderColor(100, 255, 100, 50) : VX::RenderColor(100, 150, 100, 50);
    EmitParticles(3);
    mLastEmitTime = gGameTime.GetRenderTime();
}

bool SprayEmitter::QueueIfFlashing(int now)
{
    const int n = int(float(gGameTime.GetRenderTime() - mLastEmitTime) * 0.8f);
    if (n != 0)
        mLastEmitTime += int(float(n) * 1.25f);
    if (n > 0)
        EmitParticles(std::min(n, 100));
    return now - mShotTime < kSprayTime;
}

void SprayEmitter::EmitParticles(int count)
{
    VX::Matrix muzzle;
    muzzle = mAttachment * mModelMatrix;
    const VX::Vec3f origin = muzzle.Transform(VX::Vec3f(0.0f, 0.0f, 0.0f));
    const VX::Vec3f direction = muzzle.TransformDir(VX::Vec3f(0.0f, 0.0f, -1.0f));
    for (int i = 0; i < count; ++i)
    {
        // Drawn one at a time, in this order, from the generator the step never reads.
        const float r1 = gRandomLocal.NextFloat() - 0.5f;
        const float r2 = gRandomLocal.NextFloat() - 0.5f;
        const float r3 = gRandomLocal.NextFloat() - 0.5f;
        mCloud->Emit(origin, VX::Vec3f(direction.x + r1, direction.y + r2, direction.z + r3), 2.0f, 0);
    }
}
