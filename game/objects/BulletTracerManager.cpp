/*
 * Shows the visible side of gunfire: a streak, a thrown casing and muzzle smoke for each shot. The
 * Add functions only queue a record. Update later starts it through Start, which fixes the origin,
 * throws the casing and emits the puffs. QueueForDrawing hands this object to the scene renderer,
 * and Render then runs Update before drawing, so movement and picture share one clock time. The
 * tracer queue must stay oldest first, because both expiry and drawing stop at the first record
 * that has not started.
 */
#include "game/core/LocalSeat.h"
#include "game/objects/BulletTracerManager.h"

#include <algorithm>

#include "engine/core/VXMath.h"
#include "engine/render/Matrix.h"
#include "engine/render/RenderObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderContext.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Vec2f.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterEngineObject.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/map/tiles/TileEngine.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/objects/SmokeParticleSystem.h"
#include "game/objects/WeaponAttackModelObject.h"

BulletTracerManager* gBulletTracers = nullptr;

namespace
{
const float kTwoPi = 6.28318531f;
const char* const kTexture = "Data/Effect_textures/Particles/bullet.dds";
// Where a character's gun sits above its feet when its visual shows no flash
// to start from.
const float kFireHeight = 1.3f;

// The direction need not have unit length: Start passes a unit vector, so s is a distance, while
// DrawStreaks passes the whole span, so s is a fraction of the way.
VX::Vec3f Along(const VX::Vec3f& from, const VX::Vec3f& e, float s)
{
    return VX::Vec3f(from.x + s * e.x, from.y + s * e.y, from.z + s * e.z);
}

// The muzzle: the origin of the visual's shot effect where it stands, else
// its gun height above the visual.
VX::Vec3f MuzzleOf(Character& shooter)
{
    const VX::Vec3f position = shooter.GetRenderPos();
    const CharacterEngineObject* engine = shooter.GetVisual().GetEngineObject();
    if (engine != nullptr && engine->mWeaponEffect != nullptr)
    {
        VX::Matrix world;
        world.Translate(position.x, position.y, position.z);
        world.RotateY(shooter.GetRenderAngle());
        // The effect's matrix is relative to the visual, so it is multiplied after the shooter's
        // place and turn; sending the zero point through the product gives the muzzle in world
        // coordinates.
        return (world * engine->mWeaponEffect->mModelMatrix).Transform(VX::Vec3f(0.0f, 0.0f, 0.0f));
    }
    return VX::Vec3f(position.x, position.y + kFireHeight, position.z);
}
} // namespace

BulletTracerManager::BulletTracerManager() : SceneObject(MakeSpriteMesh(kTexture), nullptr)
{
    mMuzzleSmoke = new SmokeParticleSystem();
    // The manager owns this one system for its whole life and feeds it from every shot, so it has
    // to outlast the quiet spells between them.
    mMuzzleSmoke->mRemoveWhenEmpty = false;
    mMuzzleSmoke->mGravity = -1.0f;
    mMuzzleSmoke->mParticleColor = VX::RenderColor(180, 180, 180, 45);
    mMuzzleSmoke->mParticleLifetime = 0.5f;
    mMuzzleSmoke->mSpread = 2.0f;
    mMuzzleSmoke->mFadeAlpha = 1;
}

BulletTracerManager::~BulletTracerManager()
{
    delete mMuzzleSmoke;
}

void BulletTracerManager::AddTracer(Character* shooter, const VX::Vec3f& to)
{
    if (shooter == nullptr)
        return;
    // The zero start is only a filler that Start overwrites with the muzzle. Visibility is judged
    // from where the shooter is drawn, since the muzzle is not worked out until then.
    Add(shooter->GetID(), VX::Vec3f(0.0f, 0.0f, 0.0f), to, shooter->GetRenderPos());
}

void BulletTracerManager::AddTracerFromPoint(const VX::Vec3f& from, const VX::Vec3f& to)
{
    Add(-1, from, to, from);
}

