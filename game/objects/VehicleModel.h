#pragma once

#include <map>
#include <string>

#include "engine/render/Vec3f.h"

class SceneObject;
namespace VX
{
class RenderObject;
}

// The shared parts of one vehicle model file. Everything the lockstep reads
// of it (the day body's sphere, the bullet and shadow meshes, the wheel
// centres) is taken from the file's vertices, so every machine, headless or
// drawing, holds the same numbers.
class VehicleModel
{
public:
    static const int kSlots = 8;

    VehicleModel() = default;
    ~VehicleModel();
    VehicleModel(const VehicleModel&) = delete;
    VehicleModel& operator=(const VehicleModel&) = delete;

    // Null, with "Could not open object: <file>", when the file does not load.
    static VehicleModel* Load(const std::string& file);

    // What is drawn: the bodies with their shadows, the lights, the wheels,
    // the rings of each player slot's colour and the wreck. Any may be null.
    SceneObject* mDayBody = nullptr;
    SceneObject* mNightBody = nullptr;
    SceneObject* mLightCones = nullptr;
    SceneObject* mLitBody = nullptr;
    SceneObject* mRearWheels = nullptr;
    SceneObject* mFrontLeftWheelObject = nullptr;
    SceneObject* mFrontRightWheelObject = nullptr;
    SceneObject* mLowRings[kSlots] = {};
    SceneObject* mHighRings[kSlots] = {};
    SceneObject* mWreck = nullptr;
    VX::RenderObject* mShadowMesh = nullptr;
    VX::RenderObject* mBulletMesh = nullptr;
    bool mHasRearWheels = false;
    bool mHasFrontLeftWheel = false;
    bool mHasFrontRightWheel = false;
    VX::Vec3f mRearWheelCentre;
    VX::Vec3f mFrontLeftWheelCentre;
    VX::Vec3f mFrontRightWheelCentre;
    // The mean distance of the front right wheel's vertices from its centre
    // in the x-y plane: the wheel's radius.
    float mFrontRightWheelRadius = 0.0f;
    // Rear left, rear right, front left, front right.
    VX::Vec3f mWheelContacts[4];
    VX::Vec3f mLightPos;
    VX::Vec3f mSmokePos;
};

// The player slots' colours (red, green, blue) of the cars' rings.
extern const unsigned char gFamilyColors[VehicleModel::kSlots][3];

// One record per model file name, made on first use and never reloaded.
extern std::map<std::string, VehicleModel*> gVehicleModels;
VehicleModel* GetVehicleModel(const std::string& file);
void FreeVehicleModels();
