#pragma once

// Arithmetic whose result shows how the compiler treated it. The library that
// holds these is compiled with the very options of the game's own code (see
// tests/CMakeLists.txt) and sits in a translation unit of its own, so the
// compiler cannot fold the test's constants into them: what they return is
// what the world step's arithmetic does on this build.
namespace TestSupport
{

// a * b + c as written: two roundings unless the compiler contracts it into
// one fused multiply-add or keeps excess precision between the two.
float FloatMulAdd(float a, float b, float c);
double DoubleMulAdd(double a, double b, double c);

// (a + b) - b as written: fast-math's reassociation turns it into a.
float FloatAddThenSubtract(float a, float b);

// a * b as written: flush-to-zero (which fast-math links in) turns a
// subnormal result into zero.
float FloatProduct(float a, float b);

} // namespace TestSupport
