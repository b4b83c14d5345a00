#pragma once

#include "engine/render/Vec2i.h"
#include "engine/render/Vec3f.h"
#include "game/objects/Dynamic.h"

class Building;
class MapElement;
class SceneObject;

// Everything that flies, rolls or lies on the ground and may blow up: it
// falls under gravity in the world's steps, bounces off the ground, walls,
// tiles and vehicles, goes off when its fuse runs out (or at its first bounce)
// and deals area damage after a delay. A lockstep object: what it changes it
// draws only from the synchronised generators.
class Ballistic : public Dynamic
{

public:
    Ballistic();
    ~Ballistic() override = default;

    // Ten seconds after the detonation.
    bool IsFinished() const override;
    void Update() override;
    void Render() override;
    // Called once, when it goes off.
    virtual void Detonate() {}

    // The area damage around the point, to vehicles and to the characters of
    // the explosion's own building (or of the street).
    void Explode(const VX::Vec3f& position, float radius, float damage);

    // The next id for a tile segment test: from 2000000000 up to the largest
    // int and round again, never meeting the map's sight tests below it.
    static int NextSegmentTestID();
    static int sSegmentTestID;

    // The building whose solid holds the point under the element: none on
    // the street, in a ruin or on a corner building's cut-off corner.
    static Building* SolidBuildingAt(const MapElement* element, const VX::Vec3f& point);

    float mGravity;
    float mFuseTime;
    VX::Vec3f mVelocity;
    VX::Vec3f mPosition;
    bool mCollideWithObstacles;
    bool mCollideWithGround;
    bool mDetonateOnImpact;
    float mRestitution;
    float mModelHeight;
    // Yaw (about y), pitch (about x), roll (about z), radians; and their speeds.
    float mAngles[3];
    float mSpin[3];
    VX::Vec3f mDrawVelocity;
    float mDamage;
    float mRadius;
    // Seconds from the detonation to the damage; 1e7 never.
    float mDamageDelay;
    bool mDetonated;
    float mDetonationTime;
    float mLastUpdateTime;
    float mCreationTime;
    bool mDamageDone;
    // Passes from inside a building to open ground (a fortified thrower).
    bool mMayLeaveBuilding;
    // Shared, not owned.
    SceneObject* mModel;
    SceneObject* mGlow;
    int mOwnerID;

protected:
    // The model at the drawn position, turned by these angles and spins
    // rather than the stored ones; the glow with it.
    void RenderFacing(const float angles[3], const float spin[3]);
    // The angles of a model that faces its flight and spins about its pitch
    // at pitchRate radians per game millisecond while it moves; a still one
    // keeps its yaw unless yawWhenStill.
    void FlightFacing(float pitchRate, bool yawWhenStill, float angles[3], float spin[3]) const;
    // The fuse or impact did it: once.
    void DetonateNow(float now);
    // Aims from the start at the point, each axis spread by (r - 0.5) x spread,
    // z first, then y, then x.
    VX::Vec3f SpreadAim(const VX::Vec3f& aim, float spread);
    // A throw: from the start towards the spread aim, then a fuse of
    // fuseScale x r + fuseOffset seconds (r the fourth draw); the flight takes
    // 0.2 s a unit, cut to end landingMargin seconds before the fuse.
    void ThrowWithFuse(const VX::Vec3f& start, const VX::Vec3f& aim, float spread, float fuseScale, float fuseOffset,
                       float landingMargin);

private:
    bool TestObstacles(const VX::Vec3f& oldPosition, const VX::Vec2i& oldCell, float dt, bool hit);
    bool BounceOffTilesAndVehicles(const VX::Vec3f& oldPosition, MapElement* newElement, MapElement* oldElement,
                                   float dt);
};
