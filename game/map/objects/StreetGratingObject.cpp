/*
 * Draws a street piece and emits smoke at the grating, with the emission count worked out once per
 * render stamp and shared by the tiles that use the object.
 */
#include "game/map/objects/StreetGratingObject.h"

#include "engine/core/VXMath.h"
#include "engine/render/Matrix.h"
#include "game/sim/DeterministicRandom.h"
#include "game/map/tiles/TileEngine.h"

StreetGratingObject::StreetGratingObject(VX::VXO& model) : StreetObject(model)
{
}

void StreetGratingObject::Render(const VX::Matrix& world, Tile* owner, bool shadowPass)
{
    // Steam rises from gratings outside the view as well, hence also in the
    // shadow pass. The particles are effects, drawn from the local generator.
    if (gTileEngine && gTileEngine->mSmoke)
    {
        int count = GetEmitCount();
        if (count > 50)
            count = 50;
        for (int n = 0; n < count; ++n)
        {
            // k runs from 0 to 7, which spreads the particles along the grating from z = -0.35 to
            // 0.35 in steps of 0.1.
            int k = int(gRandomLocal.NextInt() & 7u);
            VX::Vec3f position = world.Transform(VX::Vec3f(-2.4f, 0.0f, float(k) * 0.1f - 0.35f));
            gTileEngine->EmitSmoke(position, VX::Vec3f(0, 0, 0), 1.0f, 0);
        }
    }
    StreetObject::Render(world, owner, shadowPass);
}

int StreetGratingObject::GetEmitCount()
{
    const int frameTime = gTileEngine ? gTileEngine->GetFrameTime() : 0;
    // This also covers a missing tile engine, and it keeps the division below from meeting a zero
    // rate.
    if (frameTime <= 0)
        return 0;
    const float rate = float(frameTime) * mEmitRate;
    // A 16 ms frame gives a rate of 0.16, 1 / 0.16 = 6.25 and a period of 7 frames, about 112 ms.
    const int period = int(VX::Floor(1.0f / rate)) + 1;
    const int stamp = gTileEngine->mRenderStamp;
    if (stamp == mEmitStamp)
        return mEmitCount;
    mEmitStamp = stamp;
    if (mEmitCounter % period == 0)
    {
        mEmitCounter = 1;
        mEmitCount = 1;
    }
    else
    {
        ++mEmitCounter;
        mEmitCount = 0;
    }
    return mEmitCount;
}
