#include "engine/render/Vec2f.h"

#include <cmath>

#include "engine/core/VXMath.h"

namespace VX
{

namespace
{
const float PI = 3.14159265358979323846f;
}

float Vec2f::Len() const
{
    return std::sqrt(x * x + y * y);
}

float Vec2f::Dist(const Vec2f& p) const
{
    return std::sqrt(DistSquared(p));
}

float Vec2f::DistSquared(const Vec2f& p) const
{
    float dx = p.x - x, dy = p.y - y;
    return dx * dx + dy * dy;
}

Vec2f& Vec2f::Normalize()
{
    float inverse = 1.0f / Len();
    x *= inverse;
    y *= inverse;
    return *this;
}

float Vec2f::Dot(const Vec2f& p) const
{
    return x * p.x + y * p.y;
}

// The arc tangent of the smaller ratio keeps the argument within [-1, 1]. The
// final remainder with 2 pi changes nothing: angles lie in [-pi/4, 7pi/4), so
// directions just below the positive x axis come out slightly negative.
float Vec2f::GetAngle() const
{
    float angle;
    if (std::fabs(y) > std::fabs(x))
    {
        angle = PI / 2.0f - VX::ATan(x / y);
        if (y < 0.0f)
            angle += PI;
    }
    else
    {
        angle = VX::ATan(y / x);
        if (x < 0.0f)
            angle += PI;
    }
    return VX::Fmod(angle, 2.0f * PI);
}

} // namespace VX
