#include <gtest/gtest.h>

#include <cfloat>

#include "tests/support/FloatBits.h"
#include "tests/support/FloatProbe.h"

using TestSupport::BitsOf;

// The lockstep world step needs plain IEEE single and double arithmetic on
// every machine: each operation rounded once in its own type, no fused
// multiply-add, no excess precision, no reassociation, subnormals kept. The
// probes are compiled with the game code's own options; each case below is
// chosen so that exactly the forbidden treatment changes the result bits (an
// FMA-capable -march with contraction on, -mfpmath=387, or -ffast-math).
TEST(BuildFlags, GameCodeArithmeticRoundsEveryOperationInItsOwnType)
{
    // (1 + 2^-12)^2 = 1 + 2^-11 + 2^-24: the 2^-24 is lost when the product is
    // rounded to float, kept when it is fused or held in extended precision.
    const float f = 1.0f + 0x1p-12f;
    EXPECT_EQ(BitsOf(TestSupport::FloatMulAdd(f, f, -(1.0f + 0x1p-11f))), BitsOf(0.0f))
        << "float a * b + c was contracted or kept in excess precision";

    // The same in double: (1 + 2^-27)^2 loses its 2^-54.
    const double d = 1.0 + 0x1p-27;
    EXPECT_EQ(BitsOf(TestSupport::DoubleMulAdd(d, d, -(1.0 + 0x1p-26))), BitsOf(0.0))
        << "double a * b + c was contracted or kept in excess precision";

    // 1 + 2^25 rounds to 2^25 in float, so subtracting 2^25 again leaves 0.
    EXPECT_EQ(BitsOf(TestSupport::FloatAddThenSubtract(1.0f, 0x1p25f)), BitsOf(0.0f))
        << "(a + b) - b was reassociated";

    // 2^-126 * 2^-1 is the subnormal 2^-127, not zero.
    EXPECT_EQ(BitsOf(TestSupport::FloatProduct(0x1p-126f, 0.5f)), BitsOf(0x1p-127f))
        << "subnormal results are flushed to zero";
}

// Code compiled into the tests themselves must see the same evaluation method,
// or a test's expected values would be computed differently from the game's.
TEST(BuildFlags, TestCodeEvaluatesFloatsInTheirOwnType)
{
    EXPECT_EQ(FLT_EVAL_METHOD, 0);
}
