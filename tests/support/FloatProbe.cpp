/*
 * Evaluates one unsplit expression per function on its arguments, so the caller's values alone
 * decide which rounding shows.
 */
#include "tests/support/FloatProbe.h"

namespace TestSupport
{

float FloatMulAdd(float a, float b, float c)
{
    return a * b + c;
}

double DoubleMulAdd(double a, double b, double c)
{
    return a * b + c;
}

float FloatAddThenSubtract(float a, float b)
{
    return (a + b) - b;
}

float FloatProduct(float a, float b)
{
    return a * b;
}

} // namespace TestSupport
