/*
 * Length, product and rotation arithmetic for three-component vectors. The mutating methods store
 * their result in this object and return it, so calls can be chained. Those that take vector
 * arguments finish reading them before they overwrite x, y and z.
 */
#include "engine/render/Vec3f.h"

#include <cmath>

#include "engine/core/VXMath.h"

namespace VX
{

float Vec3f::Len() const
{
    return std::sqrt(x * x + y * y + z * z);
}

float Vec3f::Dist(const Vec3f& p) const
{
    return std::sqrt(DistSquared(p));
}

float Vec3f::DistSquared(const Vec3f& p) const
{
    float dx = p.x - x, dy = p.y - y, dz = p.z - z;
    return dx * dx + dy * dy + dz * dz;
}

Vec3f& Vec3f::Normalize()
{
    float inverse = 1.0f / Len();
    x *= inverse;
    y *= inverse;
    z *= inverse;
    return *this;
}

Vec3f& Vec3f::Cross(const Vec3f& a, const Vec3f& b)
{
    // Through temporaries: this may be a or b.
    float cx = a.y * b.z - a.z * b.y;
    float cy = a.z * b.x - a.x * b.z;
    float cz = a.x * b.y - a.y * b.x;
    x = cx;
    y = cy;
    z = cz;
    return *this;
}

// Its length is twice the triangle's area. Corners (0,0,0), (1,0,0) and (0,1,0) give (0,0,1);
// swapping two corners flips the sign.
Vec3f& Vec3f::Cross(const Vec3f& a, const Vec3f& b, const Vec3f& c)
{
    Vec3f ab(b.x - a.x, b.y - a.y, b.z - a.z);
    Vec3f ac(c.x - a.x, c.y - a.y, c.z - a.z);
    return Cross(ab, ac);
}

float Vec3f::Dot(const Vec3f& p) const
{
    return x * p.x + y * p.y + z * p.z;
}

// The temporaries let u or v be this vector.
Vec3f& Vec3f::Linary(float s, const Vec3f& u, float t, const Vec3f& v)
{
    float rx = s * u.x + t * v.x;
    float ry = s * u.y + t * v.y;
    float rz = s * u.z + t * v.z;
    x = rx;
    y = ry;
    z = rz;
    return *this;
}

// Through the deterministic sine and cosine, so that the simulation may rotate
// with it and get the same bits on every machine.
Vec3f& Vec3f::Rotate(Vec3f axis, float angle)
{
    float c = VX::Cos(angle);
    float s = VX::Sin(angle);
    Vec3f vxk;
    // The order of this product sets the turning direction: (1,0,0) about (0,0,1) by a quarter
    // turn becomes (0,-1,0).
    vxk.Cross(*this, axis);
    float along = axis.Dot(*this) * (1.0f - c);
    x = x * c + vxk.x * s + axis.x * along;
    y = y * c + vxk.y * s + axis.y * along;
    z = z * c + vxk.z * s + axis.z * along;
    return *this;
}

Vec3f Normalized(const Vec3f& v)
{
    Vec3f result(v);
    return result.Normalize();
}

} // namespace VX
