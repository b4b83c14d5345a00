// The street steam the tile engine lets rise: one smoke system for the whole
// city, made at a game's first frame and then kept by the world.

#include "game/map/tiles/TileEngine.h"

#include "engine/render/RenderColor.h"
#include "game/objects/SmokeParticleSystem.h"
#include "game/sim/World.h"

void TileEngine::EmitSmoke(const VX::Vec3f& position, const VX::Vec3f& velocity, float growth, int list)
{
    if (mSmoke != nullptr)
        mSmoke->Emit(position, velocity, growth, list);
}

void TileEngine::StartStreetSteam()
{
    mSmoke = new SmokeParticleSystem();
    mSmoke->mGravity = -2.0f;
    mSmoke->mFadeRate = 0.8f;
    mSmoke->mSpread = 4.0f;
    mSmoke->mParticleColor = VX::RenderColor(200, 200, 200, 10);
    mSmoke->mRemoveWhenEmpty = false;
    g_pWorld->AddVisualDynamic(mSmoke);
    mSmokeHandedToWorld = true;
}
