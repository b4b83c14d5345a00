/*
 * Sets up one fire sprite in its constructor, taking frame rate and size from the local generator,
 * so the synchronised one that the lockstep draws from stays untouched.
 */
#include "game/objects/VehicleExplosionEffect.h"

#include "game/sim/DeterministicRandom.h"
#include "game/objects/VehicleExplosion.h"

VehicleExplosionEffect::VehicleExplosionEffect(const VX::Vec3f& position, float sizeSpread)
{
    mFrames = GetVehicleExplosionFrames();
    mLoop = false;
    mPosition = position;
    const float r1 = gRandomLocal.NextFloat();
    mFrameRate = 20.0f + 5.0f * r1;
    const float r2 = gRandomLocal.NextFloat();
    mSize = 0.5f + r2 * sizeSpread;
    SetColor(VX::RenderColor(255, 255, 255, 255));
    mAdditive = 1;
    mOrientation = FACE_CAMERA;
}
