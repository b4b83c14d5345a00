#pragma once

// Deterministic maths for everything the lockstep world step computes.
//
// The C library's transcendental functions may round differently from one
// machine's library to the next, and one differing bit in one unit's heading
// desyncs a game. These functions are built only from IEEE-754 operations that
// give the same bits everywhere (+, -, *, /, square root, conversions and bit
// handling), under the build's SSE2, no-contraction, no-fast-math flags. The
// world step, and the engine code it relies on, calls these and never <cmath>'s
// sin, cos, tan, asin, acos, atan, atan2, exp, log, pow or fmod. Drawing,
// sound, interface and the computer players' local thinking may keep <cmath>.
//
// Float overloads work internally in double and round once at the end, so they
// are as good as correctly rounded (error measured below). Errors are in units
// in the last place (ulp) of the result's type, measured against the C library
// in long double over millions of arguments; tests/engine/core/VXMathTest.cpp
// pins both the bounds and exact result bits.
//
// Special cases follow C99 Annex F throughout: NaN in gives NaN out, and the
// signed zeros and infinities give the results listed with each function.
// Nothing here reads or sets errno or the floating-point exception flags.

namespace VX
{

// Sine and cosine of any finite argument in radians. Arguments of every size
// are reduced exactly (to about 2^-120 relative), so huge arguments still give
// the true sine, not noise. Error: double <= 0.8 ulp, float <= 0.501 ulp.
// Sin(+-0) = +-0; Cos(+-0) = 1; +-infinity or NaN give NaN.
float Sin(float x);
double Sin(double x);
float Cos(float x);
double Cos(double x);

// Tangent, same reduction as Sin. Error: double <= 1.1 ulp, float <= 0.501 ulp.
// Tan(+-0) = +-0; +-infinity or NaN give NaN. No argument that is a float or
// double is close enough to an odd multiple of pi/2 to overflow.
float Tan(float x);
double Tan(double x);

// Arc sine and arc cosine on [-1, 1]; ASin lies in [-pi/2, pi/2], ACos in
// [0, pi]. Error: double <= 0.8 ulp, float <= 0.501 ulp. ASin(+-0) = +-0,
// ACos(1) = +0; |x| > 1 or NaN give NaN.
float ASin(float x);
double ASin(double x);
float ACos(float x);
double ACos(double x);

// Arc tangent, in [-pi/2, pi/2]. Error: double <= 0.6 ulp, float <= 0.501 ulp.
// ATan(+-0) = +-0, ATan(+-infinity) = +-pi/2.
float ATan(float x);
double ATan(double x);

// Angle of the point (x, y), in [-pi, pi]. Error: double <= 0.51 ulp, float
// <= 0.501 ulp. The C99 cases: ATan2(+-0, +0 or x > 0) = +-0, ATan2(+-0, -0 or
// x < 0) = +-pi, ATan2(y, +-0) = +-pi/2 for y != 0, ATan2(+-y, +infinity) = +-0
// and ATan2(+-y, -infinity) = +-pi for finite y, ATan2(+-infinity, x) = +-pi/2
// for finite x, and +-pi/4 or +-3pi/4 when both are infinite.
float ATan2(float y, float x);
double ATan2(double y, double x);

// e^x. Error: double <= 0.55 ulp, float <= 0.501 ulp (subnormal double
// results round twice: <= 1 ulp). Exp(+-0) = 1, Exp(-infinity) = +0, Exp(+infinity) = +infinity;
// overflow gives +infinity and underflow +0.
float Exp(float x);
double Exp(double x);

// Natural logarithm. Error: double <= 0.51 ulp, float <= 0.501 ulp.
// Log(1) = +0, Log(+-0) = -infinity, Log(+infinity) = +infinity, x < 0 or NaN
// give NaN. Subnormal arguments are handled exactly.
float Log(float x);
double Log(double x);

// Base-10 logarithm: Log scaled by 1/ln 10 in two parts; exact for the powers
// of ten that a double holds exactly (Log10(1000) = 3). Error: <= 1 ulp.
// Specials as Log.
double Log10(double x);

// x^y. Error: double <= 0.55 ulp (subnormal results <= 1 ulp), float <= 0.501 ulp. The C99 cases:
// Pow(x, +-0) = 1 and Pow(1, y) = 1 even for NaN; Pow(-1, +-infinity) = 1;
// x < 0 with a non-integer y gives NaN; Pow(+-0, y) is +-infinity for odd
// y < 0, +infinity for other y < 0, +-0 for odd y > 0 and +0 for other y > 0;
// Pow(x, -infinity) is +infinity for |x| < 1 and +0 for |x| > 1, the reverse for
// +infinity; Pow(-infinity, y) is -0 / +0 for odd / other y < 0 and
// -infinity / +infinity for odd / other y > 0; Pow(+infinity, y) is +0 for
// y < 0 and +infinity for y > 0. Overflow gives +-infinity, underflow +-0.
float Pow(float x, float y);
double Pow(double x, double y);

// Floating remainder x - n*y with n = x/y truncated toward zero; the result has
// the sign of x and is always exact (the same bits as any correct fmod).
// Fmod(+-0, y) = +-0 for y != 0; Fmod(x, +-infinity) = x for finite x;
// y = 0, x infinite or NaN give NaN.
float Fmod(float x, float y);
double Fmod(double x, double y);

// Takes whole turns (of the float 2 pi) off an angle so that only a few are
// left, in bounded time whatever the angle: the callers then bring it into
// their own range turn by turn. An angle within four turns either side comes
// back unchanged, so those loops give exactly the results they always gave;
// a farther one keeps its exact remainder of a turn, and infinity or NaN
// (which no loop could reduce) give 0.
float FewTurns(float angle);

// Rounding to an integral value, exact and independent of the rounding mode:
// Floor toward -infinity, Ceil toward +infinity, Round to nearest with halves
// away from zero. Signed zeros are kept (Ceil(-0.5) = -0, Round(-0.4) = -0);
// integral values, infinities and NaN come back unchanged.
//
// Defined here so that they inline: a call costs more than the rounding. Below
// 2^52 (2^23 for float) the conversion to an integer truncates exactly, and
// from there on every value is integral. The correction is integer arithmetic
// on a comparison, which compilers keep free of branches (random values would
// mispredict them); the result takes the sign of x, which keeps -0.
inline double Floor(double x)
{
    if (!(__builtin_fabs(x) < 0x1p52))
        return x;
    long long i = static_cast<long long>(x);
    i -= static_cast<double>(i) > x;
    return __builtin_copysign(static_cast<double>(i), x);
}

inline double Ceil(double x)
{
    if (!(__builtin_fabs(x) < 0x1p52))
        return x;
    long long i = static_cast<long long>(x);
    i += static_cast<double>(i) < x;
    return __builtin_copysign(static_cast<double>(i), x);
}

inline double Round(double x)
{
    double a = __builtin_fabs(x);
    if (!(a < 0x1p52))
        return x;
    long long i = static_cast<long long>(a);
    i += a - static_cast<double>(i) >= 0.5; // the difference is exact
    return __builtin_copysign(static_cast<double>(i), x);
}

inline float Floor(float x)
{
    if (!(__builtin_fabsf(x) < 0x1p23f))
        return x;
    int i = static_cast<int>(x);
    i -= static_cast<float>(i) > x;
    return __builtin_copysignf(static_cast<float>(i), x);
}

inline float Ceil(float x)
{
    if (!(__builtin_fabsf(x) < 0x1p23f))
        return x;
    int i = static_cast<int>(x);
    i += static_cast<float>(i) < x;
    return __builtin_copysignf(static_cast<float>(i), x);
}

inline float Round(float x)
{
    float a = __builtin_fabsf(x);
    if (!(a < 0x1p23f))
        return x;
    int i = static_cast<int>(a);
    i += a - static_cast<float>(i) >= 0.5f;
    return __builtin_copysignf(static_cast<float>(i), x);
}

} // namespace VX
