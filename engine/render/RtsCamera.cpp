#include "engine/render/RtsCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/render/CameraMatrices.h"
#include "engine/render/Renderer.h"

RtsCamera* gRtsCamera = nullptr;

namespace
{
const float kPi = 3.14159265358979f;

// DirectInput key codes.
const int KEY_LALT = 56;
const int KEY_SPACE = 57;
const int KEY_NUMPAD_MINUS = 74;
const int KEY_NUMPAD_PLUS = 78;
const int KEY_RALT = 184;
const int MOUSE_MIDDLE = 4;

// Smoothing is shared by every camera of the process.
float gZoomVelocity = 0.0f;
float gSmoothX = 0.0f;
float gSmoothY = 0.0f;
bool gDragActive = false;

bool KeyDown(int code)
{
    return gInput && gInput->IsKeyDown(code);
}

// A scroll key held, unless the console is down: its arrows move through the
// typed line and the history, not the city.
bool ScrollKeyDown(int code)
{
    if (code < 0 || code > 255 || (VX::gSystem != nullptr && VX::gSystem->CIsDown()))
        return false;
    return KeyDown(code);
}

VX::Vec3f Along(const VX::Vec3f& from, const VX::Vec3f& v, float s)
{
    return VX::Vec3f(from.x + v.x * s, from.y + v.y * s, from.z + v.z * s);
}

VX::Vec3f Minus(const VX::Vec3f& a, const VX::Vec3f& b)
{
    return VX::Vec3f(a.x - b.x, a.y - b.y, a.z - b.z);
}
} // namespace

RtsCamera::RtsCamera() : mPitchMax(kPi / 2.0f), mPitchMin(kPi / 8.0f), mZoomMax(kPi / 4.0f)
{
    if (gInput)
    {
        mAnchorX = int(gInput->mMouseX);
        mAnchorY = int(gInput->mMouseY);
        mLastWheel = float(gInput->mWheelCount);
    }
    Clamp(true);
    mPosition = Along(VX::Vec3f(), GetViewVector(), 30.0f / SinPitch());
}

void RtsCamera::SetPitchRange(float min, float max)
{
    mPitchMin = min;
    mPitchMax = max;
}

void RtsCamera::SetZoomRange(float min, float max)
{
    mZoomMin = min;
    mZoomMax = max;
}

void RtsCamera::SetLimits(float minX, float minZ, float maxX, float maxZ)
{
    mLimitMinX = minX;
    mLimitMinZ = minZ;
    mLimitMaxX = maxX;
    mLimitMaxZ = maxZ;
}

void RtsCamera::SetScrollKeys(int up, int down, int left, int right)
{
    mScrollKeys[0] = up;
    mScrollKeys[1] = down;
    mScrollKeys[2] = left;
    mScrollKeys[3] = right;
}

VX::Vec3f RtsCamera::GetViewVector() const
{
    return VX::Vec3f(std::cos(mPitch) * std::sin(mYaw), std::sin(mPitch), std::cos(mPitch) * std::cos(mYaw));
}

// A pitch of 0 (allowed by SetPitchRange) looks along the ground, which the
// centre ray would meet only at infinity: a tiny floor keeps the eye finite.
float RtsCamera::SinPitch() const
{
    const float s = std::sin(mPitch);
    const float floor = 1e-4f;
    if (std::fabs(s) < floor)
        return s < 0.0f ? -floor : floor;
    return s;
}

VX::Vec3f RtsCamera::GetPointAtHeight(float h) const
{
    return Along(mPosition, GetViewVector(), (h - mPosition.y) / SinPitch());
}

void RtsCamera::OrbitAround(const VX::Vec3f& point)
{
    mPosition = Along(point, GetViewVector(), (mPosition.y - point.y) / SinPitch());
}

void RtsCamera::Set(const VX::Vec3f& position, float yaw, float pitch, float /*roll*/, float zoom)
{
    mPosition = position;
    mYaw = mYawTarget = yaw;
    mPitch = pitch;
    mZoom = zoom;
    Clamp(true);
}

void RtsCamera::LookAt(const VX::Vec3f& point)
{
    OrbitAround(point);
}

VX::Matrix RtsCamera::GetViewMatrix() const
{
    return VX::MakeViewMatrix(mPosition, VX::Vec3f(1.0f, 1.0f, 1.0f), mYaw, mPitch, mRoll);
}

