/*
 * Pins down the behaviour of the vector, matrix and colour types: memory layout, what constructors
 * set or leave alone, arithmetic, and the conventions for rotation and multiplication order. Most
 * checks use small inputs whose answers can be worked out by hand, compared through ExpectNear or
 * gtest's float comparisons; exact comparison is kept for values that involve no rounding. The
 * matrix tests agree on one convention: translation sits in elements 12 to 14, and each chained
 * call acts on a point before the calls written ahead of it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>

#include "engine/render/Matrix.h"
#include "engine/render/RenderColor.h"
#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"
#include "engine/render/Vec3f.h"

namespace
{
const float PI = 3.14159265358979323846f;

// Compares component by component with an absolute tolerance, so it suits values around 1. For
// much larger results the default 1e-5 would be finer than float can resolve.
void ExpectNear(const VX::Vec3f& actual, const VX::Vec3f& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A matrix with no zero, one or repeated element, so misplaced indices show.
VX::Matrix SomeAffineMatrix()
{
    VX::Matrix m;
    // Read from right to left for the effect on a point: scale, turn about X, turn about Y, then
    // move.
    m.Translate(3.0f, -2.0f, 5.0f).RotateY(0.7f).RotateX(-0.3f).Scale(2.0f, 0.5f, 1.5f);
    // Element 4 is the share of y that goes into x. The shear makes the axes no longer
    // perpendicular, so an inverse that merely transposes the rotation and divides by the scale
    // gives a wrong answer for this matrix.
    m.m[4] += 0.25f; // a shear
    return m;
}
} // namespace

TEST(MathLayout, TypesHaveTheLayoutTheRendererReads)
{
    // The sizes rule out padding and virtual functions, so an array of these types is a plain run
    // of floats, integers or bytes. Adding a member breaks this.
    EXPECT_EQ(sizeof(VX::Vec3f), 3 * sizeof(float));
    EXPECT_EQ(sizeof(VX::Vec2f), 2 * sizeof(float));
    EXPECT_EQ(sizeof(VX::Vec2i), 2 * sizeof(int32_t));
    EXPECT_EQ(sizeof(VX::Matrix), 16 * sizeof(float));
    EXPECT_EQ(sizeof(VX::RenderColor), 4u);

    VX::RenderColor c(1, 2, 3, 4);
    unsigned char bytes[4];
    // Copying the bytes out checks the order in memory, red first and alpha last, independently of
    // the byte order of the machine.
    std::memcpy(bytes, &c, 4);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[3], 4);

    VX::Matrix m;
    m.Translate(7.0f, 8.0f, 9.0f);
    // The implicit conversion must point at the matrix's own elements, not at a copy. Translation
    // in 12, 13 and 14 means the elements are stored column by column.
    const float* raw = m;
    EXPECT_EQ(raw, &m.m[0]);
    EXPECT_EQ(raw[12], 7.0f);
    EXPECT_EQ(raw[13], 8.0f);
    EXPECT_EQ(raw[14], 9.0f);
}

TEST(MathConstruction, DefaultsAndUnsetContents)
{
    VX::Vec3f v;
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);

    VX::Matrix identity;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(identity.m[i], (i == 0 || i == 5 || i == 10 || i == 15) ? 1.0f : 0.0f) << i;

    // Constructed in place over known bytes, the unset forms keep them.
    alignas(VX::Matrix) unsigned char matrixBytes[sizeof(VX::Matrix)];
    // A known pattern is needed because fresh stack memory could hold anything, zeros included,
    // and would prove nothing. The buffer is aligned for the type, as placement new requires.
    std::memset(matrixBytes, 0x42, sizeof(matrixBytes));
    VX::Matrix* unset = new (matrixBytes) VX::Matrix(false);
    unsigned char expected[sizeof(VX::Matrix)];
    std::memset(expected, 0x42, sizeof(expected));
    EXPECT_EQ(std::memcmp(unset, expected, sizeof(expected)), 0);

    alignas(VX::RenderColor) unsigned char colourBytes[4] = {9, 8, 7, 6};
    // Written without brackets on purpose of the language rule: with empty brackets, a type whose
    // default constructor is not user-provided would be zeroed first.
    VX::RenderColor* colour = new (colourBytes) VX::RenderColor;
    EXPECT_EQ(colour->r, 9);
    EXPECT_EQ(colour->a, 6);
}

TEST(RenderColorTest, PackedFormsAreOppositeByteOrders)
{
    // The constructor reads red from the highest byte, while the conversion to int puts red in the
    // lowest, so passing the converted value back to the constructor reverses the channels.
    VX::RenderColor c(0x11223344u);
    EXPECT_EQ(c.r, 0x11);
    EXPECT_EQ(c.g, 0x22);
    EXPECT_EQ(c.b, 0x33);
    EXPECT_EQ(c.a, 0x44);
    EXPECT_EQ(uint32_t(int(c)), 0x44332211u);
}

TEST(RenderColorTest, ArithmeticTable)
{
    struct Case
    {
        const char* what;
        VX::RenderColor result;
        VX::RenderColor expected;
    };
    // Alpha is 7 so that a scaled colour, whose alpha must come out as 255, cannot pass by simply
    // keeping its old value.
    const VX::RenderColor bright(200, 10, 10, 7);
    // Scaling and adding treat overflow differently. 200 * 1.5 = 300 wraps to 300 - 256 = 44,
    // while 200 + 100 stops at 255. Fractions are cut off, so 255 * 0.5 = 127.5 becomes 127.
    // Addition and subtraction work on alpha like the other channels; scaling replaces it with
    // 255.
    const Case cases[] = {
        {"scale wraps and sets alpha", bright * 1.5f, VX::RenderColor(44, 15, 15, 255)},
        {"scale truncates", VX::RenderColor(3, 5, 255, 0) * 0.5f, VX::RenderColor(1, 2, 127, 255)},
        {"scale by zero", bright * 0.0f, VX::RenderColor(0, 0, 0, 255)},
        {"addition saturates", VX::RenderColor(200, 200, 200, 200) + VX::RenderColor(100, 10, 10, 100),
         VX::RenderColor(255, 210, 210, 255)},
        {"subtraction clamps", VX::RenderColor(10, 10, 10, 10) - VX::RenderColor(20, 5, 20, 5),
         VX::RenderColor(0, 5, 0, 5)},
        // A huge factor must not hit an undefined float-to-int conversion.
        {"huge factor", bright * 1e30f, VX::RenderColor(0, 0, 0, 255)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result.r, c.expected.r);
        EXPECT_EQ(c.result.g, c.expected.g);
        EXPECT_EQ(c.result.b, c.expected.b);
        EXPECT_EQ(c.result.a, c.expected.a);
    }
}

TEST(Vec3fTest, ProductsAndLengths)
{
    VX::Vec3f a(1.0f, 2.0f, 3.0f), b(4.0f, -5.0f, 6.0f);
    EXPECT_FLOAT_EQ(a.Dot(b), 4.0f - 10.0f + 18.0f);
    EXPECT_FLOAT_EQ(VX::Vec3f(3.0f, 4.0f, 12.0f).Len(), 13.0f);
    EXPECT_FLOAT_EQ(a.DistSquared(b), 9.0f + 49.0f + 9.0f);
    EXPECT_FLOAT_EQ(a.Dist(b), std::sqrt(67.0f));

    VX::Vec3f cross;
    // The expected vector is (27, 6, -13). Cross stores the product in the object it is called on,
    // so the old contents of that object do not matter unless it is also an operand.
    ExpectNear(cross.Cross(a, b), VX::Vec3f(2 * 6 - 3 * -5, 3 * 4 - 1 * 6, 1 * -5 - 2 * 4));
    // In place: the result may be one of the operands.
    VX::Vec3f x(1, 0, 0);
    // All inputs must be read before the first component is written. Storing x = 0 early would
    // make z = 1*1 - 0*0 come out as 0 instead of 1.
    ExpectNear(x.Cross(x, VX::Vec3f(0, 1, 0)), VX::Vec3f(0, 0, 1));

    // Triangle normal (b - a) x (c - a): counter-clockwise in x-y points to +z.
    VX::Vec3f normal;
    ExpectNear(normal.Cross(VX::Vec3f(1, 1, 0), VX::Vec3f(2, 1, 0), VX::Vec3f(1, 2, 0)), VX::Vec3f(0, 0, 1));

    VX::Vec3f combined;
    // Computes 2a - b: (2 - 4, 4 + 5, 6 - 6).
    ExpectNear(combined.Linary(2.0f, a, -1.0f, b), VX::Vec3f(-2.0f, 9.0f, 0.0f));

    VX::Vec3f v(0.0f, 3.0f, 4.0f);
    // Normalized returns a new vector and leaves v alone, whereas Normalize further down changes v
    // itself. The check that v is untouched therefore has to come before that call.
    VX::Vec3f unit = VX::Normalized(v);
    ExpectNear(unit, VX::Vec3f(0.0f, 0.6f, 0.8f));
    ExpectNear(v, VX::Vec3f(0.0f, 3.0f, 4.0f)); // untouched
    ExpectNear(v.Normalize(), VX::Vec3f(0.0f, 0.6f, 0.8f));
}

TEST(Vec3fTest, RotateTurnsOppositeToTheMatrixRotations)
{
    const float theta = 0.4f;
    struct Case
    {
        VX::Vec3f v, axis, expected;
    };
    // With a positive angle about z, the x axis moves towards -y here, while RotateZ moves it
    // towards +y. Code that replaces one kind of rotation with the other has to negate the angle.
    const Case cases[] = {
        {{1, 0, 0}, {0, 0, 1}, {std::cos(theta), -std::sin(theta), 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, std::cos(theta), -std::sin(theta)}},
        {{0, 0, 1}, {0, 1, 0}, {-std::sin(theta), 0, std::cos(theta)}},
        {{0, 5, 0}, {0, 1, 0}, {0, 5, 0}}, // along the axis: unchanged
    };
    for (const Case& c : cases)
    {
        VX::Vec3f v = c.v;
        ExpectNear(v.Rotate(c.axis, theta), c.expected);
    }
    // And the matrix rotation turns the other way.
    VX::Matrix z;
    z.RotateZ(theta);
    ExpectNear(z.Transform(VX::Vec3f(1, 0, 0)), VX::Vec3f(std::cos(theta), std::sin(theta), 0));
}

TEST(Vec2fTest, GetAngleCoversMinusQuarterToSevenQuarters)
{
    struct Case
    {
        VX::Vec2f v;
        float angle;
    };
    // Angles run from -pi/4 up to, but not including, 7pi/4, which differs from atan2: (0, -1)
    // gives 3pi/2 and not -pi/2, yet (1, -1) gives -pi/4.
    const Case cases[] = {
        {{1, 0}, 0.0f},           {{0, 1}, PI / 2},         {{-1, 0}, PI},
        {{0, -1}, 3 * PI / 2},    {{1, 1}, PI / 4},         {{1, -1}, -PI / 4},
        {{-1, -1}, 5 * PI / 4},   {{2, -0.5f}, std::atan(-0.25f)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.v.GetAngle(), c.angle, 1e-5f) << c.v.x << "," << c.v.y;

    // Slightly steeper than (1, -1), the angle jumps by a full turn, to about 0.00005 below 7pi/4.
    // Callers that compare or blend angles have to allow for this step.
    float justBelow = VX::Vec2f(1.0f, -1.0001f).GetAngle();
    EXPECT_LT(justBelow, 7 * PI / 4);
    EXPECT_GT(justBelow, 7 * PI / 4 - 1e-3f);
}

TEST(Vec2fTest, ArithmeticAndLengths)
{
    VX::Vec2f a(3.0f, 4.0f), b(1.0f, 2.0f);
    EXPECT_FLOAT_EQ(a.Len(), 5.0f);
    EXPECT_FLOAT_EQ(a.Dot(b), 11.0f);
    EXPECT_FLOAT_EQ(a.DistSquared(b), 8.0f);
    EXPECT_FLOAT_EQ((a + b).x, 4.0f);
    EXPECT_FLOAT_EQ((a - b).y, 2.0f);
    // Changes a in place, so it comes after the checks that need the original (3, 4) of length 5.
    a.Normalize();
    EXPECT_FLOAT_EQ(a.x, 0.6f);
    EXPECT_FLOAT_EQ(a.y, 0.8f);
}

TEST(MatrixTest, ProductAppliesTheRightOperandFirst)
{
    const VX::Matrix a = SomeAffineMatrix();
    VX::Matrix b;
    b.RotateZ(1.1f).Translate(-4.0f, 0.5f, 2.0f).Scale(1.0f, 3.0f, 0.25f);
    const VX::Vec3f p(0.3f, -1.7f, 2.2f);

    // Both orders are tried because the two products differ; a Multiply with swapped operands
    // would fail. The wider tolerance leaves room for rounding over several multiplications.
    ExpectNear((a * b).Transform(p), a.Transform(b.Transform(p)), 1e-4f);
    ExpectNear((b * a).Transform(p), b.Transform(a.Transform(p)), 1e-4f);

    const VX::Matrix identity;
    VX::Matrix left(false), right(false);
    // Exact equality is fair here, as multiplying by 1 and adding zeros does not round. The
    // targets start unset, so Multiply has to write all sixteen elements.
    left.Multiply(identity, a);
    right.Multiply(a, identity);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(left.m[i], a.m[i]) << i;
        EXPECT_EQ(right.m[i], a.m[i]) << i;
    }
}

TEST(MatrixTest, BuiltTransformsTable)
{
    struct Case
    {
        const char* what;
        VX::Matrix matrix;
        VX::Vec3f point, expected;
    };
    // Applies a chain of calls to a fresh identity and returns the matrix by value, which lets
    // each table row build its own.
    auto make = [](auto build) {
        VX::Matrix m;
        build(m);
        return m;
    };
    // In the first row the turn takes (1, 0, 0) to (0, 0, -1), and the move then gives (10, 0,
    // -1). In the last row the origin moves to (1, 1, 1) before scaling makes it (2, 3, 4).
    const Case cases[] = {
        {"translate then rotate Y acts rotation first",
         make([](VX::Matrix& m) { m.Translate(10, 0, 0).RotateY(PI / 2); }), {1, 0, 0}, {10, 0, -1}},
        {"rotate X", make([](VX::Matrix& m) { m.RotateX(PI / 2); }), {0, 1, 0}, {0, 0, 1}},
        {"rotate Y", make([](VX::Matrix& m) { m.RotateY(PI / 2); }), {0, 0, 1}, {1, 0, 0}},
        {"rotate Z", make([](VX::Matrix& m) { m.RotateZ(PI / 2); }), {1, 0, 0}, {0, 1, 0}},
        {"scale then translate acts translation first",
         make([](VX::Matrix& m) { m.Scale(2, 3, 4).Translate(1, 1, 1); }), {0, 0, 0}, {2, 3, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ExpectNear(c.matrix.Transform(c.point), c.expected);
    }

    VX::Matrix moved;
    moved.Translate(5, 6, 7).RotateZ(PI / 2);
    // Transform would give (5, 7, 7) for the same input; directions such as normals must not pick
    // up the position.
    ExpectNear(moved.TransformDir(VX::Vec3f(1, 0, 0)), VX::Vec3f(0, 1, 0)); // no translation
}

TEST(MatrixTest, AffineInverseUndoesTranslationRotationScaleAndShear)
{
    VX::Matrix translated;
    translated.Translate(1, 2, 3);
    VX::Matrix inverse(false);
    translated.AffineInverse(inverse);
    EXPECT_FLOAT_EQ(inverse.m[12], -1.0f);
    EXPECT_FLOAT_EQ(inverse.m[13], -2.0f);
    EXPECT_FLOAT_EQ(inverse.m[14], -3.0f);

    const VX::Matrix a = SomeAffineMatrix();
    a.AffineInverse(inverse);
    // These four are compared exactly: an affine inverse has a fixed last row, which should be
    // written as constants and not computed with rounding.
    EXPECT_EQ(inverse.m[3], 0.0f);
    EXPECT_EQ(inverse.m[7], 0.0f);
    EXPECT_EQ(inverse.m[11], 0.0f);
    EXPECT_EQ(inverse.m[15], 1.0f);
    const VX::Matrix product = inverse * a;
    const VX::Matrix identity;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product.m[i], identity.m[i], 1e-5f) << i;

    // Into itself: the result must not be built from half-overwritten input.
    VX::Matrix self = a;
    // The separate result from the same input serves as the reference, so the one difference
    // between the two calls is that input and output share storage.
    self.AffineInverse(self);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(self.m[i], inverse.m[i]) << i;
}

TEST(MatrixTest, ElementWiseOperations)
{
    VX::Matrix a, b;
    b.Translate(1, 2, 3);
    // Both matrices have 1 on the diagonal, so element 0 becomes 2: the sum is taken per element
    // and does not combine the two transforms.
    a += b;
    EXPECT_EQ(a.m[0], 2.0f);
    EXPECT_EQ(a.m[12], 1.0f);
    a -= b;
    EXPECT_EQ(a.m[0], 1.0f);
    EXPECT_EQ(a.m[12], 0.0f);
    // Scales all sixteen elements, including element 15, so the result is no longer an affine
    // matrix.
    a *= 3.0f;
    EXPECT_EQ(a.m[5], 3.0f);
    EXPECT_EQ(a.m[15], 3.0f);
    a.SetIdentity();
    EXPECT_EQ(a.m[15], 1.0f);

    // Sixteen distinct values reveal any swapped or transposed element. The constructor, the
    // assignment and Set must all take the array in the same order.
    float raw[16];
    for (int i = 0; i < 16; ++i)
        raw[i] = float(i);
    VX::Matrix copied(raw);
    VX::Matrix assigned;
    assigned = raw;
    VX::Matrix set;
    set.Set(raw);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(copied.m[i], float(i));
        EXPECT_EQ(assigned.m[i], float(i));
        EXPECT_EQ(set.m[i], float(i));
    }
}
