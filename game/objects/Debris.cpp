/*
 * Moves and draws thrown pieces: building rubble, hand grenades and sparks. The constructor turns
 * the kind into bounce, gravity, fuse and spin; after that Update turns the piece and leaves its
 * flight to Ballistic, while Render draws it ahead of the last step. The models sit in one table
 * shared by all pieces, so LoadResources has to run before pieces are made, and none may be drawn
 * after FreeResources.
 */
#include "game/objects/Debris.h"

#include <string>

#include "engine/core/VXMath.h"
#include "engine/render/Matrix.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/VXO.h"
#include "game/characters/Character.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/map/tiles/TileEngine.h"

namespace
{
// Indexed by kind, as is the model table, so the order must follow the kind values.
const char* const kModelFiles[Debris::KIND_COUNT] = {
    "data/models/general/effects/debri/building_debri/Building_debri_01.vxo",
    "data/models/general/effects/debri/building_debri/Building_debri_02.vxo",
    "data/models/general/effects/debri/building_debri/Building_debri_03.vxo",
    "data/models/general/effects/debri/Handgrenade_debri/Handgrenade_debri_01.vxo",
    "data/models/general/effects/debri/spark/Spark_01.vxo",
};
SceneObject* sModels[Debris::KIND_COUNT] = {};

const int kYaw = 0;
const int kPitch = 1;
const int kRoll = 2;
const int kQueueLit = 2;
const float kRestingSpeedSquared = 0.01f;

float Now()
{
    return static_cast<float>(gGameTime.GetTime()) * 0.001f;
}

// Each call advances a shared generator, so the number and order of draws matter. A spark takes
// five and the other kinds four; dropping the ones a spark overwrites would shift every later
// result.
float Draw()
{
    return gRandomWeapons.NextFloat();
}
} // namespace

Debris::Debris() : Ballistic(), mKind(BUILDING_1), mSpawnTime(Now()), mStartSpeedSquared(0.0f), mDone(false)
{
    mCollideWithObstacles = true;
}

Debris::Debris(const Character* owner, int kind, const VX::Vec3f& position, const VX::Vec3f& velocity)
    : Ballistic(), mKind(kind), mSpawnTime(0.0f), mStartSpeedSquared(0.0f), mDone(false)
{
    // What every piece is.
    mOwnerID = owner != nullptr ? owner->GetID() : -1;
    mCollideWithObstacles = true;
    mDetonateOnImpact = false;
    mModel = GetModel(kind);
    mPosition = position;
    mVelocity = velocity;
    // The kind's bounce, weight and fuse.
    if (kind == HANDGRENADE)
    {
        mDetonateOnImpact = true;
        mRestitution = 0.7f;
        mGravity = 9.82f;
        // With NextFloat in 0 to 1 this gives 2.5 to 4.5; rubble below gets 17.5 to 22.5, and a
        // spark's later value replaces that with 15.4 to 17.4.
        mFuseTime = 2.0f * Draw() + 2.5f;
    }
    else
    {
        mRestitution = 0.8f;
        mGravity = 50.0f;
        mFuseTime = 5.0f * Draw() + 17.5f;
    }
    // The spin: the largest rubble turns slowly but rolls hard.
    if (kind == BUILDING_3)
    {
        mSpin[kPitch] = 2.0f * Draw() - 1.0f;
        mSpin[kYaw] = 2.0f * Draw() - 1.0f;
        mSpin[kRoll] = 16.0f * Draw() - 8.0f;
    }
    else
    {
        mSpin[kPitch] = 6.0f * Draw() - 3.0f;
        mSpin[kYaw] = 6.0f * Draw() - 3.0f;
        mSpin[kRoll] = 6.0f * Draw() - 3.0f;
    }
    // A spark flies lying along its path and dies at its first bounce.
    if (kind == SPARK)
    {
        mDetonateOnImpact = true;
        mFuseTime = 2.0f * Draw() + 15.4f;
        mAngles[kPitch] = 1.5707964f;
        // Without spin in pitch and yaw the spark keeps the heading set here; it still rolls about
        // its own axis.
        mSpin[kPitch] = 0.0f;
        mSpin[kYaw] = 0.0f;
        mAngles[kYaw] = VX::ATan2(velocity.z, velocity.x);
    }
    // The fall starts now, at rest height.
    mDone = false;
    mModelHeight = 0.2f;
    mSpawnTime = Now();
    mStartSpeedSquared = velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z;
}

bool Debris::IsFinished() const
{
    // A grenade lasts until Detonate sets its flag, whatever Ballistic reports; the other kinds
    // end by Ballistic's own rule.
    return mKind == HANDGRENADE ? mDone : Ballistic::IsFinished();
}

void Debris::Detonate()
{
    if (mKind == HANDGRENADE)
        mDone = true;
}

void Debris::Update()
{
    const float speedSquared = mVelocity.x * mVelocity.x + mVelocity.y * mVelocity.y + mVelocity.z * mVelocity.z;
    // The limit is a squared speed, so a piece slower than 0.1 counts as resting. Its spin is then
    // cleared for good, which also stops Render from turning it between steps.
    if (speedSquared > kRestingSpeedSquared)
    {
        const float e = Now() - mSpawnTime;
        for (int i = 0; i < 3; ++i)
            mAngles[i] += e * mSpin[i];
    }
    else
    {
        for (float& spin : mSpin)
            spin = 0.0f;
    }
    Ballistic::Update();
}

void Debris::Render()
{
    if (mModel == nullptr || mDetonated || gSceneRenderer == nullptr)
        return;
    // Seconds since the last step. Position and angles are carried forward by this much for
    // drawing only, so the frame rate never changes the simulated piece.
    const float t = static_cast<float>(gGameTime.GetRenderTime()) * 0.001f - mLastUpdateTime;
    VX::Vec3f drawn(mPosition.x + mDrawVelocity.x * t, mPosition.y + mDrawVelocity.y * t,
                    mPosition.z + mDrawVelocity.z * t);
    // Carrying a falling piece forward can take it through the ground: from 0.5 at -10 for 0.04 s
    // it would reach 0.1, and is drawn at 0.2 instead.
    if (drawn.y < mModelHeight)
        drawn.y = mModelHeight;
    VX::Matrix world;
    world.Translate(drawn.x, drawn.y, drawn.z);
    world.RotateY(mAngles[kYaw] + t * mSpin[kYaw]);
    world.RotateX(mAngles[kPitch] + t * mSpin[kPitch]);
    world.RotateZ(mAngles[kRoll] + t * mSpin[kRoll]);
    gSceneRenderer->AddObject(mModel, &world, kQueueLit, false, false);
}

SceneObject* Debris::GetModel(int kind)
{
    // An unknown kind or a model that is not loaded gives null, and Render then draws nothing.
    return kind >= 0 && kind < KIND_COUNT ? sModels[kind] : nullptr;
}

bool Debris::LoadResources()
{
    // Clearing the table first lets a second load replace the models without leaking them. After a
    // failure the models loaded so far stay until FreeResources is called.
    FreeResources();
    for (int kind = 0; kind < KIND_COUNT; ++kind)
    {
        VX::VXO* model = VX::VXO::Load(kModelFiles[kind], nullptr);
        if (model == nullptr)
            return false;
        VX::RenderObject* object = model->MakeRenderObject(0, nullptr);
        delete model;
        if (object == nullptr)
            return false;
        object->Upload(false, false);
        sModels[kind] = new SceneObject(object, nullptr);
    }
    return true;
}

void Debris::FreeResources()
{
    for (SceneObject*& model : sModels)
    {
        delete model;
        model = nullptr;
    }
}
