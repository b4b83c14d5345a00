#pragma once

#include "engine/render/Vec3f.h"

namespace VX
{

// A 4x4 affine transform for column vectors: element 4c + r is row r, column c,
// the translation sits in m[12..14]. The renderer receives these 16 floats as
// they are. Products apply the right operand first, so successive Translate,
// Rotate and Scale calls act on a point in reverse order, like a fixed-function
// matrix stack.
class Matrix
{
public:
    float m[16];

    // Identity, so that arrays of matrices start out usable.
    Matrix();
    // Identity when true; false leaves the elements unset (for hot paths that
    // fill every element anyway).
    explicit Matrix(bool identity);
    explicit Matrix(const float* elements);
    Matrix(const Matrix& other) = default;
    Matrix& operator=(const Matrix& other) = default;
    Matrix& operator=(const float* elements);

    void Set(const float* elements);
    Matrix& SetIdentity();

    Matrix& operator+=(const Matrix& b);
    Matrix& operator-=(const Matrix& b);
    Matrix& operator*=(float s);

    // this = a * b; this must not be a or b.
    Matrix& Multiply(const Matrix& a, const Matrix& b);
    Matrix operator*(const Matrix& b) const;

    Matrix& Translate(float x, float y, float z);
    Matrix& Scale(float x, float y, float z);
    // Right-handed rotations in radians, post-multiplied.
    Matrix& RotateX(float angle);
    Matrix& RotateY(float angle);
    Matrix& RotateZ(float angle);

    Vec3f Transform(const Vec3f& p) const;
    Vec3f TransformDir(const Vec3f& d) const;
    // Inverse of an affine matrix (scale and shear included); the determinant is
    // not checked.
    void AffineInverse(Matrix& out) const;

    operator const float*() const { return m; }
};

} // namespace VX
