/*
 * Sets up the smoke system of the street steam, gives it to the world and passes each puff on to
 * it. StartStreetSteam needs g_pWorld to exist.
 */
#include "game/objects/TileEngineSteam.h"

#include "engine/render/RenderColor.h"
#include "game/objects/SmokeParticleSystem.h"
#include "game/sim/World.h"

SmokeParticleSystem* StartStreetSteam()
{
    SmokeParticleSystem* smoke = new SmokeParticleSystem();
    smoke->mGravity = -2.0f;
    smoke->mFadeRate = 0.8f;
    smoke->mSpread = 4.0f;
    smoke->mParticleColor = VX::RenderColor(200, 200, 200, 10);
    // Kept while empty, so the returned pointer still serves after a pause between puffs.
    smoke->mRemoveWhenEmpty = false;
    g_pWorld->AddVisualDynamic(smoke);
    return smoke;
}

void EmitStreetSteam(SmokeParticleSystem& smoke, const VX::Vec3f& position, const VX::Vec3f& velocity, float growth,
                     int list)
{
    smoke.Emit(position, velocity, growth, list);
}
