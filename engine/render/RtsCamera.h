#pragma once

#include <vector>

#include "engine/render/Matrix.h"
#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"
#include "engine/render/Vec3f.h"

// The camera of the strategy view: it floats above the city, looks down at a
// pitch, turns about the vertical axis and zooms by narrowing its field of view.
// Its owner calls Update once per frame; the members are read and written
// directly by the world view, the editor and the vehicle-following view.
// y is up, the ground is the x-z plane, angles are in radians.
class RtsCamera
{
public:
    RtsCamera();

    void SetPitchRange(float min, float max);
    void SetZoomRange(float min, float max);
    void SetLimits(float minX, float minZ, float maxX, float maxZ);
    void SetYawTarget(float yaw) { mYawTarget = yaw; }
    void SetRotateSpeedX(float speed) { mRotateSpeedX = speed; }
    void SetRotateSpeedY(float speed) { mRotateSpeedY = speed; }
    void SetDragSpeed(float speed) { mDragSpeed = speed; }
    void SetScrollSpeed(float speed) { mScrollSpeed = speed; }
    // Keys (DirectInput codes, -1 none) that scroll the view up, down, left
    // and right on the screen while held, at the edge-scrolling speed.
    void SetScrollKeys(int up, int down, int left, int right);

    // The roll is ignored.
    void Set(const VX::Vec3f& position, float yaw, float pitch, float roll, float zoom);
    // Keeps height and angles; the centre ray then passes through the point.
    void LookAt(const VX::Vec3f& point);
    // Where the centre ray meets the height h.
    VX::Vec3f GetPointAtHeight(float h) const;
    VX::Vec3f GetPosition() const { return mPosition; }
    VX::Matrix GetViewMatrix() const;
    // Half the vertical field of view for SceneRenderer::SetCamera.
    float GetViewWidth() const;
    // Unit world direction of the ray from the eye through a pixel.
    VX::Vec3f Pick(const VX::Vec2i& screenPoint) const;
    // The ground polygon (x, z) that the view covers.
    void GetVisibleTiles(std::vector<VX::Vec2f>& out, float groundHeight, float topHeight) const;
    // Keeps the point looked at inside the limits (when asked), pitch and zoom in range.
    void Clamp(bool keepPivotInLimits);
    void Update();

    // Unit vector from the looked-at point to the eye.
    VX::Vec3f GetViewVector() const;

    VX::Vec3f mPosition;
    float mYaw = 0.0f;
    float mPitch = 0.8f;
    float mRoll = 0.0f; // carried and saved only
    float mZoom = 0.4f;
    float mPitchMax;
    float mPitchMin;
    float mZoomMax;
    float mZoomMin = 0.01f;
    float mLimitMaxX = 10.0f;
    float mLimitMinX = -10.0f;
    float mLimitMaxZ = 10.0f;
    float mLimitMinZ = -10.0f;
    float mRotateSpeedX = 1.5f;
    float mRotateSpeedY = 1.5f;
    float mDragSpeed = 1.0f;
    float mScrollSpeed = 1.0f;
    float mZoomKeySpeed = 1.5f;
    float mLastUpdateTime = -1.0f;
    int mAnchorX = 0;
    int mAnchorY = 0;
    float mLastWheel = 0.0f;
    bool mEnabled = true;
    // What the last update did, for the cursor: 0 nothing, 1 panning, 2 rotating,
    // 3 to 10 edge scrolling up, up-right, right, down-right, down, down-left,
    // left, up-left.
    int mScrollState = 0;
    float mZoomTarget = -1.0f;
    float mYawTarget = 0.0f;
    bool mEdgeScrolling = true;
    bool mSpacePanning = true;
    bool mYawControl = true;
    // Up, down, left, right; -1 for a direction without a key.
    int mScrollKeys[4] = {-1, -1, -1, -1};
    // The zoom under way was asked for by the wheel: it keeps the ground
    // under the pointer where it is, as the keys' zoom keeps the centre.
    bool mZoomAtPointer = false;

private:
    float SinPitch() const;
    // The eye at its current height, moved so that the centre ray meets point at point.y.
    void OrbitAround(const VX::Vec3f& point);
    void MoveOnGround(float px, float py);
    // Where the ray through the pixel meets the ground; false for a ray that
    // hardly descends.
    bool GroundAt(const VX::Vec2i& screenPoint, VX::Vec3f* ground) const;
};

// The camera of the running game: Game::StartGame makes it and Game::StopGame
// deletes it; null between games and in the map editor. While the world's eye
// view is on it points to the eye camera, so every module sees that camera.
extern RtsCamera* gRtsCamera;
