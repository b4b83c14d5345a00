#include "engine/render/PickWalkStart.h"

#include <cmath>
#include <vector>

#include "engine/render/RtsCamera.h"
#include "engine/render/Vec2f.h"

namespace
{
// Objects up to this height stand in the view.
const float kObjectHeight = 18.0f;

// The distance of p from the line through a and b; a line of two equal points
// is that point.
float DistanceToLine(const VX::Vec2f& p, const VX::Vec2f& a, const VX::Vec2f& b)
{
    const float ex = b.x - a.x, ey = b.y - a.y;
    const float length = std::sqrt(ex * ex + ey * ey);
    if (!(length > 0.0f))
        return std::sqrt((p.x - a.x) * (p.x - a.x) + (p.y - a.y) * (p.y - a.y));
    return std::fabs(ex * (p.y - a.y) - ey * (p.x - a.x)) / length;
}
} // namespace

VX::Vec3f GetPickWalkStart(const RtsCamera& camera, const VX::Vec3f& direction)
{
    const VX::Vec3f eye = camera.GetPosition();
    const VX::Vec2f foot(eye.x, eye.z);
    float hx = direction.x, hz = direction.z;
    const float horizontal = std::sqrt(hx * hx + hz * hz);
    if (!(horizontal > 0.0f) || !std::isfinite(horizontal))
        return VX::Vec3f(foot.x, 0.0f, foot.y);
    hx /= horizontal;
    hz /= horizontal;

    std::vector<VX::Vec2f> ground;
    camera.GetVisibleTiles(ground, 0.0f, kObjectHeight);
    if (ground.size() < 4)
        return VX::Vec3f(foot.x, 0.0f, foot.y);
    // The near edge of the view for the ground and for objects up to the
    // height: with four points the screen's lower edge on the ground. Tall
    // objects close to the camera reach into the view before the ground does:
    // then the extra points, the lower edge at that height, bound the view.
    // The distance to the edge's line across the track is never more than the
    // distance along it, so the walk starts at or before the edge.
    float distance = 0.0f;
    if (ground.size() == 4)
    {
        distance = DistanceToLine(foot, ground[0], ground[3]);
    }
    else if (ground.size() == 6)
    {
        distance = DistanceToLine(foot, ground[4], ground[5]);
    }
    else
    {
        // One extra point: the edge bends through it.
        const float first = DistanceToLine(foot, ground[3], ground[4]);
        const float second = DistanceToLine(foot, ground[4], ground[0]);
        distance = first < second ? first : second;
    }
    if (!std::isfinite(distance))
        distance = 0.0f;
    // A camera looking steeply down stands inside its own view, and the edge
    // behind it says nothing about the ray ahead: nothing the ray meets before
    // it comes down to the objects' height may be skipped.
    if (direction.y < 0.0f && eye.y > kObjectHeight)
    {
        const float reach = (kObjectHeight - eye.y) / direction.y * horizontal;
        if (reach < distance)
            distance = reach;
    }
    else if (eye.y <= kObjectHeight)
    {
        distance = 0.0f;
    }
    return VX::Vec3f(foot.x + hx * distance, 0.0f, foot.y + hz * distance);
}
