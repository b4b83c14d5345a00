/*
 * Throws, draws and detonates a grenade on a fuse. Detonate first calls Split, which puts three
 * children into the world while the split count allows it, and then sets off the shared dynamite
 * blast. Each child is a full grenade that goes through the same steps with a count one lower, and
 * this ends the chain.
 */
#include "game/objects/Grenade.h"

#include "game/characters/Character.h"
#include "game/sim/Archive.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/World.h"
#include "game/objects/Dynamite.h"
#include "game/objects/GasGrenade.h"
#include "game/objects/GrenadeExplosion.h"

namespace
{
const float kThrowCapBeforeFuse = 0.4f;
} // namespace

Grenade::Grenade() : Ballistic(), mSplitCount(0)
{
    mDamage = 150.0f;
    mRadius = 6.0f;
    mDamageDelay = 0.0f;
    mRestitution = 0.5f;
    mCollideWithObstacles = true;
    mModelHeight = 0.2f;
    mModel = GasGrenade::sModel;
}

void Grenade::Throw(const VX::Vec3f& start, const VX::Vec3f& aim, float spread)
{
    // (r + 1) x 2 seconds.
    ThrowWithFuse(start, aim, spread, 2.0f, 2.0f, kThrowCapBeforeFuse);
}

void Grenade::Render()
{
    float angles[3];
    float spin[3];
    FlightFacing(-0.015f, false, angles, spin);
    RenderFacing(angles, spin);
}

void Grenade::Detonate()
{
    Character* ownerCharacter = mOwnerID != -1 ? Character::FromID(mOwnerID) : nullptr;
    // An owner who can no longer be found becomes -1 for the children and null for the blast.
    Split(ownerCharacter != nullptr ? mOwnerID : -1);
    GrenadeExplosion::Blast(mPosition, ownerCharacter, Dynamite::sSound);
}

void Grenade::Split(int owner)
{
    if (mSplitCount < 1 || g_pWorld == nullptr)
        return;
    for (int i = 0; i < 3; ++i)
    {
        Grenade* child = new Grenade();
        child->mOwnerID = owner;
        child->mSplitCount = mSplitCount - 1;
        child->mPosition = mPosition;
        if (child->mPosition.y < 0.1f)
            child->mPosition.y = 0.1f;
        // The children are lockstep objects, so the order of these draws, with the fuse last, must
        // be the same on every machine.
        const float r1 = gRandomWeapons.NextFloat();
        const float r2 = gRandomWeapons.NextFloat();
        const float r3 = gRandomWeapons.NextFloat();
        child->mVelocity = VX::Vec3f((r3 - 0.5f) * 4.0f, r2 * 2.0f + 5.0f, (r1 - 0.5f) * 4.0f);
        // A fuse of 0.9 to 1.1.
        child->mFuseTime = gRandomWeapons.NextFloat() * 0.2f + 0.9f;
        g_pWorld->AddDeterministicDynamic(child);
    }
}
