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
    float distance = 0.0f;
    if (ground.size() == 4)
    {
        // The screen's lower edge on the ground.
        distance = DistanceToLine(foot, ground[0], ground[3]);
    }
    else
    {
        // Tall objects near the camera widen the view towards it: the lines from
        // the lower screen corners through the extra points bound it. They run
        // through the camera's foot, so the walk starts there or very near.
        const float first = DistanceToLine(foot, ground[3], ground[4]);
        const float second = DistanceToLine(foot, ground[ground.size() - 1], ground[0]);
        distance = first < second ? first : second;
    }
    if (!std::isfinite(distance))
        distance = 0.0f;
    return VX::Vec3f(foot.x + hx * distance, 0.0f, foot.y + hz * distance);
}