float RtsCamera::GetViewWidth() const
{
    int screenWidth = 0, screenHeight = 0, surfaceWidth = 0, surfaceHeight = 0;
    if (gRenderer)
    {
        gRenderer->GetScreenSize(&screenWidth, &screenHeight);
        gRenderer->GetSurfaceSize(&surfaceWidth, &surfaceHeight);
    }
    float ratio = 1.0f;
    if (screenWidth > 0 && screenHeight > 0 && surfaceWidth > 0 && surfaceHeight > 0)
        ratio = (float(screenWidth) * float(surfaceHeight)) / (float(surfaceWidth) * float(screenHeight));
    return mZoom * std::sin(mPitch) * ratio;
}

VX::Vec3f RtsCamera::Pick(const VX::Vec2i& screenPoint) const
{
    VX::Matrix eyeToWorld;
    GetViewMatrix().AffineInverse(eyeToWorld);
    const float aspect = VX::GetSurfaceAspect();
    const float f = GetViewWidth();
    const float x = -100.0f * aspect * std::tan(f);
    const float y = -100.0f * std::tan(f);
    const VX::Vec3f topLeft = eyeToWorld.Transform(VX::Vec3f(x, -y, -100.0f));
    const VX::Vec3f topRight = eyeToWorld.Transform(VX::Vec3f(-x, -y, -100.0f));
    const VX::Vec3f bottomLeft = eyeToWorld.Transform(VX::Vec3f(x, y, -100.0f));
    int left = 0, top = 0, width = 0, height = 0;
    if (!VX::GetViewArea(&left, &top, &width, &height) && gRenderer)
        gRenderer->GetSurfaceSize(&width, &height);
    const float u = width > 0 ? float(screenPoint.x - left) / float(width) : 0.5f;
    const float w = height > 0 ? float(screenPoint.y - top) / float(height) : 0.5f;
    VX::Vec3f p = Along(Along(topLeft, Minus(topRight, topLeft), u), Minus(bottomLeft, topLeft), w);
    VX::Vec3f direction = Minus(p, mPosition);
    direction.Normalize();
    return direction;
}

void RtsCamera::GetVisibleTiles(std::vector<VX::Vec2f>& out, float groundHeight, float topHeight) const
{
    out.clear();
    if (topHeight > mPosition.y)
        topHeight = mPosition.y - 0.5f;
    VX::Matrix eyeToWorld;
    GetViewMatrix().AffineInverse(eyeToWorld);
    const float aspect = VX::GetSurfaceAspect();
    const float f = GetViewWidth();
    const float x = 100.0f * aspect * std::tan(f);
    const float y = 100.0f * std::tan(f);
    // Points behind the eye: the lines through them and the eye run through the
    // opposite corners of the screen.
    const VX::Vec3f corners[4] = {eyeToWorld.Transform(VX::Vec3f(x, y, 100.0f)),
                                  eyeToWorld.Transform(VX::Vec3f(x, -y, 100.0f)),
                                  eyeToWorld.Transform(VX::Vec3f(-x, -y, 100.0f)),
                                  eyeToWorld.Transform(VX::Vec3f(-x, y, 100.0f))};
    auto meet = [this](const VX::Vec3f& corner, float h) {
        VX::Vec3f d = Minus(corner, mPosition);
        // A line that does not descend meets the plane far away, but finitely.
        if (d.y < 0.01f)
            d.y = 0.01f;
        VX::Vec3f p = Along(mPosition, d, (h - mPosition.y) / d.y);
        return VX::Vec2f(p.x, p.z);
    };
    for (int i = 0; i < 4; ++i)
        out.push_back(meet(corners[i], groundHeight));
    out.push_back(meet(corners[3], topHeight));
    out.push_back(meet(corners[0], topHeight));

    // The top points are kept only where they widen the polygon beyond the line
    // through the two ground corners of the screen's lower edge.
    const VX::Vec2f p0 = out[0], p3 = out[3];
    const VX::Vec2f candidates[2] = {out[5], out[4]};
    for (const VX::Vec2f& e : candidates)
        if ((p0.y - p3.y) * (e.x - p3.x) - (e.y - p3.y) * (p0.x - p3.x) < 0.0f)
            out.pop_back();
}

