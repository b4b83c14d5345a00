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
// Width / height of the renderer's surface, or of the view area while one is
// set; 1 without a renderer or a surface.
float GetSurfaceAspect();

// A part of the surface that the 3D view is drawn into (the map editor draws
// between its bars): while set, the projection's aspect and the cameras' picks
// follow it instead of the whole surface. top counts from the surface's top row.
void SetViewArea(int left, int top, int width, int height);
void ClearViewArea();
// False (outputs untouched) while no view area is set.
bool GetViewArea(int* left, int* top, int* width, int* height);

} // namespace VX
