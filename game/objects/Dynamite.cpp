/*
 * Sets up a thrown stick of dynamite, passes its blast to GrenadeExplosion and works out how it is
 * drawn in flight and at rest. Its load step also fills the frames of GrenadeExplosion and the
 * texture of Soot, so both depend on this class being loaded and lose their pictures when it is
 * freed.
 */
#include "game/objects/Dynamite.h"

#include <cmath>

#include "engine/core/Sound.h"
#include "engine/render/TextureManager.h"
#include "engine/render/Vec2f.h"
#include "game/characters/Character.h"
#include "game/sim/GameTime.h"
#include "game/objects/GrenadeExplosion.h"
#include "game/objects/SharedSceneModel.h"
#include "game/objects/Soot.h"

SceneObject* Dynamite::sModel = nullptr;
SoundSample* Dynamite::sSound = nullptr;

namespace
{
const float kThrowCapBeforeFuse = 0.2f;
const char* const kModelFile = "data/models/general/items/weapons/dynamite_one_stick.vxo";
const char* const kSoundFile = "data/sound/fx/grenade.wav";
const char* const kFrames = "data/effect_textures/grenade/grenade_%2.2d.tga";
const char* const kSootTexture = "data/effect_textures/Grenade_soot/Grenade_soot_64.tga";
} // namespace

Dynamite::Dynamite() : Ballistic()
{
    mDamage = 800.0f;
    mRadius = 4.0f;
    mDamageDelay = 0.0f;
    mRestitution = 0.7f;
    mCollideWithObstacles = true;
    mModel = sModel;
    mModelHeight = SharedSceneModel::Radius(sModel);
}

void Dynamite::Throw(const VX::Vec3f& start, const VX::Vec3f& aim, float spread)
{
    ThrowWithFuse(start, aim, spread, 0.5f, 1.7f, kThrowCapBeforeFuse);
}

void Dynamite::Detonate()
{
    GrenadeExplosion::Blast(mPosition, mOwnerID != -1 ? Character::FromID(mOwnerID) : nullptr, sSound);
}

void Dynamite::Render()
{
    // Only copies of the angles and spin are changed, so drawing leaves the object's own values
    // untouched.
    float angles[3] = {mAngles[0], mAngles[1], mAngles[2]};
    float spin[3] = {mSpin[0], mSpin[1], mSpin[2]};
    const VX::Vec3f d = mDrawVelocity;
    const float m = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The threshold tells flying from resting and also keeps the divisions by m away from zero.
    if (m > 0.1f)
    {
        spin[1] = 15.0f;
        // The tumble follows the game clock at 15 radians a second, so at 2000 ms the angle is 30.
        angles[1] = static_cast<float>(gGameTime.GetTime()) * 15.0f * 0.001f;
        // Turns the stick to its horizontal direction of flight.
        angles[0] = -VX::Vec2f(d.z / m, -d.x / m).GetAngle();
    }
    else
    {
        // A quarter turn lays the stopped stick flat.
        angles[1] = 1.5707964f;
        spin[1] = 0.0f;
    }
    RenderFacing(angles, spin);
}

bool Dynamite::LoadResources()
{
    // The old resources must go first, as the assignments below would overwrite the only pointers
    // to them.
    FreeResources();
    sModel = SharedSceneModel::Load(kModelFile);
    sSound = Sound::LoadSound(kSoundFile, true);
    GrenadeExplosion::sFrames = LoadTextureSequence(kFrames, GrenadeExplosion::kFrameCount);
    Soot::sTexture = VX::gTextureManager != nullptr ? VX::gTextureManager->LoadTexture(kSootTexture) : nullptr;
    return true;
}

void Dynamite::FreeResources()
{
    SharedSceneModel::Free(sModel);
    Sound::FreeSound(sSound);
    sSound = nullptr;
    // Textures can be destroyed only while the manager exists; without it the pointers are just
    // dropped. Frames that did not load are null and skipped.
    if (VX::gTextureManager != nullptr)
    {
        for (VX::Texture* frame : GrenadeExplosion::sFrames)
            if (frame != nullptr)
                VX::gTextureManager->DestroyTexture(frame);
        if (Soot::sTexture != nullptr)
            VX::gTextureManager->DestroyTexture(Soot::sTexture);
    }
    GrenadeExplosion::sFrames.clear();
    Soot::sTexture = nullptr;
}