bool BulletTracerManager::IsSeenHere(const VX::Vec3f& point)
{
    if (gMap == nullptr || !LocalSeat::IsTaken())
        return false;
    // Sight is kept per map element, so only x and z count and the height of the point is ignored.
    const MapElement* element = gMap->GetElement(VX::Vec2f(point.x, point.z));
    return element != nullptr && element->IsVisibleTo(LocalSeat::GetFamilyIndex());
}

void BulletTracerManager::Add(int shooter, const VX::Vec3f& from, const VX::Vec3f& to, const VX::Vec3f& seenFrom)
{
    // Sight is checked once, when the shot is added; a streak already queued plays on even if its
    // ends go out of view.
    if (!IsSeenHere(seenFrom) || !IsSeenHere(to))
        return;
    AddSeenTracer(shooter, from, to);
}

void BulletTracerManager::AddSeenTracer(int shooter, const VX::Vec3f& from, const VX::Vec3f& to)
{
    BulletTracer tracer;
    tracer.mShooter = shooter;
    tracer.mFrom = from;
    tracer.mTo = to;
    tracer.mStartTime = gGameTime.GetRenderTime();
    tracer.mStarted = false;
    mTracers.push_back(tracer);
}

// Puffs already in the smoke system are left alone. The -1 makes the next Update measure from its
// own time, so a jump of the clock cannot fling casings.
void BulletTracerManager::Clear()
{
    mTracers.clear();
    mBuildingCasings.clear();
    mCasings.clear();
    mLastTime = -1;
}

void BulletTracerManager::Update()
{
    // A tracer added at 1000 is still kept at 1150 and dropped at 1151. One that waited through a
    // long frame, say until 1200, is not dropped before it starts, so it still gets drawn once at
    // the end of its path.
    const int now = gGameTime.GetRenderTime();
    // A record not yet started holds back every younger one, so the queue
    // stays oldest first.
    while (!mTracers.empty() && mTracers.front().mStarted && mTracers.front().mStartTime + kFlightTime < now)
        mTracers.pop_front();

    if (mLastTime == -1)
        mLastTime = now;
    const float dt = float(now - mLastTime) * 0.001f;
    mLastTime = now;
    MoveCasings(mCasings, dt);
    MoveCasings(mBuildingCasings, dt);

    for (auto it = mTracers.begin(); it != mTracers.end();)
    {
        // Added during this step: it starts with the next one.
        if (it->mStarted || it->mStartTime == now)
        {
            ++it;
            continue;
        }
        if (!Start(*it))
        {
            it = mTracers.erase(it);
            continue;
        }
        ++it;
    }
}

bool BulletTracerManager::Start(BulletTracer& tracer)
{
    if (tracer.mShooter >= 0)
    {
        Character* shooter = Character::FromID(tracer.mShooter);
        if (shooter == nullptr)
            return false;
        // The muzzle is read when the tracer starts, not when the shot was added, so the streak
        // leaves the gun where it is drawn now.
        tracer.mFrom = MuzzleOf(*shooter);
    }
    const VX::Vec3f& from = tracer.mFrom;
    const VX::Vec3f span(tracer.mTo.x - from.x, tracer.mTo.y - from.y, tracer.mTo.z - from.z);
    // A shot that ends where it starts has no direction to throw anything along.
    const VX::Vec3f e = span.Len() > 0.0f ? VX::Normalized(span) : VX::Vec3f(0.0f, 0.0f, 0.0f);
    const VX::Vec3f muzzle = Along(from, e, 0.4f);

    // The casing gets 0.7 of the shot's direction plus a random kick. With NextFloat in 0 to 1,
    // the kick is 3 to 5 upwards and at most 0.5 either way on x and z, so it mostly hops up. Its
    // list is chosen once, by whether the gun is over a building, and decides how Render draws it
    // for the rest of its life.
    SpriteFragment casing;
    casing.mPosition = from;
    const float kickZ = gRandomLocal.NextFloat() - 0.5f;
    const float kickY = 2.0f * gRandomLocal.NextFloat() + 3.0f;
    const float kickX = gRandomLocal.NextFloat() - 0.5f;
    casing.mVelocity = VX::Vec3f(0.7f * e.x + kickX, 0.7f * e.y + kickY, 0.7f * e.z + kickZ);
    casing.mAngle = 2.0f * kTwoPi * gRandomLocal.NextFloat() - kTwoPi;
    casing.mSpin = 8.0f * gRandomLocal.NextFloat() - 4.0f;
    casing.mLife = gRandomLocal.NextFloat() + 0.4f;
    casing.mAlpha = 255;
    (IsOverBuilding(from) ? mBuildingCasings : mCasings).push_back(casing);

    // Each puff moves at 0.7 * 2.2 = 1.54 along the shot, with up to 0.28 of scatter on each axis.
    // A shot without direction leaves only the scatter.
    for (int i = 0; i < 12; ++i)
    {
        const float growth = 0.3f - 0.25f * gRandomLocal.NextFloat();
        const float z = gRandomLocal.NextFloat() - 0.5f;
        const float y = gRandomLocal.NextFloat() - 0.5f;
        const float x = gRandomLocal.NextFloat() - 0.5f;
        const VX::Vec3f velocity(0.7f * (2.2f * e.x + 0.8f * x), 0.7f * (2.2f * e.y + 0.8f * y),
                                 0.7f * (2.2f * e.z + 0.8f * z));
        mMuzzleSmoke->Emit(muzzle, velocity, growth, 0);
    }

    // This must stay after the casing and the smoke: the name from refers to this same field, and
    // both need the gun's real position. The streak itself begins half a unit further on.
    tracer.mFrom = Along(from, e, 0.5f);
    tracer.mStarted = true;
    return true;
}

