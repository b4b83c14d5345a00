/*
 * Builds three layers of smoke, hands them to the world and then shrinks particles that would
 * reach outside the area the cloud may fill. The constructor sets the area's corner and the
 * building before any particle is tested. Advance walks the particles of each layer it still
 * holds, asks InArea about them, and calls ReleaseSmoke once none are left. The light fades
 * separately, and the effect is over only when both have ended.
 */
#include "game/objects/GasGrenadeExplosion.h"

#include <cmath>

#include "engine/render/Vec2f.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/World.h"
#include "game/map/logic/BuildingAccess.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/objects/SmokeParticleSystem.h"

namespace
{
const int kPasses = 30;
// 2 x 20 + 1 gives 41 slots a side, so the offsets 0 to 40 each have one, the far edge included.
const int kCacheSide = static_cast<int>(2.0f * GasGrenadeExplosion::kReach) + 1;

struct Layer
{
    float mFadeRate;
    float mLifetime;
    float mJitter;
    float mGravity;
    VX::RenderColor mColour;
    float mFall;
};
const Layer kLayers[GasGrenadeExplosion::kSystems] = {
    {0.003f, 3.0f, 15.0f, -0.1f, VX::RenderColor(102, 150, 72, 20), -1.2f},
    {0.007f, 3.5f, 15.0f, -0.2f, VX::RenderColor(90, 138, 66, 23), -1.1f},
    {0.012f, 4.0f, 20.0f, -0.25f, VX::RenderColor(81, 120, 60, 25), -0.8f},
};
} // namespace

GasGrenadeExplosion::GasGrenadeExplosion()
    : mLightIntensity(0.0f), mBuilding(nullptr), mSmoke{nullptr, nullptr, nullptr}, mActive(false), mLeft(0.0f),
      mTop(0.0f), mAreaCache(static_cast<size_t>(kCacheSide * kCacheSide), 0)
{
    mFrameRate = 35.0f;
    mSize = 1.3f;
}

GasGrenadeExplosion::GasGrenadeExplosion(const VX::Vec3f& centre) : GasGrenadeExplosion()
{
    // A cloud in a building gives no light and keeps to that building.
    mPosition = centre;
    const MapElement* element = gMap != nullptr ? gMap->GetElement(VX::Vec2f(centre.x, centre.z)) : nullptr;
    mBuilding = element != nullptr ? element->mBuilding : nullptr;
    mLightIntensity = mBuilding != nullptr ? 0.0f : 255.0f;
    mLeft = centre.x - kReach;
    mTop = centre.z - kReach;
    mActive = true;

    // The three layers.
    for (int i = 0; i < kSystems; ++i)
    {
        SmokeParticleSystem* smoke = new SmokeParticleSystem();
        // A layer must stay in the world while this cloud points at it, even when empty;
        // ReleaseSmoke turns the flag on.
        smoke->mRemoveWhenEmpty = false;
        smoke->mFadeAlpha = 1;
        smoke->mFadeRate = kLayers[i].mFadeRate;
        smoke->mParticleLifetime = kLayers[i].mLifetime;
        smoke->mSpread = kLayers[i].mJitter;
        smoke->mGravity = kLayers[i].mGravity;
        smoke->mParticleColor = kLayers[i].mColour;
        mSmoke[i] = smoke;
    }
    // The puffs, this machine's own.
    for (int pass = 0; pass < kPasses; ++pass)
    {
        for (int i = 0; i < kSystems; ++i)
        {
            // Separate statements fix the order of the draws; as arguments of one call their order
            // would be unspecified.
            const float r1 = gRandomLocal.NextFloat();
            const float r2 = gRandomLocal.NextFloat();
            const float r3 = gRandomLocal.NextFloat();
            const float r4 = gRandomLocal.NextFloat();
            const float r5 = gRandomLocal.NextFloat();
            // A puff starts within 2 units of the centre in x and z and 0.8 to 1.8 above it. The
            // 30 passes give 30 puffs a layer, 90 in all.
            mSmoke[i]->Emit(VX::Vec3f(centre.x + 4.0f * r5 - 2.0f, centre.y + r4 + 0.8f, centre.z + 4.0f * r3 - 2.0f),
                            VX::Vec3f(0.25f * r2 - 0.125f, kLayers[i].mFall, 0.25f * r1 - 0.125f), 1.0f, 0);
        }
    }
    // The world draws the layers.
    for (SmokeParticleSystem*& smoke : mSmoke)
    {
        if (g_pWorld != nullptr)
        {
            g_pWorld->AddVisualDynamic(smoke);
        }
        else
        {
            // With no world nothing else would own the layer. The null makes Advance skip it, so
            // the first Advance finds no particles and ends the smoke.
            delete smoke;
            smoke = nullptr;
        }
    }
}

