#pragma once

namespace VX
{

// A point or direction in the world; y is the vertical axis.
class Vec3f
{
public:
    float x, y, z;

    Vec3f() : x(0.0f), y(0.0f), z(0.0f) {}
    Vec3f(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
    Vec3f(const Vec3f& v) = default;
    Vec3f& operator=(const Vec3f& v) = default;

    float Len() const;
    float Dist(const Vec3f& p) const;
    float DistSquared(const Vec3f& p) const;
    // No guard against a zero length: callers normalise real directions only.
    Vec3f& Normalize();
    Vec3f& Cross(const Vec3f& a, const Vec3f& b);
    // The unnormalised normal (b - a) x (c - a) of triangle a, b, c.
    Vec3f& Cross(const Vec3f& a, const Vec3f& b, const Vec3f& c);
    float Dot(const Vec3f& p) const;
    // this = s u + t v
    Vec3f& Linary(float s, const Vec3f& u, float t, const Vec3f& v);
    // Rotation about a unit axis through the origin; turns the opposite way from
    // Matrix::RotateX/Y/Z.
    Vec3f& Rotate(Vec3f axis, float angle);
};

// v / |v| as a new value.
Vec3f Normalized(const Vec3f& v);

} // namespace VX
