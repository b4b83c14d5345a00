#include <gtest/gtest.h>

#include <cfloat>

// The lockstep simulation relies on plain IEEE single and double arithmetic:
// no excess precision and no contraction of a*b+c into one rounding.
TEST(BuildFlags, FloatArithmeticIsEvaluatedInItsOwnType)
{
    EXPECT_EQ(FLT_EVAL_METHOD, 0);
    volatile float a = 1.0f + 1e-7f;
    volatile float b = 1.0f - 1e-7f;
    volatile float c = -1.0f;
    float fused = a * b + c; // with contraction this would keep the tiny product error
    float separate = static_cast<float>(a * b);
    separate = separate + c;
    EXPECT_EQ(fused, separate);
}