void GasGrenadeExplosion::ReleaseSmoke()
{
    for (SmokeParticleSystem*& smoke : mSmoke)
    {
        // The flag is set before the pointer is dropped, since after that the layer can no longer
        // be reached from here.
        if (smoke != nullptr)
            smoke->mRemoveWhenEmpty = true;
        smoke = nullptr;
    }
    mActive = false;
}

bool GasGrenadeExplosion::InArea(float x, float z)
{
    const float dx = x - mLeft;
    const float dz = z - mTop;
    // Written as a negated test so that a NaN coordinate fails too and never becomes an index.
    if (!(dx >= 0.0f && dz >= 0.0f && dx <= 2.0f * kReach && dz <= 2.0f * kReach))
        return false;
    // Offsets dx 12.7 and dz 3.2 give slot 3 x 41 + 12 = 135. The first point asked in a unit
    // square settles the answer for the whole square, for as long as the cloud lives.
    uint8_t& cached = mAreaCache[static_cast<size_t>(static_cast<int>(dz) * kCacheSide + static_cast<int>(dx))];
    if (cached != 0)
        return cached == 2;
    const MapElement* element = gMap != nullptr ? gMap->GetElement(VX::Vec2f(x, z)) : nullptr;
    bool inside = false;
    if (element != nullptr)
    {
        if (mBuilding != nullptr)
            inside = element->mBuilding == mBuilding;
        else
            inside = element->mBuilding == nullptr || BuildingAccess::Get().IsPointOutside(element->mBuilding, VX::Vec2f(x, z));
    }
    // A point with no map element is stored as outside as well.
    cached = inside ? 2 : 1;
    return inside;
}

void GasGrenadeExplosion::Advance(float dt)
{
    // A light of 255 is out after just under a second. It fades ahead of the early return, so it
    // goes on fading when the smoke has already been released.
    mLightIntensity -= 256.0f * dt;
    if (!mActive)
        return;
    bool anyLeft = false;
    for (SmokeParticleSystem* smoke : mSmoke)
    {
        if (smoke == nullptr)
            continue;
        for (int list = 0; list < 2; ++list)
        {
            for (QuadObject::Particle& particle : smoke->GetParticleList(list))
            {
                anyLeft = true;
                const float dx = particle.mPosition.x - mPosition.x;
                const float dz = particle.mPosition.z - mPosition.z;
                const float m = dx > dz ? dx : dz;
                if (m == 0.0f)
                    continue;
                const float s = particle.mSize;
                // The halving repeats on each call that still finds the point outside: a size of 1
                // becomes 0.5, then 0.25.
                if (!InArea(particle.mPosition.x + s * dx / m, particle.mPosition.z + s * dz / m))
                    particle.mSize *= 0.5f;
            }
        }
    }
    if (!anyLeft)
        ReleaseSmoke();
}

bool GasGrenadeExplosion::IsFinished() const
{
    return !mActive && !(mLightIntensity > 0.0f);
}

void GasGrenadeExplosion::Render()
{
    ExplosionDraw(*this, mLightIntensity);
}
