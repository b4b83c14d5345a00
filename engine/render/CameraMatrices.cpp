/*
 * Turns camera values into projection and view matrices and keeps one file-wide view area.
 * MakePerspectiveMatrix asks GetSurfaceAspect for the ratio, which prefers that area over the
 * renderer's surface. A change of area therefore shows only in projections built afterwards.
 */
#include "engine/render/CameraMatrices.h"

#include <cmath>

#include "engine/render/Matrix.h"
#include "engine/render/Renderer.h"
#include "engine/render/Vec3f.h"

namespace VX
{

namespace
{
struct ViewArea
{
    bool mSet = false;
    int mLeft = 0;
    int mTop = 0;
    int mWidth = 0;
    int mHeight = 0;
};
ViewArea sViewArea;
} // namespace

void SetViewArea(int left, int top, int width, int height)
{
    sViewArea.mSet = true;
    sViewArea.mLeft = left;
    sViewArea.mTop = top;
    sViewArea.mWidth = width;
    sViewArea.mHeight = height;
}

void ClearViewArea()
{
    sViewArea = ViewArea();
}

bool GetViewArea(int* left, int* top, int* width, int* height)
{
    if (!sViewArea.mSet)
        return false;
    *left = sViewArea.mLeft;
    *top = sViewArea.mTop;
    *width = sViewArea.mWidth;
    *height = sViewArea.mHeight;
    return true;
}

float GetSurfaceAspect()
{
    // An area without positive width and height falls through to the whole surface, although
    // GetViewArea still reports it.
    if (sViewArea.mSet && sViewArea.mWidth > 0 && sViewArea.mHeight > 0)
        return float(sViewArea.mWidth) / float(sViewArea.mHeight);
    int width = 0, height = 0;
    if (gRenderer)
        gRenderer->GetSurfaceSize(&width, &height);
    // A minimised window reports no surface; keep the matrices finite.
    if (width <= 0 || height <= 0)
        return 1.0f;
    return float(width) / float(height);
}

Matrix MakePerspectiveMatrix(float angle, float nearPlane, float farPlane)
{
    const float a = GetSurfaceAspect();
    // Half the near plane's height: near 1 and angle pi/4 give t = 1, and aspect 2 then gives r =
    // 2, m[0] = 0.5 and m[5] = 1.
    const float t = nearPlane * std::tan(angle);
    const float b = -t;
    const float l = a * b;
    const float r = a * t;
    Matrix m(false);
    for (float& e : m.m)
        e = 0.0f;
    m.m[0] = 2.0f * nearPlane / (r - l);
    m.m[5] = 2.0f * nearPlane / (t - b);
    m.m[8] = (r + l) / (r - l);
    m.m[9] = (t + b) / (t - b);
    // Depth -near maps to -1 and -far to 1 after the divide by w = -z. The planes must differ.
    m.m[10] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    m.m[11] = -1.0f;
    m.m[14] = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    return m;
}

Matrix MakeViewMatrix(const Vec3f& position, const Vec3f& scale, float yaw, float pitch, float /*roll*/)
{
    Matrix m;
    // Each scale component must be non-zero.
    m.Scale(1.0f / scale.x, 1.0f / scale.y, 1.0f / scale.z);
    m.RotateX(pitch);
    m.RotateY(-yaw);
    m.Translate(-position.x, -position.y, -position.z);
    return m;
}

} // namespace VX
