#pragma once

namespace VX
{
class Vec3f;
}
class SceneRenderer;
class SmokeParticleSystem;

// The drawn city map. Only what the tile objects read is here so far: the frame
// counter, the measured frame time and the steam effect.
class TileEngine
{
public:
    TileEngine() = default;
    TileEngine(const TileEngine&) = delete;
    TileEngine& operator=(const TileEngine&) = delete;

    // mFrameTime, but at most 62 ms, so a long pause does not make animated
    // objects jump.
    int GetFrameTime() const;

    // Hands one steam particle to mSmoke. Until the effects are built there is
    // no smoke effect and so nothing to hand it to.
    void EmitSmoke(const VX::Vec3f& position, const VX::Vec3f& velocity, float size, int flags);

    // Created on the first in-game render once the effects exist; null until then.
    SmokeParticleSystem* mSmoke = nullptr;
    // Counts renders, so shared objects can tell a new frame from a second tile.
    int mRenderStamp = 0;
    float mLampIntensity = 0.0f;
    // Milliseconds of game time between the last two renders, never negative.
    int mFrameTime = 0;
    int mLastRenderTime = 0;
};

extern TileEngine* gTileEngine;
// The scene renderer of the running game (one per game); null outside a game,
// and then tile objects queue nothing.
extern SceneRenderer* gSceneRenderer;
