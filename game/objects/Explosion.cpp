/*
 * Moves one fire burst per call: random sideways pushes and a steady vertical one change its
 * drift, the drift moves it, and the base class then plays its frames.
 */
#include "game/objects/Explosion.h"

#include "game/sim/DeterministicRandom.h"

std::vector<VX::Texture*> Explosion::sShortFrames;
std::vector<VX::Texture*> Explosion::sLongFrames;

Explosion::Explosion() : mDrift(0.0f, 0.0f, 0.0f), mWobble(0.0f), mRise(-0.7f), mSpinSpeed(0.0f)
{
    SetColor(VX::RenderColor(255, 255, 255, 192));
}

void Explosion::Advance(float dt)
{
    const float r1 = gRandomLocal.NextFloat();
    const float r2 = gRandomLocal.NextFloat();
    // The draw minus 0.5 pushes either way; a wobble of 0 leaves x and z drift unchanged.
    mDrift.x += dt * mRise * (r1 - 0.5f) * mWobble;
    mDrift.y -= dt * mRise;
    mDrift.z += dt * mRise * (r2 - 0.5f) * mWobble;
    mPosition = VX::Vec3f(mPosition.x + dt * mDrift.x, mPosition.y + dt * mDrift.y, mPosition.z + dt * mDrift.z);
    mRotation += dt * mSpinSpeed;
    VisualEffect::Advance(dt);
}

bool Explosion::IsFinished() const
{
    return mFrames.empty() || VisualEffect::IsFinished();
}
