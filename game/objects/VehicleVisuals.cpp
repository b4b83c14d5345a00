#include "game/objects/VehicleVisuals.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/core/VXMath.h"
#include "engine/render/Matrix.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "game/core/DeterministicRandom.h"
#include "game/core/GameTime.h"
#include "game/objects/DrivableVehicle.h"
#include "game/objects/Vehicle.h"
#include "game/objects/VehicleModel.h"

namespace
{
const float kTwoPi = 6.2831855f;
} // namespace

VehicleVisuals::VehicleVisuals(Vehicle* owner)
    : mVehicle(owner), mModel(nullptr), mExhaustRate(2.0f), mExhaustVertical(false), mBanking(0.0f), mRolling(0.0f),
      mPitch(0.0f), mPreviousPitch(0.0f), mWheelCircumference(0.0f), mWheelAngle(0.0f), mPreviousWheelAngle(0.0f),
      mLastEngineSpeed(0.0f), mWreckPhase(gRandomLocal.NextFloat()), mLastFlightState(0)
{
}

VehicleVisuals::~VehicleVisuals()
{
    Clear();
}

void VehicleVisuals::LoadProperties(EVehicleType type)
{
    Clear();
    LoadModels(type);
    std::string name = GetVehicleTypeName(type);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    VX::IniFile* file = VX::IniFile::Open("data/text/vehicleproperties/" + name + ".ini", false);
    mBanking = file->GetFloatValue("Visual", "Banking", 0.6f);
    mRolling = file->GetFloatValue("Visual", "Rolling", 0.0002f);
    mExhaustPos = VX::Vec3f(file->GetFloatValue("Visual", "ExhaustPosX", 0.0f),
                            file->GetFloatValue("Visual", "ExhaustPosY", 0.0f),
                            file->GetFloatValue("Visual", "ExhaustPosZ", 0.0f));
    mExhaustVertical = file->GetFloatValue("Visual", "ExhaustVertical", 0.0f) != 0.0f;
    if (mModel != nullptr)
    {
        mModel->mLightPos = VX::Vec3f(file->GetFloatValue("Visual", "LightPosX", 0.0f),
                                      file->GetFloatValue("Visual", "LightPosY", 0.0f),
                                      file->GetFloatValue("Visual", "LightPosZ", 0.0f));
        mModel->mSmokePos = VX::Vec3f(file->GetFloatValue("Visual", "SmokePosX", 0.0f),
                                      file->GetFloatValue("Visual", "SmokePosY", 0.0f),
                                      file->GetFloatValue("Visual", "SmokePosZ", 0.0f));
    }
    VX::IniFile::Close(file);
    const DrivableVehicle* drivable =
        mVehicle != nullptr && mVehicle->GetKind() == Vehicle::KIND_DRIVABLE ? dynamic_cast<const DrivableVehicle*>(mVehicle)
                                                                             : nullptr;
    if (drivable != nullptr)
        mGunAims.assign(drivable->GetFiringPositions().size(), GunAim{0, 0.0f, 0.0f});
}

void VehicleVisuals::LoadModels(EVehicleType type)
{
    std::string name = GetVehicleTypeName(type);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    VX::IniFile* file = VX::IniFile::Open("data/text/vehicleproperties/" + name + ".ini", false);
    const std::string objectFile = file->GetValue("Visual", "ObjectFile", "");
    VX::IniFile::Close(file);
    mModel = GetVehicleModel(objectFile);
    if (mModel == nullptr)
        VX::System::CPrint("VehicleVisuals::LoadModels(): %s has no model, shots and sight pass through it",
                           GetVehicleTypeName(type));
    if (mModel != nullptr && mModel->mHasFrontRightWheel)
        mWheelCircumference = kTwoPi * (mModel->mFrontRightWheelRadius + 0.1f);
}

