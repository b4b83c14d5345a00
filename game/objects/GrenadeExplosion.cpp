/*
 * Divides a blast between the lockstep and the screen. Blast runs in the step: it shakes the
 * camera, throws the casing with the weapons' generator and posts the flash and the sound as
 * events. The constructor makes what is only shown, the smoke and the soot, and draws from the
 * local generator, so it leaves the lockstep's numbers alone. New objects pass through Hand, which
 * settles who owns them.
 */
#include "game/core/LocalSeat.h"
#include "game/objects/GrenadeExplosion.h"

#include "engine/core/VXMath.h"
#include "engine/render/Vec2f.h"
#include "game/characters/Character.h"
#include "game/core/CameraShake.h"
#include "game/sim/DeterministicRandom.h"
#include "game/core/SoundCuePlayer.h"
#include "game/sim/StepEvents.h"
#include "game/sim/World.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/objects/Debris.h"
#include "game/objects/SmokeParticleSystem.h"
#include "game/objects/Soot.h"

std::vector<VX::Texture*> GrenadeExplosion::sFrames;

namespace
{
const float kTwoPi = 6.2831855f;
const int kSmokeParticles = 60;

bool InsideBuilding(const VX::Vec3f& point)
{
    const MapElement* element = gMap != nullptr ? gMap->GetElement(VX::Vec2f(point.x, point.z)) : nullptr;
    return element != nullptr && element->mBuilding != nullptr;
}

// Takes ownership of the object: the world's deterministic or visual list receives it, and without
// a world it is deleted, so callers must not use it afterwards.
void Hand(Dynamic* dynamic, bool deterministic)
{
    if (g_pWorld == nullptr)
    {
        delete dynamic;
        return;
    }
    if (deterministic)
        g_pWorld->AddDeterministicDynamic(dynamic);
    else
        g_pWorld->AddVisualDynamic(dynamic);
}
} // namespace

GrenadeExplosion::GrenadeExplosion() : mLightIntensity(0.0f)
{
    mFrames = sFrames;
}

GrenadeExplosion::GrenadeExplosion(const VX::Vec3f& position)
{
    // The frames, and the flash that a room swallows.
    mFrames = sFrames;
    mFrameRate = 35.0f;
    mSize = 1.3f;
    mPosition = position;
    mLightIntensity = InsideBuilding(position) ? 0.0f : 255.0f;

    // A grey burst of smoke, its shade this machine's own.
    SmokeParticleSystem* smoke = new SmokeParticleSystem();
    smoke->mRemoveWhenEmpty = true;
    smoke->mFadeRate = 0.03f;
    smoke->mParticleLifetime = 1.5f;
    smoke->mSpread = 15.0f;
    smoke->mGravity = -0.5f;
    smoke->mFadeAlpha = 1;
    // The shade runs from 36 (0 - 0.75 times 45 plus 70 is 36.25) up to 81, well inside a byte.
    const int grey = static_cast<int>((gRandomLocal.NextFloat() - 0.75f) * 45.0f + 70.0f);
    smoke->mParticleColor = VX::RenderColor(static_cast<uint8_t>(grey), static_cast<uint8_t>(grey),
                                            static_cast<uint8_t>(grey), 25);
    smoke->EmitBurst(position, kSmokeParticles, 1.0f);

    // The smoke and the soot mark.
    Hand(smoke, false);
    Hand(new Soot(position), false);
}

void GrenadeExplosion::ThrowCasing(const VX::Vec3f& position, Character* owner)
{
    // The casing's bits: lockstep objects, from the lockstep's generator.
    for (int i = 0; i < kDebrisCount; ++i)
    {
        // The angle is drawn before the upward speed, and this order is part of the lockstep. Each
        // bit leaves at 3 units a second along the ground and 2 to 8 upwards; a draw of 0.25 is a
        // quarter turn and sends it along z.
        const float a = kTwoPi * gRandomWeapons.NextFloat();
        const float up = 6.0f * gRandomWeapons.NextFloat() + 2.0f;
        const VX::Vec3f velocity(3.0f * VX::Cos(a), up, 3.0f * VX::Sin(a));
        Hand(new Debris(owner, Debris::HANDGRENADE, position, velocity), true);
    }
}

void GrenadeExplosion::ShakeIfSeen(const VX::Vec3f& point)
{
    const MapElement* element = gMap != nullptr ? gMap->GetElement(VX::Vec2f(point.x, point.z)) : nullptr;
    const int slot = LocalSeat::GetFamilyIndex();
    // A point with no map element shakes nothing.
    if (element != nullptr && element->IsVisibleTo(slot))
        PostCameraShake(0.1f, 100);
}

void GrenadeExplosion::Blast(const VX::Vec3f& point, Character* owner, SoundSample* sound)
{
    ShakeIfSeen(point);
    // The casing and the flash start 0.9 above the point; the shake and the sound keep the point
    // itself.
    const VX::Vec3f flash(point.x, point.y + 0.9f, point.z);
    ThrowCasing(flash, owner);
    PostVisualEffect(StepEvent::GRENADE_EXPLOSION_EFFECT, flash);
    if (sound != nullptr)
        PostSoundCue(sound, CUE_COMBAT, point, false, true);
}

void GrenadeExplosion::Advance(float dt)
{
    // The value goes on falling below zero, so the end is tested as not above 0 rather than equal
    // to 0.
    mLightIntensity -= 256.0f * dt;
    VisualEffect::Advance(dt);
}

bool GrenadeExplosion::IsFinished() const
{
    // Inside a building the light starts at 0, so without frames the effect is over at once.
    if (mFrames.empty())
        return !(mLightIntensity > 0.0f);
    return VisualEffect::IsFinished();
}

void GrenadeExplosion::Render()
{
    ExplosionDraw(*this, mLightIntensity);
}
