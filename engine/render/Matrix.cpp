/*
 * Implements the 4x4 transform as in-place edits of its 16 floats. Translate, Scale and the
 * rotations multiply on the right by touching just the columns that change, while Multiply
 * computes the full product. Most editing calls return the matrix itself so they can be chained.
 */
#include "engine/render/Matrix.h"

#include "engine/core/VXMath.h"

#include <cmath>
#include <cstring>

namespace VX
{

Matrix::Matrix()
{
    SetIdentity();
}

Matrix::Matrix(bool identity)
{
    if (identity)
        SetIdentity();
}

Matrix::Matrix(const float* elements)
{
    Set(elements);
}

Matrix& Matrix::operator=(const float* elements)
{
    Set(elements);
    return *this;
}

void Matrix::Set(const float* elements)
{
    // memmove permits elements to overlap this matrix's own array.
    std::memmove(m, elements, sizeof(m));
}

Matrix& Matrix::SetIdentity()
{
    // Indices 0, 5, 10 and 15 form the diagonal.
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    return *this;
}

Matrix& Matrix::operator+=(const Matrix& b)
{
    for (int i = 0; i < 16; ++i)
        m[i] += b.m[i];
    return *this;
}

Matrix& Matrix::operator-=(const Matrix& b)
{
    for (int i = 0; i < 16; ++i)
        m[i] -= b.m[i];
    return *this;
}

Matrix& Matrix::operator*=(float s)
{
    // The bottom row scales too, so m[15] leaves 1; a weighted sum of affine matrices is affine
    // again once the weights add up to 1.
    for (int i = 0; i < 16; ++i)
        m[i] *= s;
    return *this;
}

Matrix& Matrix::Multiply(const Matrix& a, const Matrix& b)
{
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            m[4 * j + i] = a.m[i] * b.m[4 * j] + a.m[4 + i] * b.m[4 * j + 1] + a.m[8 + i] * b.m[4 * j + 2] +
                           a.m[12 + i] * b.m[4 * j + 3];
    return *this;
}

Matrix Matrix::operator*(const Matrix& b) const
{
    // Multiply writes all 16 elements, so the unset start is harmless; the separate result lets a
    // matrix be assigned its own product.
    Matrix result(false);
    result.Multiply(*this, b);
    return result;
}

Matrix& Matrix::Translate(float x, float y, float z)
{
    // The offset runs along the current axes: after Scale(2, 2, 2) on an identity, Translate(1, 0,
    // 0) puts 2 in m[12].
    for (int k = 0; k < 4; ++k)
        m[12 + k] += x * m[k] + y * m[4 + k] + z * m[8 + k];
    return *this;
}

Matrix& Matrix::Scale(float x, float y, float z)
{
    for (int k = 0; k < 4; ++k)
    {
        m[k] *= x;
        m[4 + k] *= y;
        m[8 + k] *= z;
    }
    return *this;
}

// The rotations build tile frames and unit headings that the lockstep step
// relies on, so they take the deterministic VX::Cos/VX::Sin.
Matrix& Matrix::RotateX(float angle)
{
    // A positive quarter turn carries y to z. Both old column values are saved first because each
    // new one needs both.
    float c = VX::Cos(angle), s = VX::Sin(angle);
    for (int k = 0; k < 4; ++k)
    {
        float a = m[4 + k], b = m[8 + k];
        m[4 + k] = c * a + s * b;
        m[8 + k] = c * b - s * a;
    }
    return *this;
}

Matrix& Matrix::RotateY(float angle)
{
    float c = VX::Cos(angle), s = VX::Sin(angle);
    for (int k = 0; k < 4; ++k)
    {
        // Here the signs differ from the other two: a positive quarter turn carries z to x and x
        // to -z.
        float a = m[k], b = m[8 + k];
        m[k] = c * a - s * b;
        m[8 + k] = s * a + c * b;
    }
    return *this;
}

Matrix& Matrix::RotateZ(float angle)
{
    float c = VX::Cos(angle), s = VX::Sin(angle);
    for (int k = 0; k < 4; ++k)
    {
        float a = m[k], b = m[4 + k];
        m[k] = c * a + s * b;
        m[4 + k] = c * b - s * a;
    }
    return *this;
}

Vec3f Matrix::Transform(const Vec3f& p) const
{
    // Takes w as 1 and ignores the bottom row, so there is no perspective divide.
    return Vec3f(p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
                 p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]);
}

Vec3f Matrix::TransformDir(const Vec3f& d) const
{
    // Translation is left out, and the length changes with any scale in the matrix.
    return Vec3f(d.x * m[0] + d.y * m[4] + d.z * m[8], d.x * m[1] + d.y * m[5] + d.z * m[9],
                 d.x * m[2] + d.y * m[6] + d.z * m[10]);
}

void Matrix::AffineInverse(Matrix& out) const
{
    // out may be this object: work from a copy.
    const Matrix a(*this);
    const float* s = a.m;
    // The determinant of the upper 3x3 part; zero, as from a scale of 0 on one axis, fills the
    // result with infinities or NaNs.
    float det = s[0] * (s[5] * s[10] - s[9] * s[6]) + s[4] * (s[9] * s[2] - s[10] * s[1]) +
                s[8] * (s[1] * s[6] - s[5] * s[2]);
    float inv = 1.0f / det;
    float* o = out.m;
    o[0] = (s[5] * s[10] - s[9] * s[6]) * inv;
    o[4] = (s[8] * s[6] - s[4] * s[10]) * inv;
    o[8] = (s[4] * s[9] - s[8] * s[5]) * inv;
    o[1] = (s[9] * s[2] - s[1] * s[10]) * inv;
    o[5] = (s[0] * s[10] - s[8] * s[2]) * inv;
    o[9] = (s[8] * s[1] - s[0] * s[9]) * inv;
    o[2] = (s[1] * s[6] - s[5] * s[2]) * inv;
    o[6] = (s[4] * s[2] - s[0] * s[6]) * inv;
    o[10] = (s[0] * s[5] - s[4] * s[1]) * inv;
    o[3] = o[7] = o[11] = 0.0f;
    o[15] = 1.0f;
    // Needs the inverted 3x3 part written above: scale 2 with translation 6 on x gives o[0] = 0.5
    // and o[12] = -3.
    for (int k = 0; k < 3; ++k)
        o[12 + k] = -(o[k] * s[12] + o[4 + k] * s[13] + o[8 + k] * s[14]);
}

} // namespace VX