void RtsCamera::Clamp(bool keepPivotInLimits)
{
    // Pitch and zoom first: the pivot depends on the pitch, so a pivot placed with
    // a pitch that is then corrected would end up outside the limits.
    if (mPitch < mPitchMin)
        mPitch = mPitchMin;
    if (mPitch > mPitchMax)
        mPitch = mPitchMax;
    if (mZoom < mZoomMin)
        mZoom = mZoomMin;
    if (mZoom > mZoomMax)
        mZoom = mZoomMax;
    if (!keepPivotInLimits)
        return;
    VX::Vec3f pivot = GetPointAtHeight(1.0f);
    bool changed = false;
    if (pivot.x > mLimitMaxX)
    {
        pivot.x = mLimitMaxX;
        changed = true;
    }
    if (pivot.x < mLimitMinX)
    {
        pivot.x = mLimitMinX;
        changed = true;
    }
    if (pivot.z > mLimitMaxZ)
    {
        pivot.z = mLimitMaxZ;
        changed = true;
    }
    if (pivot.z < mLimitMinZ)
    {
        pivot.z = mLimitMinZ;
        changed = true;
    }
    // The eye keeps its height and angles; the limits bound the point looked at.
    if (changed)
        mPosition = Along(pivot, GetViewVector(), (mPosition.y - 1.0f) / SinPitch());
}

void RtsCamera::MoveOnGround(float px, float py)
{
    mPosition.x += px * std::cos(mYaw) + py * std::sin(mYaw);
    mPosition.z += py * std::cos(mYaw) - px * std::sin(mYaw);
}

bool RtsCamera::GroundAt(const VX::Vec2i& screenPoint, VX::Vec3f* ground) const
{
    const VX::Vec3f ray = Pick(screenPoint);
    if (ray.y > -0.05f)
        return false;
    *ground = Along(mPosition, ray, -mPosition.y / ray.y);
    return true;
}

