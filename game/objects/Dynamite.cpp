#include "game/objects/Dynamite.h"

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
    ThrowWithFuse(start, aim, spread, 0.5f, 1.7f, kThrowCapBeforeFuse);
}
