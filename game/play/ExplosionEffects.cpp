/*
 * Turns five kinds of step event into visual objects at the event's position. ShowExplosionEffect
 * picks what to build by kind, and IsExplosionEffect answers for the same kinds, so a new kind
 * belongs in both switches. Each object built goes through AddVisual, which hands it to the world
 * or deletes it. The random numbers drawn here come from gRandomLocal.
 */
#include "game/play/ExplosionEffects.h"

#include "engine/core/VXMath.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/World.h"
#include "game/objects/DoorExplosion.h"
#include "game/objects/GasGrenadeExplosion.h"
#include "game/objects/GrenadeExplosion.h"
#include "game/objects/SmokeParticleSystem.h"
#include "game/objects/VehicleExplosionEffect.h"
#include "game/objects/VehicleShockwave.h"

namespace
{
const float kTwoPi = 6.2831855f;

// The caller gives the object up here: without a world it is deleted at once, so the pointer must
// not be used after the call.
void AddVisual(Dynamic* dynamic)
{
    if (g_pWorld != nullptr)
        g_pWorld->AddVisualDynamic(dynamic);
    else
        delete dynamic;
}

// A thrown-up car's fire sprites, its three ground rings and its black smoke.
void ShowVehicleExplosion(const VX::Vec3f& p)
{
    // Fire.
    for (int i = 0; i < 15; ++i)
    {
        // Separate statements fix the order of the draws; C++ leaves the order of constructor
        // arguments unspecified. A draw of 0.25 gives a = 0.5.
        const float a = 1.0f - 2.0f * gRandomLocal.NextFloat();
        const float b = 1.0f - 2.0f * gRandomLocal.NextFloat();
        const float w = 2.0f * gRandomLocal.NextFloat() + 1.0f;
        const float h = 1.5f * gRandomLocal.NextFloat() + 1.0f;
        const float r5 = gRandomLocal.NextFloat();
        const float r6 = gRandomLocal.NextFloat();
        // With draws from 0 to 1, x runs from p.x - 2 to p.x + 1 and z from p.z - 1 to p.z + 2.
        AddVisual(new VehicleExplosionEffect(VX::Vec3f(p.x + a - r6, h, p.z + b + r5), w));
    }

    // The rings, the fastest lowest.
    AddVisual(new VehicleShockwave(VX::Vec3f(p.x, p.y + 0.1f, p.z), 2.925f, 20.0f));
    AddVisual(new VehicleShockwave(VX::Vec3f(p.x, p.y + 0.2f, p.z), 2.275f, 14.8f));
    AddVisual(new VehicleShockwave(VX::Vec3f(p.x, p.y + 0.3f, p.z), 1.105f, 8.8f));

    // Smoke.
    SmokeParticleSystem* smoke = new SmokeParticleSystem();
    smoke->mRemoveWhenEmpty = true;
    smoke->mFadeRate = 0.5f;
    smoke->mParticleLifetime = 1.3f;
    smoke->mSpread = 15.0f;
    smoke->mGravity = -0.5f;
    smoke->mParticleColor = VX::RenderColor(20, 20, 20, 50);
    smoke->mFadeAlpha = 0;
    // The burst follows the settings it may read and precedes AddVisual, which may delete the
    // system.
    smoke->EmitBurst(p, 75, 0.7f);
    AddVisual(smoke);
}

// The dust a wreck raises where it lands.
void ShowVehicleCrashDust(const VX::Vec3f& p)
{
    SmokeParticleSystem* dust = new SmokeParticleSystem();
    dust->mRemoveWhenEmpty = true;
    dust->mFadeRate = 0.7f;
    dust->mSpread = 15.0f;
    dust->mGravity = -0.7f;
    dust->mParticleColor = VX::RenderColor(100, 100, 90, 15);
    dust->mFadeAlpha = 1;
    for (int i = 0; i < 75; ++i)
    {
        // The angle turns a horizontal vector of length 3: a draw of 0.25 is a quarter turn, about
        // (0, 1, 3). The start point has its own draws, within 2 units of p.x and p.z.
        const float alpha = kTwoPi * gRandomLocal.NextFloat();
        const float r2 = gRandomLocal.NextFloat();
        const float r3 = gRandomLocal.NextFloat();
        dust->Emit(VX::Vec3f(p.x + 4.0f * r3 - 2.0f, p.y + 0.3f, p.z + 4.0f * r2 - 2.0f),
                   VX::Vec3f(3.0f * VX::Cos(alpha), 1.0f, 3.0f * VX::Sin(alpha)), 0.7f, 0);
    }
    AddVisual(dust);
}
} // namespace

bool IsExplosionEffect(const StepEvent& event)
{
    switch (event.mKind)
    {
    case StepEvent::VEHICLE_EXPLOSION_EFFECT:
    case StepEvent::VEHICLE_CRASH_DUST:
    case StepEvent::GRENADE_EXPLOSION_EFFECT:
    case StepEvent::GAS_CLOUD_EFFECT:
    case StepEvent::DOOR_EXPLOSION_EFFECT:
        return true;
    default:
        return false;
    }
}

void ShowExplosionEffect(const StepEvent& event)
{
    const VX::Vec3f& at = event.mEffectPosition;
    switch (event.mKind)
    {
    case StepEvent::VEHICLE_EXPLOSION_EFFECT:
        ShowVehicleExplosion(at);
        break;
    case StepEvent::VEHICLE_CRASH_DUST:
        ShowVehicleCrashDust(at);
        break;
    // Each flash makes its own smoke (and the grenade its soot) before it
    // joins the list itself.
    case StepEvent::GRENADE_EXPLOSION_EFFECT:
        AddVisual(new GrenadeExplosion(at));
        break;
    case StepEvent::GAS_CLOUD_EFFECT:
        AddVisual(new GasGrenadeExplosion(at));
        break;
    case StepEvent::DOOR_EXPLOSION_EFFECT:
        AddVisual(new DoorExplosion(at));
        break;
    // Other kinds are ignored, so a caller need not ask IsExplosionEffect first.
    default:
        break;
    }
}