void RtsCamera::Update()
{
    // A disabled camera still keeps the time, so it does not jump when enabled.
    const float now = VX::gTimer ? float(VX::gTimer->GetTime()) : 0.0f;
    const float dt = mLastUpdateTime < 0.0f ? 0.0f : now - mLastUpdateTime;
    mLastUpdateTime = now;
    if (!mEnabled)
        return;

    // The zoom target starts at the zoom.
    if (mZoomTarget < 0.0f)
    {
        mZoomTarget = mZoom;
        gZoomVelocity = 0.0f;
    }

    // Keyboard zoom.
    if (KeyDown(KEY_NUMPAD_MINUS))
    {
        mZoomTarget *= 1.0f + dt * mZoomKeySpeed;
        mZoomAtPointer = false;
        Clamp(false);
    }
    if (KeyDown(KEY_NUMPAD_PLUS))
    {
        mZoomTarget *= 1.0f - dt * mZoomKeySpeed;
        mZoomAtPointer = false;
        Clamp(false);
    }

    // Wheel.
    if (gInput)
    {
        const float wheel = float(gInput->mWheelCount);
        if (wheel != mLastWheel)
        {
            mZoomTarget *= 1.0f - (wheel - mLastWheel) * 0.2f;
            mLastWheel = wheel;
            mZoomAtPointer = true;
        }
    }

    // The zoom target stays in range.
    if (mZoomTarget < mZoomMin)
        mZoomTarget = mZoomMin;
    if (mZoomTarget > mZoomMax)
        mZoomTarget = mZoomMax;

    // Drags keep the cursor where they began.
    const bool alt = KeyDown(KEY_LALT) || KeyDown(KEY_RALT);
    const bool space = KeyDown(KEY_SPACE);
    const bool middle = gInput && (gInput->mMouseButtons & MOUSE_MIDDLE) != 0;
    float moveX = gInput ? gInput->mMouseDX : 0.0f;
    float moveY = gInput ? gInput->mMouseDY : 0.0f;
    if (!(alt || space || middle))
    {
        gDragActive = false;
        if (gInput)
        {
            mAnchorX = int(gInput->mMouseX);
            mAnchorY = int(gInput->mMouseY);
        }
    }
    else
    {
        if (!gDragActive)
        {
            // The movement that led up to the drag is not part of it.
            moveX = moveY = 0.0f;
            gSmoothX = gSmoothY = 0.0f;
            gDragActive = true;
        }
        if (gInput)
            gInput->SetMousePosition(mAnchorX, mAnchorY);
    }

    // The ground under the pointer before this frame's zoom.
    const VX::Vec2i pointer = gInput ? VX::Vec2i(int(gInput->mMouseX), int(gInput->mMouseY)) : VX::Vec2i(0, 0);
    const float zoomBefore = mZoom;
    VX::Vec3f groundBefore;
    const bool pointerOnGround = mZoomAtPointer && gInput && GroundAt(pointer, &groundBefore);

    // Smoothing in fixed sub-steps.
    for (float s = 0.0f; s < dt; s += 0.01f)
    {
        gZoomVelocity = 0.9f * gZoomVelocity + 0.1f * (mZoomTarget - (mZoom + 1.5f * gZoomVelocity));
        mZoom += 0.1f * gZoomVelocity;
        gSmoothX = 0.9f * gSmoothX + 0.1f * moveX;
        gSmoothY = 0.9f * gSmoothY + 0.1f * moveY;
    }

    // A zoom by the wheel moves the eye over the ground so that the point
    // under the pointer stays under it; the limits below still hold.
    VX::Vec3f groundAfter;
    if (pointerOnGround && mZoom != zoomBefore && GroundAt(pointer, &groundAfter))
    {
        mPosition.x += groundBefore.x - groundAfter.x;
        mPosition.z += groundBefore.z - groundAfter.z;
    }

    // Rotating, panning or scrolling at the screen's edge.
    if (alt || middle)
    {
        mScrollState = 2;
        const VX::Vec3f pivot = GetPointAtHeight(1.0f);
        if (mYawControl)
            mYaw += gSmoothX * mRotateSpeedX * 0.004f;
        mPitch += gSmoothY * mRotateSpeedY * -0.004f;
        Clamp(false);
        OrbitAround(pivot);
        if (mYawControl)
            mYawTarget = mYaw;
    }
    else if (space && mSpacePanning)
    {
        mScrollState = 1;
        const float k = std::tan(mZoom / 2.0f) * mDragSpeed * 0.001f * 600.0f;
        MoveOnGround(gSmoothX * k, gSmoothY * k);
        Clamp(true);
    }
    else if (mEdgeScrolling)
    {
        int width = 0, height = 0;
        if (gRenderer)
            gRenderer->GetScreenSize(&width, &height);
        const int mx = gInput ? int(gInput->mMouseX) : width / 2;
        const int my = gInput ? int(gInput->mMouseY) : height / 2;
        // Without a screen there is no edge to scroll at.
        const bool screen = width > 0 && height > 0;
        const int ex = !screen ? 0 : (mx < 1 ? -1 : (mx >= width - 2 ? 1 : 0));
        const int ey = !screen ? 0 : (my <= 1 ? -1 : (my >= height - 2 ? 1 : 0));
        // Indexed by (ey + 1) * 3 + (ex + 1).
        static const int states[9] = {10, 3, 4, 9, 0, 5, 8, 7, 6};
        mScrollState = states[(ey + 1) * 3 + (ex + 1)];
        // The scroll keys add their direction to the edge's; the cursor shows
        // only what the pointer does.
        const int kx = (ScrollKeyDown(mScrollKeys[3]) ? 1 : 0) - (ScrollKeyDown(mScrollKeys[2]) ? 1 : 0);
        const int ky = (ScrollKeyDown(mScrollKeys[1]) ? 1 : 0) - (ScrollKeyDown(mScrollKeys[0]) ? 1 : 0);
        const int sx = std::max(-1, std::min(1, ex + kx));
        const int sy = std::max(-1, std::min(1, ey + ky));
        const float k = std::tan(mZoom / 2.0f) * mScrollSpeed * dt * 300.0f;
        MoveOnGround(float(sx) * k, float(sy) * k);
        Clamp(true);
    }
    else
    {
        mScrollState = 0;
        Clamp(true);
    }

    // Turning towards the yaw target.
    if (mYawControl && std::fabs(mYaw - mYawTarget) > 0.01f)
    {
        const VX::Vec3f pivot = GetPointAtHeight(1.0f);
        const float difference = mYawTarget - mYaw;
        const float step = 3.5f * dt;
        if (step >= std::fabs(difference))
            mYaw = mYawTarget;
        else
            mYaw += difference > 0.0f ? step : -step;
        Clamp(false);
        OrbitAround(pivot);
    }
}