void VehicleVisuals::Clear()
{
    mModel = nullptr;
    mBanking = mRolling = 0.0f;
    mPitch = mPreviousPitch = 0.0f;
    mWheelCircumference = mWheelAngle = mPreviousWheelAngle = 0.0f;
    mExhaustPos = VX::Vec3f();
    mExhaustRate = 2.0f;
    mExhaustVertical = false;
    mLastEngineSpeed = 0.0f;
    mLastFlightState = 0;
    mGunAims.clear();
    mWreckPhase = gRandomLocal.NextFloat();
}

void VehicleVisuals::Update(VehiclePhysics*, Family*, bool) {}

void VehicleVisuals::Step(float engineSpeed, float dt)
{
    if (mWheelCircumference > 0.0f)
    {
        mPreviousWheelAngle = mWheelAngle;
        mWheelAngle -= engineSpeed * dt / mWheelCircumference * kTwoPi;
    }
    mPreviousPitch = mPitch;
    const float change = engineSpeed - mLastEngineSpeed;
    mLastEngineSpeed = engineSpeed;
    mPitch = VX::Pow(0.3f, dt) * mPitch + dt * change * mRolling;
    mExhaustRate = change > 0.0f ? 6.0f : 2.0f;
    if (mVehicle != nullptr)
        mLastFlightState = mVehicle->GetPhysics().mFlightState;
}

bool VehicleVisuals::IntersectMesh(const void* meshPointer, const VX::Vec3f& from, const VX::Vec3f& direction,
                                   float& t) const
{
    const VX::RenderObject* mesh = static_cast<const VX::RenderObject*>(meshPointer);
    if (mModel == nullptr || mVehicle == nullptr || mModel->mDayBody == nullptr)
    {
        t = -1.0f;
        return false;
    }
    VX::Matrix frame;
    frame.Translate(mVehicle->GetPosition().x, 0.0f, mVehicle->GetPosition().y).RotateY(-mVehicle->GetHeading());
    VX::Matrix inverse;
    frame.AffineInverse(inverse);
    const VX::Vec3f start = inverse.Transform(from);
    const VX::Vec3f end = inverse.Transform(
        VX::Vec3f(from.x + direction.x * 10.0f, from.y + direction.y * 10.0f, from.z + direction.z * 10.0f));
    VX::Vec3f local(end.x - start.x, end.y - start.y, end.z - start.z);
    local.Normalize();
    if (mesh == nullptr)
        return mModel->mDayBody->IntersectRay(start, local, &t, -1e20f, 1e20f);
    VX::Vec3f centre;
    float radius = 0.0f;
    mModel->mDayBody->CalcBoundingSphere(&centre, &radius);
    const VX::Vec3f w(start.x - centre.x, start.y - centre.y, start.z - centre.z);
    const float b = local.Dot(w);
    if (b * b - (w.Dot(w) - radius * radius) < 0.0f)
    {
        t = -1.0f;
        return false;
    }
    return mesh->HitTriangles(start, local, &t, -1e20f, 1e20f);
}

bool VehicleVisuals::IntersectRay(const VX::Vec3f& from, const VX::Vec3f& direction, float& t) const
{
    if (mModel == nullptr)
    {
        t = -1.0f;
        return false;
    }
    return IntersectMesh(mModel->mBulletMesh != nullptr ? mModel->mBulletMesh : mModel->mShadowMesh, from,
                         direction, t);
}

bool VehicleVisuals::IntersectShadow(const VX::Vec3f& from, const VX::Vec3f& direction, float& t) const
{
    if (mModel == nullptr)
    {
        t = -1.0f;
        return false;
    }
    return IntersectMesh(mModel->mShadowMesh, from, direction, t);
}

void VehicleVisuals::ShowMuzzleFlash(int index, const VX::Vec2f& target)
{
    if (index < 0 || static_cast<size_t>(index) >= mGunAims.size())
        return;
    GunAim& aim = mGunAims[static_cast<size_t>(index)];
    aim.mTime = gGameTime.GetRenderTime();
    aim.mX = target.x;
    aim.mZ = target.y;
}

float VehicleVisuals::GetWheelBase() const
{
    if (mModel == nullptr)
        return 0.0f;
    return mModel->mFrontLeftWheelCentre.x - mModel->mRearWheelCentre.x;
}
