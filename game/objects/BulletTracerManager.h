#pragma once

#include <deque>
#include <vector>

#include "engine/render/RenderColor.h"
#include "engine/render/SceneObject.h"
#include "engine/render/Vec3f.h"
#include "game/objects/SpriteFragment.h"

class Character;
class SmokeParticleSystem;

// One shot's streak.
struct BulletTracer
{
    int mShooter = -1; // index in the character table, or -1
    VX::Vec3f mFrom;   // for a character, set when the tracer starts
    VX::Vec3f mTo;
    int mStartTime = 0; // marked time (ms) when added
    bool mStarted = false;
};

// The streak along each shot, the casing thrown from the gun and the puff at
// the muzzle. Only made where this machine's player sees and drawing only the
// local generator; it times itself by the game clock's marked time.
class BulletTracerManager : public SceneObject
{
public:
    // How long a streak takes from the muzzle to the end point (ms).
    static const int kFlightTime = 150;

    BulletTracerManager();
    ~BulletTracerManager() override;

    // A streak from the shooter's gun to the point, and one between two points.
    virtual void AddTracer(Character* shooter, const VX::Vec3f& to);
    virtual void AddTracerFromPoint(const VX::Vec3f& from, const VX::Vec3f& to);
    // A streak whose ends were found seen when it was shot: from the gun of
    // the shooter (an id of the character table) or, for -1, from the point.
    virtual void AddSeenTracer(int shooter, const VX::Vec3f& from, const VX::Vec3f& to);
    // Whether this machine's player sees the point: a streak shows only where
    // its start and its end are seen.
    static bool IsSeenHere(const VX::Vec3f& point);
    // Drops every tracer and casing; the next update moves nothing.
    void Clear();
    // Ends old tracers, starts the waiting ones and moves the casings.
    void Update();
    // Queues the streaks, casings and muzzle smoke for this frame.
    void QueueForDrawing();

    VX::Vec3f GetCenter() override { return VX::Vec3f(0.0f, 0.0f, 0.0f); }
    void Render(SceneRenderContext& context) override;
    // Never culled: the streaks are all over the city.
    void CalcBoundingSphere(VX::Vec3f* centre, float* radius) override;

    const std::deque<BulletTracer>& GetTracers() const { return mTracers; }
    const std::vector<SpriteFragment>& GetBuildingCasings() const { return mBuildingCasings; }
    const std::vector<SpriteFragment>& GetCasings() const { return mCasings; }
    SmokeParticleSystem& GetMuzzleSmoke() { return *mMuzzleSmoke; }

private:
    void Add(int shooter, const VX::Vec3f& from, const VX::Vec3f& to, const VX::Vec3f& seenFrom);
    // False when the shooter has gone: the tracer has nowhere to start from.
    bool Start(BulletTracer& tracer);
    void DrawStreaks(int now);

    std::deque<BulletTracer> mTracers;
    std::vector<SpriteFragment> mBuildingCasings;
    std::vector<SpriteFragment> mCasings;
    SmokeParticleSystem* mMuzzleSmoke;
    int mLastTime = -1;
    std::vector<VX::Vec3f> mLinePoints;
    std::vector<VX::RenderColor> mLineColours;
};

extern BulletTracerManager* gBulletTracers;
