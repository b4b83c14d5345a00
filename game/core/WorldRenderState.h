#pragma once

#include "engine/render/Vec3f.h"

class RtsCamera;

// What the world's drawing keeps from frame to frame beside the World: the eye
// camera and the strategy camera it stands in for, the view's clip planes and
// the follow camera. Only the drawing reads it; nothing here reaches the
// lockstep.
class WorldRenderState
{
public:
    // Makes the eye camera on the first frame and remembers the strategy
    // camera; a strategy camera made since (a new game) is remembered instead.
    void PrepareCameras();
    // Deletes the eye camera, so that the next game makes its own. The active
    // camera falls back to the strategy camera first, so that whoever deletes
    // the strategy camera never deletes the eye camera a second time.
    void DeleteEyeCamera();

    RtsCamera* mSavedCamera = nullptr;
    RtsCamera* mEyeCamera = nullptr;
    bool mEyeViewActive = false;
    bool mSavedTopsStayUp = false;
    float mNearPlane = 2.0f;
    float mFarPlane = 500.0f;

    VX::Vec3f mFollowTarget = VX::Vec3f(10.0f, 0.0f, 10.0f);
    float mFollowYaw = 0.0f;
    float mFollowYawSpeed = 0.0f; // radians per second
    int mFollowLastRenderTime = 0; // ms
    bool mFollowWasOn = false;

    // The screen of the frame being drawn, in pixels.
    int mFrameWidth = 0;
    int mFrameHeight = 0;
};

extern WorldRenderState gWorldRenderState;
