#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Vec2f.h"

class Character;
class Vehicle;

namespace VX
{
class IniFile;
}

// A wall or kerb edge a car bumps against. Its solid side is the one behind it.
struct CollisionSegment
{
    VX::Vec2f mA;
    VX::Vec2f mB;
    // 1: low, stops the tyres; 0: high, stops the body.
    uint8_t mLow = 1;
};

// Where a car touched something this step, and how hard.
struct ContactPoint
{
    float mX = 0.0f;
    float mZ = 0.0f;
    float mStrength = 0.0f;
};

// A car's physics: a rigid box on the ground plane with an engine speed, a
// steering angle, a bicycle turn, a slide factor and the short flight of a
// wreck. Every machine runs it in the lockstep step; it draws no random
// numbers, and all its trigonometry goes through the VX functions.
class VehiclePhysics
{
public:
    explicit VehiclePhysics(Vehicle* owner);
    virtual ~VehiclePhysics() = default;

    void Reset();
    void LoadProperties(VX::IniFile* file);
    // The body and tyre extents from the model's collision layers; false
    // (extents 0) when the model or a layer is missing.
    bool LoadExtents(const char* modelFile);
    void SetPosition(float x, float y);
    void SetHeading(float heading) { mHeading = heading; }
    const VX::Vec2f& GetPosition() const { return mPosition; }
    float GetHeading() const { return mHeading; }

    void Step(float dt);
    void UpdateOutlines();
    bool HasMoved() const;
    bool IsInBodyBox(float x, float y) const;
    bool IsInTyreBox(float x, float y) const;
    bool IsInOuterBox(float x, float y) const;
    void Launch();
    void BuildStaticCollision();
    void CollideCharacter(Character* character);

    // The collision pass over every vehicle of gVehicles.
    static void ResolveCollisions();

    // A point against a box of four corners (walked in order).
    static bool IsInBox(const VX::Vec2f box[4], float x, float y);
    // The edge of the box nearest to the point: its distance and unit normal.
    static float NearestEdge(const VX::Vec2f box[4], const VX::Vec2f& p, VX::Vec2f& normal);
    // The penetration of this car's box behind a segment (-1 for none); the
    // contact's point and push normal.
    float SegmentContact(const CollisionSegment& segment, VX::Vec2f& point, VX::Vec2f& normal);

    // Controls, set by the drive order for the next step.
    bool mAccelerate;
    bool mBrake;
    bool mTurnRight;
    bool mTurnLeft;
    std::vector<CollisionSegment> mWalls;
    std::vector<CollisionSegment> mKerbs;
    std::vector<ContactPoint> mContacts;
    float mHeight;
    float mPreviousHeight;
    float mVerticalSpeed;
    int mSlowFallEnd;
    bool mLanded;
    // 0 on its wheels, 1 in the air, 2 come to rest.
    int mFlightState;
    bool mStaticDone;
    bool mPairsDone;
    Vehicle* mVehicle;
    VX::Vec2f mPosition;
    VX::Vec2f mPreviousPosition;
    float mHeading;
    float mPreviousHeading;
    VX::Vec2f mVelocity;
    float mAngularVelocity;
    float mLength;
    float mWidth;
    float mMass;
    float mInverseMass;
    float mInverseInertia;
    float mEngineSpeed;
    float mMaxEngineSpeed;
    float mMinEngineSpeed;
    float mEngineSlowDown;
    float mEngineAcceleration;
    float mStepDistance;
    float mSteerAngle;
    float mMaxSteerAngle;
    float mSteerAngleDropOff;
    float mTurnSpeed;
    float mMaxSteerAngleSpeedFactor;
    float mWheelBase;
    float mSlide;
    float mGrip;
    bool mCollided;
    // Body and tyre extents in the vehicle frame: x min, x max, z min, z max.
    float mBody[4];
    float mTyres[4];
    VX::Vec2f mBodyBox[4];
    VX::Vec2f mTyreBox[4];
    VX::Vec2f mOuterBox[4];
    float mRoadDampening;
    float mVehicleDampening;
};
