#pragma once

namespace VX
{
class Matrix;
class Vec3f;

// OpenGL's perspective frustum for the half-angle of the vertical field of view,
// with the renderer surface's aspect ratio.
Matrix MakePerspectiveMatrix(float angle, float nearPlane, float farPlane);
// World to eye: scale, pitch about x, yaw about y, then the eye moved to the
// origin. The roll is carried by the cameras but not used.
Matrix MakeViewMatrix(const Vec3f& position, const Vec3f& scale, float yaw, float pitch, float roll);
// Width / height of the renderer's surface; 1 without a renderer or a surface.
float GetSurfaceAspect();

} // namespace VX
