#pragma once

namespace VX
{

// A position or direction on the ground plane.
class Vec2f
{
public:
    float x, y;

    Vec2f() : x(0.0f), y(0.0f) {}
    Vec2f(float ax, float ay) : x(ax), y(ay) {}

    float Len() const;
    float Dist(const Vec2f& p) const;
    float DistSquared(const Vec2f& p) const;
    Vec2f& Normalize();
    float Dot(const Vec2f& p) const;
    // Direction angle in radians, in [-pi/4, 7pi/4).
    float GetAngle() const;

    Vec2f operator+(const Vec2f& p) const { return Vec2f(x + p.x, y + p.y); }
    Vec2f operator-(const Vec2f& p) const { return Vec2f(x - p.x, y - p.y); }
    Vec2f operator*(float f) const { return Vec2f(x * f, y * f); }
};

} // namespace VX
