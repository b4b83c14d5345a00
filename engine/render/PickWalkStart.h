#pragma once

#include "engine/render/Vec3f.h"

class RtsCamera;

// Where a pick's walk over the ground starts: the camera's ground position
// moved along the horizontal part of the view ray up to the near edge of the
// ground that the camera shows (for objects up to 18 units tall), so that the
// walk skips the ground no object in view can stand on, but never past the
// point where the ray comes down to that height. The point lies on the
// ground (y 0). A ray without a horizontal part has no ground track: the
// camera's ground position itself is the answer.
VX::Vec3f GetPickWalkStart(const RtsCamera& camera, const VX::Vec3f& direction);
