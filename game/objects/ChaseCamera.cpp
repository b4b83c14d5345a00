#include "game/objects/ChaseCamera.h"

#include <cmath>

#include "engine/core/VXMath.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/Vec2f.h"
#include "game/sim/GameTime.h"
#include "game/objects/Vehicle.h"

bool gVehicleCameraFreeRotation = false;

namespace
{
const float kTwoPi = 6.2831855f;
const float kPi = 3.14159265f;

struct ChaseState
{
    int mLastTime = -1;
    int mSmoothedCount = 1;
    VX::Vec2f mLook = VX::Vec2f(-10.0f, -10.0f);
    VX::Vec2f mLastTarget = VX::Vec2f(-10.0f, -10.0f);
};
ChaseState sChase;

void GiveControlsBack(RtsCamera& camera)
{
    camera.mEdgeScrolling = true;
    camera.mSpacePanning = true;
    camera.mYawControl = true;
}
} // namespace

void ResetChaseCamera()
{
    sChase = ChaseState();
}

bool UpdateChaseCamera()
{
    RtsCamera* camera = gRtsCamera;
    if (gSelectedVehicle == nullptr || camera == nullptr)
    {
        sChase.mLastTime = -1;
        if (camera != nullptr)
            GiveControlsBack(*camera);
        return false;
    }

    // Where the car is drawn this frame, and how many smoothing rounds
    // the time since the last frame is worth.
    const VehiclePhysics& physics = gSelectedVehicle->GetPhysics();
    const int stepLength = gGameTime.GetStepLength();
    const float frac = stepLength > 0 ? static_cast<float>(gGameTime.GetRenderTime() - gGameTime.GetTime()) /
                                            static_cast<float>(stepLength)
                                      : 0.0f;
    const float h = physics.mPreviousHeading + frac * (physics.mHeading - physics.mPreviousHeading);
    const float x = physics.mPreviousPosition.x + frac * (physics.mPosition.x - physics.mPreviousPosition.x);
    const float z = physics.mPreviousPosition.y + frac * (physics.mPosition.y - physics.mPreviousPosition.y);
    const int now = gGameTime.GetRenderTime();
    if (sChase.mLastTime < 0)
        sChase.mLastTime = now;
    const int elapsed = now - sChase.mLastTime;
    sChase.mLastTime += elapsed;
    int n = elapsed > 100 ? elapsed : (elapsed + 4 * sChase.mSmoothedCount) * 20 / 100;
    if (n < 1)
        n = 1;
    sChase.mSmoothedCount = n;

    // Ahead of the car by its speed, and behind it.
    const VX::Vec2f target(x + 0.6f * physics.mEngineSpeed * VX::Cos(h), z + 0.6f * physics.mEngineSpeed * VX::Sin(h));
    float desired = VX::Fmod(-h - kPi / 2.0f, kTwoPi);
    if (desired < 0.0f)
        desired += kTwoPi;
    float yaw = camera->mYaw;
    if (yaw - desired > kPi)
        yaw -= kTwoPi;
    else if (desired - yaw > kPi)
        yaw += kTwoPi;

    // A car that jumps (a new one, or a long pause) is picked up at once.
    if (target.Dist(sChase.mLastTarget) > 2.0f)
        sChase.mLook = target;
    sChase.mLastTarget = target;
    for (int i = 0; i < n; ++i)
    {
        sChase.mLook = VX::Vec2f(sChase.mLook.x * 0.995f + target.x * 0.005f, sChase.mLook.y * 0.995f + target.y * 0.005f);
        yaw = yaw * 0.997f + desired * 0.003f;
    }

    // The camera looks at the point ahead, turned with the car unless rotated freely.
    camera->LookAt(VX::Vec3f(sChase.mLook.x, 0.0f, sChase.mLook.y));
    if (!gVehicleCameraFreeRotation)
    {
        camera->mYaw = yaw;
        camera->Update();
    }
    camera->mEdgeScrolling = false;
    camera->mSpacePanning = false;
    camera->mYawControl = gVehicleCameraFreeRotation;
    return true;
}
