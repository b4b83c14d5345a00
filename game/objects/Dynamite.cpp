#include "game/objects/Dynamite.h"

#include <cmath>

#include "game/core/DeterministicRandom.h"

TW_IMPLEMENT_SERIAL(Dynamite, Serializable, 1)

namespace
{
const float kThrowCapBeforeFuse = 0.2f;
} // namespace

Dynamite::Dynamite() : Ballistic()
{
    mDamage = 800.0f;
    mRadius = 4.0f;
    mDamageDelay = 0.0f;
    mRestitution = 0.7f;
    mCollideWithObstacles = true;
}

void Dynamite::Throw(const VX::Vec3f& start, const VX::Vec3f& aim, float spread)
{
    mPosition = start;
    const VX::Vec3f target = SpreadAim(aim, spread);
    mFuseTime = gRandomWeapons.NextFloat() * 0.5f + 1.7f;
    VX::Vec3f v(target.x - start.x, target.y - start.y, target.z - start.z);
    float t = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) * 0.2f;
    if (t > mFuseTime - kThrowCapBeforeFuse)
        t = mFuseTime - kThrowCapBeforeFuse;
    if (t > 0.0f)
        v = VX::Vec3f(v.x / t, v.y / t, v.z / t);
    v.y += t * mGravity * 0.4f;
    mVelocity = v;
}
