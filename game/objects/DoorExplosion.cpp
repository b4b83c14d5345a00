/*
 * Shows a blown door as a fading light with a burst of smoke, and separately throws the door's
 * splinters. The constructor hands its smoke to the world's visual list, while ThrowSplinters is
 * static and feeds the lockstep list, so the flash can be made without touching the synchronised
 * generator. Advance dims the light, and IsFinished relies on that when there are no frames to
 * play.
 */
#include "game/objects/DoorExplosion.h"

#include "engine/core/VXMath.h"
#include "engine/render/Vec2f.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/World.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/objects/Debris.h"
#include "game/objects/SmokeParticleSystem.h"

std::vector<VX::Texture*> DoorExplosion::sFrames;

namespace
{
const int kSplinters = 7;
} // namespace

DoorExplosion::DoorExplosion()
{
    mFrames = sFrames;
}

DoorExplosion::DoorExplosion(const VX::Vec3f& position)
{
    mFrames = sFrames;
    mPosition = position;
    mFrameRate = 35.0f;
    mSize = 1.5f;
    // The world's x and z give the map position. A tile with a building starts the light at 0; any
    // other place, or no map, starts it at 255, which fades in about one second.
    const MapElement* element = gMap != nullptr ? gMap->GetElement(VX::Vec2f(position.x, position.z)) : nullptr;
    mLightIntensity = element != nullptr && element->mBuilding != nullptr ? 0.0f : 255.0f;

    SmokeParticleSystem* smoke = new SmokeParticleSystem();
    smoke->mParticleLifetime = 1.5f;
    smoke->mRemoveWhenEmpty = true;
    smoke->mFadeRate = 0.03f;
    smoke->mSpread = 15.0f;
    smoke->mGravity = -0.5f;
    smoke->mFadeAlpha = 1;
    smoke->mParticleColor = VX::RenderColor(70, 70, 70, 35);
    smoke->EmitBurst(position, 60, 1.0f);
    if (g_pWorld != nullptr)
        g_pWorld->AddVisualDynamic(smoke);
    else
        delete smoke;
}

void DoorExplosion::ThrowSplinters(const VX::Vec3f& position, Character* owner)
{
    // The door's splinters are lockstep objects: the bomb that made this
    // flash goes off on every machine, and the splinters draw the lockstep's
    // generator.
    for (int i = 0; i < kSplinters; ++i)
    {
        // Two draws per splinter, in separate statements because C++ leaves the order of argument
        // evaluation open. A g of 0.5 gives an upward speed of 5.
        const float a = gRandomWeapons.NextFloat() * 6.2831855f;
        const float g = gRandomWeapons.NextFloat();
        Debris* splinter = new Debris(owner, Debris::HANDGRENADE, position,
                                      VX::Vec3f(3.0f * VX::Cos(a), 6.0f * g + 2.0f, 3.0f * VX::Sin(a)));
        if (g_pWorld != nullptr)
            g_pWorld->AddDeterministicDynamic(splinter);
        else
            delete splinter;
    }
}

void DoorExplosion::Advance(float dt)
{
    mLightIntensity -= 256.0f * dt;
    VisualEffect::Advance(dt);
}

bool DoorExplosion::IsFinished() const
{
    if (mFrames.empty())
        return mLightIntensity <= 0.0f;
    return VisualEffect::IsFinished();
}

void DoorExplosion::Render()
{
    ExplosionDraw(*this, mLightIntensity);
}