void BulletTracerManager::QueueForDrawing()
{
    if (gSceneRenderer != nullptr)
    {
        // Streaks and casings are already in world coordinates, hence the identity matrix. The
        // smoke queues itself separately below.
        static const VX::Matrix identity;
        gSceneRenderer->AddObject(this, &identity, 4, false, false);
    }
    mMuzzleSmoke->Render();
}

void BulletTracerManager::Render(SceneRenderContext& context)
{
    context.mStack.Apply();
    // Updating here, before the drawing, lets waiting tracers start and finished ones go in the
    // same frame.
    Update();
    DrawStreaks(gGameTime.GetRenderTime());
    const VX::Matrix& camera = context.mStack.GetTop();
    DrawSprites(*mRenderObject, mCasings, camera, false);
    DrawSprites(*mRenderObject, mBuildingCasings, camera, true);
}

void BulletTracerManager::DrawStreaks(int now)
{
    mLinePoints.clear();
    mLineColours.clear();
    for (const BulletTracer& tracer : mTracers)
    {
        // Records still waiting after Update were added at this very time and sit at the back, so
        // nothing behind this one has started either.
        if (!tracer.mStarted)
            break;
        // The head's fraction of the way, with the tail 0.2 behind it. At 90 ms it is 0.6, so the
        // line covers 0.4 to 0.6. The lower bound keeps the tail from falling behind the start in
        // the first 30 ms, and the upper one stops the head at the target.
        const float f = std::clamp(float(now - tracer.mStartTime) / float(kFlightTime), 0.2f, 1.0f);
        const VX::Vec3f span(tracer.mTo.x - tracer.mFrom.x, tracer.mTo.y - tracer.mFrom.y,
                             tracer.mTo.z - tracer.mFrom.z);
        mLinePoints.push_back(Along(tracer.mFrom, span, f - 0.2f));
        mLinePoints.push_back(Along(tracer.mFrom, span, f));
        mLineColours.emplace_back(255, 255, 255, 0);
        mLineColours.emplace_back(255, 255, 255, 72);
    }
    if (mLinePoints.empty() || gRenderer == nullptr)
        return;
    // The state is set to 1 afterwards whatever it held before, so later drawing must not count on
    // another value surviving.
    gRenderer->SetRenderState(3, 0);
    gRenderer->DrawLines(mLinePoints.data(), mLineColours.data(), static_cast<int>(mLinePoints.size() / 2));
    gRenderer->SetRenderState(3, 1);
}

void BulletTracerManager::CalcBoundingSphere(VX::Vec3f* centre, float* radius)
{
    if (centre != nullptr)
        *centre = VX::Vec3f(0.0f, 0.0f, 0.0f);
    if (radius != nullptr)
        *radius = 999999.0f;
}
