/*
 * Sets up a charge that gravity does not pull, gives it a random fuse and carries out its blast.
 * The placing constructor builds on the default one, which copies the shared model pointer, so a
 * bomb made before LoadResources has no model. Detonate acts through other classes: it shakes the
 * view, throws splinters, posts the flash and sound, and has the door destroyed.
 */
#include "game/objects/DoorBomb.h"

#include <string>

#include "engine/core/Sound.h"
#include "game/characters/Character.h"
#include "game/sim/Archive.h"
#include "game/sim/DeterministicRandom.h"
#include "game/core/SoundCuePlayer.h"
#include "game/sim/StepEvents.h"
#include "game/sim/World.h"
#include "game/map/logic/BuildingAccess.h"
#include "game/objects/DoorExplosion.h"
#include "game/objects/GrenadeExplosion.h"
#include "game/objects/SharedSceneModel.h"

SceneObject* DoorBomb::sModel = nullptr;
SoundSample* DoorBomb::sSound = nullptr;

namespace
{
const char* const kModelFile = "data/models/general/items/weapons/dynamite_one_stick.vxo";
const char* const kSoundFile = "data/sound/fx/grenade.wav";
} // namespace

DoorBomb::DoorBomb() : Ballistic(), mBuilding(nullptr)
{
    mDamage = 100.0f;
    mRadius = 2.0f;
    mRestitution = 0.5f;
    mDamageDelay = 0.0f;
    mCollideWithObstacles = true;
    mGravity = 0.0f;
    mModel = sModel;
    mModelHeight = SharedSceneModel::Radius(sModel);
}

// The fuse keeps the low three bits of a weapons draw: 13 gives 5, plus 3 makes 8 seconds.
DoorBomb::DoorBomb(float x, float y, float z, Building* building, Character* owner) : DoorBomb()
{
    mOwnerID = owner != nullptr ? owner->GetID() : -1;
    mPosition = VX::Vec3f(x, y, z);
    mBuilding = building;
    // 3 to 10 seconds.
    mFuseTime = static_cast<float>((gRandomWeapons.NextInt() & 7u) + 3u);
}

void DoorBomb::Detonate()
{
    // The owner is stored as an ID and looked up only now, so no character pointer is held while
    // the fuse burns.
    Character* owner = mOwnerID != -1 ? Character::FromID(mOwnerID) : nullptr;
    GrenadeExplosion::ShakeIfSeen(mPosition);
    DoorExplosion::ThrowSplinters(mPosition, owner);
    PostVisualEffect(StepEvent::DOOR_EXPLOSION_EFFECT, mPosition);
    if (sSound != nullptr)
        PostSoundCue(sSound, CUE_COMBAT, mPosition, false, true);
    if (mBuilding != nullptr)
        BuildingAccess::Get().DestroyBusinessDoor(mBuilding);
}

bool DoorBomb::LoadResources()
{
    FreeResources();
    sModel = SharedSceneModel::Load(kModelFile);
    sSound = Sound::LoadSound(kSoundFile, true);
    return true;
}

void DoorBomb::FreeResources()
{
    SharedSceneModel::Free(sModel);
    Sound::FreeSound(sSound);
    sSound = nullptr;
}
