#pragma once

#include <vector>

#include "engine/render/Vec2f.h"
#include "engine/render/Vec3f.h"
#include "game/core/TypeNames.h"

class Family;
class Vehicle;
class VehicleModel;
class VehiclePhysics;

// What a car looks like: its shared model, the turning wheels and the body's
// pitch, the aim of its guns, and the ray tests of shots and sight against
// its shape. It only reads the simulation; the ray tests use the current
// position and heading, never the drawn ones, so every machine agrees.
class VehicleVisuals
{
public:
    struct GunAim
    {
        int mTime = -1;
        float mX = 0.0f;
        float mZ = 0.0f;
    };

    explicit VehicleVisuals(Vehicle* owner);
    virtual ~VehicleVisuals();
    VehicleVisuals(const VehicleVisuals&) = delete;
    VehicleVisuals& operator=(const VehicleVisuals&) = delete;

    void LoadProperties(EVehicleType type);
    void LoadModels(EVehicleType type);
    void Clear();
    // Per rendered frame; a car has nothing drawn of it yet.
    void Update(VehiclePhysics* physics, Family* family, bool selected);
    // Per step: wheel angle and pitch follow the engine speed.
    void Step(float engineSpeed, float dt);
    bool IntersectRay(const VX::Vec3f& from, const VX::Vec3f& direction, float& t) const;
    bool IntersectShadow(const VX::Vec3f& from, const VX::Vec3f& direction, float& t) const;
    void ShowMuzzleFlash(int index, const VX::Vec2f& target);
    // Front-left wheel centre x minus rear wheel centre x; 0 without a model.
    float GetWheelBase() const;

    const VehicleModel* GetModel() const { return mModel; }
    float GetPitch() const { return mPitch; }
    float GetWheelAngle() const { return mWheelAngle; }
    float GetWheelCircumference() const { return mWheelCircumference; }
    float GetExhaustRate() const { return mExhaustRate; }
    const std::vector<GunAim>& GetGunAims() const { return mGunAims; }

private:
    bool IntersectMesh(const void* mesh, const VX::Vec3f& from, const VX::Vec3f& direction, float& t) const;

    Vehicle* mVehicle;
    VehicleModel* mModel;
    VX::Vec3f mExhaustPos;
    float mExhaustRate;
    bool mExhaustVertical;
    float mBanking;
    float mRolling;
    float mPitch;
    float mPreviousPitch;
    float mWheelCircumference;
    float mWheelAngle;
    float mPreviousWheelAngle;
    float mLastEngineSpeed;
    float mWreckPhase;
    int mLastFlightState;
    std::vector<GunAim> mGunAims;
};
