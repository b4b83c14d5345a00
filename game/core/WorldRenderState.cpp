#include "game/core/WorldRenderState.h"

#include "engine/render/RtsCamera.h"
#include "game/core/GameConsoleCommands.h"

WorldRenderState gWorldRenderState;

namespace
{
const float kPi = 3.14159265358979f;
}

void WorldRenderState::PrepareCameras()
{
    if (gRtsCamera != nullptr && gRtsCamera != mEyeCamera && gRtsCamera != mSavedCamera)
        mSavedCamera = gRtsCamera;
    if (mEyeCamera != nullptr)
        return;
    mEyeCamera = new RtsCamera();
    // The eye camera goes where the drawing puts it, never where the player steers.
    mEyeCamera->mEnabled = false;
    mEyeCamera->SetPitchRange(0.0f, kPi / 2.0f);
    mEyeCamera->SetZoomRange(0.0f, 100.0f);
    mEyeCamera->SetLimits(-1000.0f, -1000.0f, 1000.0f, 1000.0f);
    mSavedCamera = gRtsCamera;
}

void WorldRenderState::DeleteEyeCamera()
{
    if (mEyeCamera != nullptr && gRtsCamera == mEyeCamera)
        gRtsCamera = mSavedCamera;
    // A game that ends in the eye view does not leave the tops up for the next.
    if (mEyeViewActive)
        gTopsStayUp = mSavedTopsStayUp;
    delete mEyeCamera;
    mEyeCamera = nullptr;
    mSavedCamera = nullptr;
    mEyeViewActive = false;
}
