/*
 * Flies a rocket on top of Ballistic: Launch sets position and velocity, Update looks for a target
 * close by before handing over to Ballistic, and Detonate makes the blast. Smoke is not made here:
 * puffs and the trail's end are posted as step events carrying mIndex, which ties them to one
 * rocket. The constructor copies the shared model pointers, so LoadResources must run before the
 * first rocket is made and FreeResources after the last is gone.
 */
#include "game/objects/Rocket.h"

#include <cmath>
#include <vector>

#include "engine/core/System.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "engine/render/VXO.h"
#include "game/characters/Character.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/StepEvents.h"
#include "game/sim/World.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/objects/DoorBomb.h"
#include "game/objects/GrenadeExplosion.h"
#include "game/objects/SharedSceneModel.h"

SceneObject* Rocket::sModel = nullptr;
SceneObject* Rocket::sGlow = nullptr;

namespace
{
const char* const kModelFile = "Data/Models/General/Items/Weapons/rocket.vxo";
const uint8_t kGlowAlpha = 30;
// The rocket covers 20 units a second.
const float kFlightTimePerUnit = 0.05f;
const float kFuseHeight = 3.0f;
const float kFuseDistance = 1.0f;

int FamilyIndexOf(const Character* character)
{
    return character != nullptr ? character->GetFamilyIndex() : -1;
}
} // namespace

Rocket::Rocket(const Character* owner) : Ballistic(), mOwnerFamily(FamilyIndexOf(owner)), mTrailShown(false)
{
    mOwnerID = owner != nullptr ? owner->GetID() : -1;
    mDamage = 200.0f;
    mRadius = 7.0f;
    mDamageDelay = 0.0f;
    mRestitution = 0.5f;
    mCollideWithObstacles = true;
    mDetonateOnImpact = true;
    mModel = sModel;
    mGlow = sGlow;
}

Rocket::~Rocket()
{
    // The trail fades out on its own once the rocket is gone.
    if (mTrailShown)
    {
        StepEvent gone;
        gone.mKind = StepEvent::ROCKET_TRAIL_END;
        gone.mEffectObjectId = mIndex;
        PostStepEvent(gone);
    }
}

void Rocket::Launch(const VX::Vec3f& start, const VX::Vec3f& aim, float spread)
{
    mPosition = start;
    const VX::Vec3f target = SpreadAim(aim, spread);
    VX::Vec3f v(target.x - start.x, target.y - start.y, target.z - start.z);
    // At 0.05 seconds a unit, a target 40 units away gives t = 2, and dividing the offset by t
    // leaves 20 units a second.
    const float t = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) * kFlightTimePerUnit;
    if (t > 0.0f)
        v = VX::Vec3f(v.x / t, v.y / t, v.z / t);
    // Half of gravity times t is the climb that cancels a fall of mGravity * t * t / 2 by the end
    // of the flight; for t = 2 it adds mGravity itself.
    v.y += t * mGravity * 0.5f;
    mVelocity = v;
    mTrailShown = g_pWorld != nullptr;
}

void Rocket::Update()
{
    if (!mDetonated)
    {
        if (mTrailShown)
        {
            StepEvent puff;
            puff.mKind = StepEvent::ROCKET_TRAIL_PUFF;
            puff.mEffectObjectId = mIndex;
            puff.mEffectPosition = mPosition;
            PostStepEvent(puff);
        }
        // The fuse works only below height 3 and only on characters listed on the map element
        // under the rocket.
        const MapElement* element =
            mPosition.y < kFuseHeight && gMap != nullptr ? gMap->GetElement(VX::Vec2f(mPosition.x, mPosition.z))
                                                         : nullptr;
        if (element != nullptr)
        {
            for (const Character* character : element->mCharacters)
            {
                if (character->GetID() == mOwnerID || character->GetHitPoints() <= 0)
                    continue;
                // An owner without a family, -1, spares nobody but himself.
                if (mOwnerFamily != -1 && FamilyIndexOf(character) == mOwnerFamily)
                    continue;
                const float dx = character->GetPosX() - mPosition.x;
                // Measured to a point 1 unit above the ground, with the character's Y as the
                // world's z. A rocket at height 1.6 and 0.7 away sideways gives 0.49 + 0.36 =
                // 0.85, below 1, and goes off.
                const float dy = 1.0f - mPosition.y;
                const float dz = character->GetPosY() - mPosition.z;
                if (dx * dx + dy * dy + dz * dz < kFuseDistance * kFuseDistance)
                {
                    DetonateNow(static_cast<float>(gGameTime.GetTime()) * 0.001f);
                    break;
                }
            }
        }
    }
    Ballistic::Update();
}

void Rocket::Detonate()
{
    // Looked up by id at the blast, since a pointer kept from the launch could outlive the
    // character.
    GrenadeExplosion::Blast(mPosition, mOwnerID != -1 ? Character::FromID(mOwnerID) : nullptr, DoorBomb::sSound);
}

void Rocket::Render()
{
    float angles[3];
    float spin[3];
    FlightFacing(-0.012f, true, angles, spin);
    RenderFacing(angles, spin);
}

bool Rocket::LoadResources()
{
    FreeResources();
    VX::VXO* model = VX::VXO::Load(kModelFile, nullptr);
    if (model == nullptr)
    {
        VX::System::CPrint("Error loading %s (allocation error)", kModelFile);
        return false;
    }
    VX::RenderObject* weapon = model->MakeRenderObject("weapon", nullptr);
    if (weapon == nullptr)
    {
        delete model;
        VX::System::CPrint("Error generating renderobject for %s (layer error - 1)", kModelFile);
        return false;
    }
    VX::RenderObject* glow = model->MakeRenderObject("attack", nullptr);
    delete model;
    if (glow == nullptr)
    {
        // No SceneObject owns the weapon layer yet, so it has to be deleted by hand.
        delete weapon;
        VX::System::CPrint("Error generating renderobject for %s (layer error - 2)", kModelFile);
        return false;
    }
    if (!glow->mSurfaces.empty())
        glow->mSurfaces[0]->mColor3.a = kGlowAlpha;
    weapon->Upload(false, false);
    glow->Upload(false, false);
    // Set only when both layers are ready, so a failed load leaves both null.
    sModel = new SceneObject(weapon, nullptr);
    sGlow = new SceneObject(glow, nullptr);
    return true;
}

void Rocket::FreeResources()
{
    SharedSceneModel::Free(sModel);
    SharedSceneModel::Free(sGlow);
}
