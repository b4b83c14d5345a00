#include "engine/core/VXMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

// Only +, -, *, /, sqrt, conversions and bit handling below: those round the
// same on every IEEE-754 machine. <cmath> is included for fabs, copysign,
// signbit and sqrt, which are exact. The polynomials are truncated Taylor
// series on intervals made small by range reduction and tables. Every table
// value and split constant was computed with bc at 430 decimal digits and
// written as the nearest double (hi) plus the nearest double of what is left
// (lo), as exact hexadecimal literals.

namespace VX
{

namespace
{

const double kInfinity = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// pi/2, pi and pi/4 as hi + lo.
const double kPio2Hi = 0x1921FB54442D18p-52, kPio2Lo = 0x11A62633145C07p-106;
const double kPiHi = 0x1921FB54442D18p-51, kPiLo = 0x11A62633145C07p-105;
const double kPio4Hi = 0x1921FB54442D18p-53, kPio4Lo = 0x11A62633145C07p-107;
const double kTwoOverPi = 0x145F306DC9C883p-53;

// pi/2 in 32-bit pieces: k * piece is exact for |k| < 2^21, so medium
// arguments lose nothing when the multiples are taken off one piece at a time.
const double kPio2Part1 = 0xC90FDAA2p-31;
const double kPio2Part2 = 0x2168C234p-63;
const double kPio2Part3 = 0xC4C6628Bp-95;
const double kPio2Part4 = 0x101B839A25204Ap-148;

// The bits of 2/pi after the binary point, most significant first, for the
// reduction of huge arguments.
const uint64_t kTwoOverPiBits[20] = {
    0xA2F9836E4E441529, 0xFC2757D1F534DDC0, 0xDB6295993C439041, 0xFE5163ABDEBBC561, 0xB7246E3A424DD2E0,
    0x06492EEA09D1921C, 0xFE1DEB1CB129A73E, 0xE88235F52EBB4484, 0xE99C7026B45F7E41, 0x3991D639835339F4,
    0x9C845F8BBDF9283B, 0x1FF897FFDE05980F, 0xEF2F118B5A0A6D1F, 0x6D367ECF27CB09B7, 0x4F463F669E5FEA2D,
    0x7527BAC7EBE5F17B, 0x3D0739F78A5292EA, 0x6BFB5FB11F8D5D08, 0x56033046FC7B6BAB, 0xF0CFBC209AF4361D};

// ln 2 with a hi part of 42 bits (e * hi is exact for every binary exponent e)
// and ln 2 / 32 with a hi part of 37 bits (k * hi exact for |k| < 2^16).
const double kLn2Hi = 0x2C5C85FDF47p-42, kLn2Lo = 0x1EF35793C76730p-97;
const double kLn2By32Hi = 0x162E42FEFAp-42, kLn2By32Lo = 0x1CF79ABC9E3B3Ap-97;
const double kLn2By32 = 0x162E42FEFA39EFp-58;
const double k32OverLn2 = 0x171547652B82FEp-47;

struct HiLo
{
    double hi, lo;
};

// atan(j/8) for j = 1 to 8 (index 0 is atan 0).
const HiLo kATanTable[9] = {
    {0.0, 0.0},
    {0x1FD5BA9AAC2F6Ep-56, -0x1CD37686760C17p-111}, // atan(1/8)
    {0x1F5B75F92C80DDp-55, 0x18AB6E3CF7AFBDp-109}, // atan(2/8)
    {0x16F61941E4DEF1p-54, -0x1C63AAE6F6E918p-108}, // atan(3/8)
    {0x1DAC670561BB4Fp-54, 0x1A2B7F222F65E2p-108}, // atan(4/8)
    {0x11E00BABDEFEB4p-53, -0x1928DF287A668Fp-110}, // atan(5/8)
    {0x14978FA3269EE1p-53, 0x12419A87F2A458p-108}, // atan(6/8)
    {0x1700A7C5784634p-53, -0x18C34D25AADEF6p-108}, // atan(7/8)
    {0x1921FB54442D18p-53, 0x11A62633145C07p-107}, // atan(8/8)
};

// 2^(j/32) for j = 0 to 31.
const HiLo kExp2Table[32] = {
    {0x10000000000000p-52, 0.0}, // 2^(0/32)
    {0x1059B0D3158574p-52, 0x1D73E2A475B465p-107}, // 2^(1/32)
    {0x10B5586CF9890Fp-52, 0x18A62E4ADC610Bp-106}, // 2^(2/32)
    {0x111301D0125B51p-52, -0x16C51039449B3Ap-106}, // 2^(3/32)
    {0x1172B83C7D517Bp-52, -0x119041B9D78A76p-107}, // 2^(4/32)
    {0x11D4873168B9AAp-52, 0x1E016E00A2643Cp-106}, // 2^(5/32)
    {0x12387A6E756238p-52, 0x19B07EB6C70573p-106}, // 2^(6/32)
    {0x129E9DF51FDEE1p-52, 0x1612E8AFAD1255p-107}, // 2^(7/32)
    {0x1306FE0A31B715p-52, 0x16F46AD23182E4p-107}, // 2^(8/32)
    {0x1371A7373AA9CBp-52, -0x163AEABF42EAE2p-106}, // 2^(9/32)
    {0x13DEA64C123422p-52, 0x1ADA0911F09EBCp-107}, // 2^(10/32)
    {0x144E086061892Dp-52, 0x189B7A04EF80D0p-111}, // 2^(11/32)
    {0x14BFDAD5362A27p-52, 0x1D4397AFEC42E2p-108}, // 2^(12/32)
    {0x15342B569D4F82p-52, -0x107ABE1DB13CADp-107}, // 2^(13/32)
    {0x15AB07DD485429p-52, 0x16324C054647ADp-106}, // 2^(14/32)
    {0x16247EB03A5585p-52, -0x1383C17E40B497p-106}, // 2^(15/32)
    {0x16A09E667F3BCDp-52, -0x1BDD3413B26456p-106}, // 2^(16/32)
    {0x171F75E8EC5F74p-52, -0x116E4786887A99p-107}, // 2^(17/32)
    {0x17A11473EB0187p-52, -0x141577EE04992Fp-107}, // 2^(18/32)
    {0x182589994CCE13p-52, -0x1D4C1DD41532D8p-106}, // 2^(19/32)
    {0x18ACE5422AA0DBp-52, 0x16E9F156864B27p-106}, // 2^(20/32)
    {0x193737B0CDC5E5p-52, -0x175FC781B57EBCp-109}, // 2^(21/32)
    {0x19C49182A3F090p-52, 0x1C7C46B071F2BEp-108}, // 2^(22/32)
    {0x1A5503B23E255Dp-52, -0x1D2F6EDB8D41E1p-106}, // 2^(23/32)
    {0x1AE89F995AD3ADp-52, 0x17A1CD345DCC81p-106}, // 2^(24/32)
    {0x1B7F76F2FB5E47p-52, -0x15584F7E54AC3Bp-108}, // 2^(25/32)
    {0x1C199BDD85529Cp-52, 0x111065895048DDp-107}, // 2^(26/32)
    {0x1CB720DCEF9069p-52, 0x1503CBD1E949DBp-108}, // 2^(27/32)
    {0x1D5818DCFBA487p-52, 0x12ED02D75B3707p-107}, // 2^(28/32)
    {0x1DFC97337B9B5Fp-52, -0x11A5CD4F184B5Cp-106}, // 2^(29/32)
    {0x1EA4AFA2A490DAp-52, -0x1E9C23179C2893p-106}, // 2^(30/32)
    {0x1F50765B6E4540p-52, 0x19D3E12DD8A18Bp-106}, // 2^(31/32)
};

// log(j/64) for j = 48 to 96.
const HiLo kLogTable[49] = {
    {-0x1269621134DB92p-54, -0x1E0EFADD9DB02Bp-108}, // log(48/64)
    {-0x11178E8227E47Cp-54, 0x10E63A5F01C691p-109}, // log(49/64)
    {-0x1F991C6CB3B379p-55, -0x1F665066F980A2p-109}, // log(50/64)
    {-0x1D1037F2655E7Bp-55, -0x160629242471A2p-109}, // log(51/64)
    {-0x1A93ED3C8AD9E3p-55, -0x1BCAFA9DE97203p-109}, // log(52/64)
    {-0x1823C16551A3C2p-55, 0x11232CE70BE781p-109}, // log(53/64)
    {-0x15BF406B543DB2p-55, 0x11F5B44C0DF7E7p-113}, // log(54/64)
    {-0x1365FCB0159016p-55, -0x17D411A5B944ADp-110}, // log(55/64)
    {-0x11178E8227E47Cp-55, 0x10E63A5F01C691p-110}, // log(56/64)
    {-0x1DA727638446A2p-56, -0x1401FA71733019p-110}, // log(57/64)
    {-0x19335E5D594989p-56, 0x1478A85704CCB7p-110}, // log(58/64)
    {-0x14D3115D207EACp-56, -0x1769F42C7842CCp-110}, // log(59/64)
    {-0x108598B59E3A07p-56, 0x1DD7009902BF32p-110}, // log(60/64)
    {-0x1894AA149FB343p-57, -0x1A8BE97660A23Dp-112}, // log(61/64)
    {-0x10415D89E74444p-57, -0x1C05CF1D753622p-111}, // log(62/64)
    {-0x10205658935847p-58, -0x127C8E8416E71Fp-112}, // log(63/64)
    {0.0, 0.0}, // log(64/64)
    {0x1FC0A8B0FC03E4p-59, -0x183092C59642A1p-114}, // log(65/64)
    {0x1F829B0E783300p-58, 0x133E3F04F1EF23p-112}, // log(66/64)
    {0x177458F632DCFCp-57, 0x118D3CA87B9296p-111}, // log(67/64)
    {0x1F0A30C01162A6p-57, 0x185F325C5BBACDp-111}, // log(68/64)
    {0x1341D7961BD1D1p-56, -0x1B599F227BECBBp-110}, // log(69/64)
    {0x16F0D28AE56B4Cp-56, -0x1906D99184B992p-110}, // log(70/64)
    {0x1A926D3A4AD563p-56, 0x1942F48AA70EA9p-110}, // log(71/64)
    {0x1E27076E2AF2E6p-56, -0x161578001E0162p-112}, // log(72/64)
    {0x10D77E7CD08E59p-55, 0x19A5DC5E9030ACp-109}, // log(73/64)
    {0x129552F81FF523p-55, 0x1301771C407DBFp-109}, // log(74/64)
    {0x144D2B6CCB7D1Ep-55, 0x19F4F6543E1F88p-109}, // log(75/64)
    {0x15FF3070A793D4p-55, -0x1BC60EFAFC6F6Ep-110}, // log(76/64)
    {0x17AB890210D909p-55, 0x1BE36B2D6A0608p-111}, // log(77/64)
    {0x19525A9CF456B4p-55, 0x1D904C1D4E2E26p-109}, // log(78/64)
    {0x1AF3C94E80BFF3p-55, -0x1398CFF3641985p-110}, // log(79/64)
    {0x1C8FF7C79A9A22p-55, -0x14F689F8434012p-109}, // log(80/64)
    {0x1E27076E2AF2E6p-55, -0x161578001E0162p-111}, // log(81/64)
    {0x1FB9186D5E3E2Bp-55, -0x1CAAAE64F21ACBp-109}, // log(82/64)
    {0x10A324E27390E3p-54, 0x17DCFDE8061C03p-108}, // log(83/64)
    {0x11675CABABA60Ep-54, 0x1CE63EAB883717p-113}, // log(84/64)
    {0x122941FBCF7966p-54, -0x176F5EB09628AFp-108}, // log(85/64)
    {0x12E8E2BAE11D31p-54, -0x18F4CDB95EBDF9p-108}, // log(86/64)
    {0x13A64C556945EAp-54, -0x1C68651945F97Cp-109}, // log(87/64)
    {0x14618BC21C5EC2p-54, 0x1F42DECDECCF1Dp-108}, // log(88/64)
    {0x151AAD872DF82Dp-54, 0x13927AC19F55E3p-111}, // log(89/64)
    {0x15D1BDBF5809CAp-54, 0x14236383DC7FE1p-108}, // log(90/64)
    {0x1686C81E9B14AFp-54, -0x1DDEA0F7F58E3Dp-109}, // log(91/64)
    {0x1739D7F6BBD007p-54, -0x18C76CEB014B04p-108}, // log(92/64)
    {0x17EAF83B82AFC3p-54, 0x192CE979ED2950p-108}, // log(93/64)
    {0x189A3386C1425Bp-54, -0x129639DFBBF0FBp-108}, // log(94/64)
    {0x1947941C2116FBp-54, -0x116CC8BAE0BBE4p-108}, // log(95/64)
    {0x19F323ECBF984Cp-54, -0x1A92E513217F5Cp-111}, // log(96/64)
};

uint64_t Bits(double x)
{
    uint64_t u;
    std::memcpy(&u, &x, sizeof(u));
    return u;
}

double FromBits(uint64_t u)
{
    double x;
    std::memcpy(&x, &u, sizeof(x));
    return x;
}

// 2^n for n in [-1022, 1023].
double Pow2(int n)
{
    return FromBits(uint64_t(n + 1023) << 52);
}

// x * 2^n for any n; rounds once at most, when the result is subnormal.
double ScaleBy2(double x, int n)
{
    if (n > 1023)
    {
        x *= Pow2(1023);
        n -= 1023;
        if (n > 1023)
            n = 1023;
    }
    else if (n < -1022)
    {
        // Stay normal until the last multiplication, so that only it rounds.
        x *= Pow2(-1022 + 53);
        n += 1022 - 53;
        if (n < -1022)
        {
            x *= Pow2(-1022 + 53);
            n += 1022 - 53;
            if (n < -1022)
                n = -1022;
        }
    }
    return x * Pow2(n);
}

// Nearest integer of a value known to lie well inside the int64 range.
int64_t NearestInt(double x)
{
    return int64_t(x < 0.0 ? x - 0.5 : x + 0.5);
}

// s + e == a + b exactly.
void TwoSum(double a, double b, double& s, double& e)
{
    s = a + b;
    double bb = s - a;
    e = (a - (s - bb)) + (b - bb);
}

// As TwoSum, for |a| >= |b|.
void FastTwoSum(double a, double b, double& s, double& e)
{
    s = a + b;
    e = b - (s - a);
}

// p + e == a * b exactly (|a|, |b| < 2^995), by Veltkamp splitting: no fused
// multiply-add, which not every machine has.
void TwoProduct(double a, double b, double& p, double& e)
{
    const double split = 134217729.0; // 2^27 + 1
    double ca = split * a, cb = split * b;
    double ah = ca - (ca - a), al = a - ah;
    double bh = cb - (cb - b), bl = b - bh;
    p = a * b;
    e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

void Multiply64(uint64_t a, uint64_t b, uint64_t& hi, uint64_t& lo)
{
    uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    lo = (mid << 32) | (p00 & 0xFFFFFFFFu);
    hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
}

// 64 bits of 2/pi starting at bit `first` after the binary point (1-based);
// bits before the point (first < 1) are 0.
uint64_t TwoOverPiWord(int first)
{
    int index = first - 1;
    if (index <= -64)
        return 0;
    if (index < 0)
        return kTwoOverPiBits[0] >> -index;
    int word = index / 64, shift = index % 64;
    uint64_t v = kTwoOverPiBits[word] << shift;
    if (shift != 0)
        v |= kTwoOverPiBits[word + 1] >> (64 - shift);
    return v;
}

// Reduction of |x| >= 2^20: x * 2/pi is formed in integers from the 53-bit
// significand and the 192 bits of 2/pi that can matter (the ones before only
// add multiples of 4 quadrants), so no argument loses its low bits.
int ReduceHuge(double ax, double& hi, double& lo)
{
    uint64_t u = Bits(ax);
    int exponent = int(u >> 52) - 1075; // ax = significand * 2^exponent
    uint64_t significand = (u & 0xFFFFFFFFFFFFFu) | (uint64_t(1) << 52);
    int first = exponent - 1;
    uint64_t w0 = TwoOverPiWord(first), w1 = TwoOverPiWord(first + 64), w2 = TwoOverPiWord(first + 128);
    uint64_t h0, l0, h1, l1, h2, l2;
    Multiply64(significand, w0, h0, l0);
    Multiply64(significand, w1, h1, l1);
    Multiply64(significand, w2, h2, l2);
    (void)h0;
    // The low 192 bits of the product: 2 bits of quadrant, 190 of fraction.
    uint64_t r0 = l2;
    uint64_t r1 = h2 + l1;
    uint64_t carry = r1 < h2 ? 1 : 0;
    uint64_t r2 = h1 + l0 + carry;
    int quadrant = int(r2 >> 62);
    uint64_t a = r2 & 0x3FFFFFFFFFFFFFFFu, b = r1, c = r0;
    bool negative = false;
    if (a >> 61)
    {
        // Fraction >= 1/2: take the next quadrant and the negative rest,
        // 2^190 - fraction in 190-bit two's complement.
        ++quadrant;
        negative = true;
        a = ~a & 0x3FFFFFFFFFFFFFFFu;
        b = ~b;
        c = ~c;
        if (++c == 0 && ++b == 0)
            ++a;
    }
    int scale = -62; // the value is (a + b 2^-64 + c 2^-128) * 2^scale
    for (int i = 0; i < 2 && a == 0; ++i)
    {
        a = b;
        b = c;
        c = 0;
        scale -= 64;
    }
    double fhi = 0.0, flo = 0.0;
    if (a != 0)
    {
        int lead = 0;
        while (!(a >> 63))
        {
            a <<= 1;
            ++lead;
        }
        if (lead)
        {
            a |= b >> (64 - lead);
            b = (b << lead) | (c >> (64 - lead));
        }
        scale -= lead;
        double top = double(a >> 11) * Pow2(scale + 11);
        double rest = (double(a & 0x7FF) * 0x1p64 + double(b)) * Pow2(scale - 64);
        FastTwoSum(top, rest, fhi, flo);
    }
    double p, e;
    TwoProduct(fhi, kPio2Hi, p, e);
    e += fhi * kPio2Lo + flo * kPio2Hi;
    FastTwoSum(p, e, hi, lo);
    if (negative)
    {
        hi = -hi;
        lo = -lo;
    }
    return quadrant & 3;
}

// x = quadrant * pi/2 + (hi + lo) with |hi + lo| <= about pi/4; returns the
// quadrant modulo 4. x must be finite.
int ReducePio2(double x, double& hi, double& lo)
{
    double ax = std::fabs(x);
    if (ax <= 0.78539816339744828)
    {
        hi = x;
        lo = 0.0;
        return 0;
    }
    if (ax < 0x1p20)
    {
        double k = double(NearestInt(x * kTwoOverPi));
        double t = x - k * kPio2Part1; // exact: both products and the difference
        double h1, e1, h2, e2;
        TwoSum(t, -(k * kPio2Part2), h1, e1);
        TwoSum(h1, -(k * kPio2Part3), h2, e2);
        FastTwoSum(h2, (e1 + e2) - k * kPio2Part4, hi, lo);
        return int(int64_t(k) & 3);
    }
    int quadrant = ReduceHuge(ax, hi, lo);
    if (x < 0.0)
    {
        hi = -hi;
        lo = -lo;
        quadrant = (4 - quadrant) & 3;
    }
    return quadrant;
}

// The float reduction: enough bits of pi/2 for any float below 2^20.
int ReducePio2Single(double x, double& r)
{
    double ax = std::fabs(x);
    if (ax <= 0.78539816339744828)
    {
        r = x;
        return 0;
    }
    if (ax < 0x1p20)
    {
        double k = double(NearestInt(x * kTwoOverPi));
        r = ((x - k * kPio2Part1) - k * kPio2Part2) - k * kPio2Part3;
        return int(int64_t(k) & 3);
    }
    double lo;
    int quadrant = ReducePio2(x, r, lo);
    r += lo;
    return quadrant;
}

// sin(hi + lo) for |hi + lo| <= pi/4, as rhi + rlo; truncation error below 2^-64.
void SinKernel(double hi, double lo, double& rhi, double& rlo)
{
    const double c3 = -1.0 / 6, c5 = 1.0 / 120, c7 = -1.0 / 5040, c9 = 1.0 / 362880, c11 = -1.0 / 39916800,
                 c13 = 1.0 / 6227020800, c15 = -1.0 / 1307674368000, c17 = 1.0 / 355687428096000;
    double z = hi * hi;
    double p = c3 + z * (c5 + z * (c7 + z * (c9 + z * (c11 + z * (c13 + z * (c15 + z * c17))))));
    rhi = hi;
    rlo = (hi * z) * p + lo * (1.0 - 0.5 * z);
}

// cos(hi + lo) for |hi + lo| <= pi/4, as rhi + rlo.
void CosKernel(double hi, double lo, double& rhi, double& rlo)
{
    const double c4 = 1.0 / 24, c6 = -1.0 / 720, c8 = 1.0 / 40320, c10 = -1.0 / 3628800, c12 = 1.0 / 479001600,
                 c14 = -1.0 / 87178291200, c16 = 1.0 / 20922789888000, c18 = -1.0 / 6402373705728000;
    double z = hi * hi;
    double q = z * z * (c4 + z * (c6 + z * (c8 + z * (c10 + z * (c12 + z * (c14 + z * (c16 + z * c18)))))));
    double half = 0.5 * z;
    rhi = 1.0 - half;
    // 1 - z/2 loses the low bits of z/2; they go back in with the small terms.
    rlo = ((1.0 - rhi) - half) + (q - hi * lo);
}

// sin (cosine false) or cos (cosine true) of a reduced argument in the given
// quadrant, as hi + lo.
void SinOrCos(bool cosine, int quadrant, double hi, double lo, double& rhi, double& rlo)
{
    if (cosine)
        ++quadrant;
    if (quadrant & 1)
        CosKernel(hi, lo, rhi, rlo);
    else
        SinKernel(hi, lo, rhi, rlo);
    if (quadrant & 2)
    {
        rhi = -rhi;
        rlo = -rlo;
    }
}

// The float kernels: truncation error below 2^-36, far under a float's ulp.
double SinKernelSingle(double r)
{
    double z = r * r;
    double p = -1.0 / 6 + z * (1.0 / 120 + z * (-1.0 / 5040 + z * (1.0 / 362880 + z * (-1.0 / 39916800))));
    return r + (r * z) * p;
}

double CosKernelSingle(double r)
{
    double z = r * r;
    double q = 1.0 / 24 + z * (-1.0 / 720 + z * (1.0 / 40320 + z * (-1.0 / 3628800 + z * (1.0 / 479001600))));
    return (1.0 - 0.5 * z) + z * z * q;
}

double SinSingle(double x)
{
    if (std::fabs(x) < 0x1p-12)
        return x;
    double r;
    int quadrant = ReducePio2Single(x, r);
    switch (quadrant)
    {
    case 0: return SinKernelSingle(r);
    case 1: return CosKernelSingle(r);
    case 2: return -SinKernelSingle(r);
    default: return -CosKernelSingle(r);
    }
}

double CosSingle(double x)
{
    double r;
    int quadrant = ReducePio2Single(x, r);
    switch (quadrant)
    {
    case 0: return CosKernelSingle(r);
    case 1: return -SinKernelSingle(r);
    case 2: return -CosKernelSingle(r);
    default: return SinKernelSingle(r);
    }
}

// atan(t + tlo) for t in [0, 1] as hi + lo: t is moved next to the nearest j/8
// by atan t = atan(j/8) + atan(u), u = (t - j/8) / (1 + t j/8), which leaves
// |u| <= 1/16. t - j/8 is exact; the full version forms u to twice a double's
// precision, since atan(j/8) and atan(u) cancel in part next to t = 1/16.
// Truncation error below 2^-70 (full) or 2^-36 (single).
template <bool Single> void ATanUnit(double t, double tlo, double& hi, double& lo)
{
    int j = int(t * 8.0 + 0.5);
    double c = j * 0.125;
    const HiLo& a = kATanTable[j];
    if (Single)
    {
        double u = (t - c) / (1.0 + t * c);
        double z = u * u;
        hi = a.hi;
        lo = a.lo + (u + (u * z) * (-1.0 / 3 + z * (1.0 / 5 + z * (-1.0 / 7))));
        return;
    }
    double num = t - c;
    double p, pe, den, denErr;
    TwoProduct(t, c, p, pe);
    TwoSum(1.0, p, den, denErr);
    denErr += pe + tlo * c;
    double u = num / den;
    double q, qe;
    TwoProduct(u, den, q, qe);
    double ulo = ((((num - q) - qe) + tlo) - u * denErr) / den;
    double z = u * u;
    double poly = -1.0 / 3 +
                  z * (1.0 / 5 + z * (-1.0 / 7 + z * (1.0 / 9 + z * (-1.0 / 11 + z * (1.0 / 13 + z * (-1.0 / 15))))));
    double e;
    TwoSum(a.hi, u, hi, e);
    lo = e + (a.lo + (ulo + (u * z) * poly));
}

// pi/2 - (hi + lo), as hi + lo again.
void FromRightAngle(double& hi, double& lo)
{
    double d, e;
    TwoSum(kPio2Hi, -hi, d, e);
    hi = d;
    lo = e + (kPio2Lo - lo);
}

// n / (d + dlo) as hi + lo (full) or a plain quotient (single).
template <bool Single> void Quotient(double n, double d, double dlo, double& hi, double& lo)
{
    hi = n / d;
    lo = 0.0;
    if (Single)
        return;
    double q, qe;
    TwoProduct(hi, d, q, qe);
    lo = (((n - q) - qe) - hi * dlo) / d;
}

// The angle of (x + xlo, y + ylo) for finite, nonzero x and y.
template <bool Single> double ATan2Finite(double y, double ylo, double x, double xlo)
{
    double ax = std::fabs(x), axlo = std::signbit(x) ? -xlo : xlo;
    double ay = std::fabs(y), aylo = std::signbit(y) ? -ylo : ylo;
    double t, tlo, hi, lo;
    if (ay <= ax)
    {
        Quotient<Single>(ay, ax, axlo, t, tlo);
        tlo += aylo / ax;
        ATanUnit<Single>(t, tlo, hi, lo);
    }
    else
    {
        Quotient<Single>(ax, ay, aylo, t, tlo);
        tlo += axlo / ay;
        ATanUnit<Single>(t, tlo, hi, lo);
        FromRightAngle(hi, lo);
    }
    if (std::signbit(x))
    {
        double d, e;
        TwoSum(kPiHi, -hi, d, e);
        hi = d;
        lo = e + (kPiLo - lo);
    }
    return std::copysign(hi + lo, y);
}

template <bool Single> double ATanImpl(double x)
{
    if (x != x)
        return x;
    double ax = std::fabs(x);
    if (ax < 0x1p-27)
        return x;
    if (ax > 0x1p60)
        return std::copysign(kPio2Hi, x);
    double hi, lo;
    if (ax <= 1.0)
        ATanUnit<Single>(ax, 0.0, hi, lo);
    else
    {
        double t, tlo;
        Quotient<Single>(1.0, ax, 0.0, t, tlo);
        ATanUnit<Single>(t, tlo, hi, lo);
        FromRightAngle(hi, lo);
    }
    return std::copysign(hi + lo, x);
}

template <bool Single> double ATan2Impl(double y, double x)
{
    if (x != x || y != y)
        return x + y;
    double ax = std::fabs(x), ay = std::fabs(y);
    bool left = std::signbit(x);
    if (ay == kInfinity)
    {
        if (ax == kInfinity)
            return std::copysign(left ? 3.0 * kPio4Hi : kPio4Hi, y);
        return std::copysign(kPio2Hi, y);
    }
    if (ax == kInfinity)
        return std::copysign(left ? kPiHi : 0.0, y);
    if (ay == 0.0)
        return left ? std::copysign(kPiHi, y) : y;
    if (ax == 0.0)
        return std::copysign(kPio2Hi, y);
    return ATan2Finite<Single>(y, 0.0, x, 0.0);
}

// sqrt(1 - x^2) for |x| <= 1 as hi + lo (the lo part only when full): next
// to |x| = 1 through (1 - |x|)(1 + |x|), where 1 - |x| is exact.
template <bool Single> void RootOfOneMinusSquare(double x, double& hi, double& lo)
{
    double ax = std::fabs(x);
    if (Single)
    {
        hi = std::sqrt((1.0 - ax) * (1.0 + ax));
        lo = 0.0;
        return;
    }
    double w, we;
    if (ax >= 0.5)
    {
        double a = 1.0 - ax, b, be;
        TwoSum(1.0, ax, b, be);
        TwoProduct(a, b, w, we);
        we += a * be;
    }
    else
    {
        double s, se;
        TwoProduct(ax, ax, s, se);
        TwoSum(1.0, -s, w, we);
        we -= se;
    }
    hi = std::sqrt(w);
    lo = 0.0;
    if (hi > 0.0)
    {
        double h2, h2e;
        TwoProduct(hi, hi, h2, h2e);
        lo = (((w - h2) - h2e) + we) / (2.0 * hi);
    }
}

template <bool Single> double ASinImpl(double x)
{
    if (x != x)
        return x;
    double ax = std::fabs(x);
    if (ax > 1.0)
        return kNaN;
    if (ax < 0x1p-26)
        return x;
    double root, rootLo;
    RootOfOneMinusSquare<Single>(x, root, rootLo);
    if (root == 0.0)
        return std::copysign(kPio2Hi, x);
    return ATan2Finite<Single>(x, 0.0, root, rootLo);
}

template <bool Single> double ACosImpl(double x)
{
    if (x != x)
        return x;
    if (std::fabs(x) > 1.0)
        return kNaN;
    if (x == 1.0)
        return 0.0;
    if (x == 0.0)
        return kPio2Hi;
    double root, rootLo;
    RootOfOneMinusSquare<Single>(x, root, rootLo);
    return ATan2Finite<Single>(root, rootLo, x, 0.0);
}

// e^(hi + lo) for |hi| <= 746 with hi + lo normalised: hi + lo = (32 m + j) ln2/32 + r,
// |r| <= ln2/64, and e^r - 1 from its series.
double ExpCore(double hi, double lo)
{
    int k = int(NearestInt(hi * k32OverLn2));
    double rhi = hi - k * kLn2By32Hi; // exact
    double rlo = lo - k * kLn2By32Lo;
    double r, c;
    TwoSum(rhi, rlo, r, c);
    double p = r + (r * r * (1.0 / 2 + r * (1.0 / 6 + r * (1.0 / 24 + r * (1.0 / 120 + r * (1.0 / 720))))) + c);
    int j = k & 31;
    int m = (k - j) / 32;
    const HiLo& t = kExp2Table[j];
    double result = t.hi + (t.lo + (t.hi + t.lo) * p);
    return ScaleBy2(result, m);
}

double ExpDouble(double x)
{
    if (x != x)
        return x;
    if (x > 709.78271289338400)
        return kInfinity;
    if (x < -745.13321910194122)
        return 0.0;
    if (std::fabs(x) < 0x1p-54)
        return 1.0 + x;
    return ExpCore(x, 0.0);
}

double ExpSingle(double x)
{
    if (x != x)
        return x;
    if (x > 89.0)
        return kInfinity;
    if (x < -104.0)
        return 0.0;
    int k = int(NearestInt(x * k32OverLn2));
    double r = x - k * kLn2By32;
    double p = r + r * r * (1.0 / 2 + r * (1.0 / 6 + r * (1.0 / 24 + r * (1.0 / 120))));
    int j = k & 31;
    int m = (k - j) / 32;
    return kExp2Table[j].hi * (1.0 + p) * Pow2(m);
}

// Splits a positive finite x into 2^e * m with m in [0.75, 1.5) and picks the
// table entry c = j/64 nearest to m, so that s = (m - c)/(m + c) <= 1/384 and
// log x = e ln2 + log c + 2 atanh s.
struct LogParts
{
    int e, j;
    double m, c;
};

LogParts SplitForLog(double x)
{
    LogParts parts;
    uint64_t u = Bits(x);
    int e = int(u >> 52);
    if (e == 0)
    {
        // Subnormal: scale into the normal range exactly.
        u = Bits(x * 0x1p54);
        e = int(u >> 52) - 54;
    }
    parts.e = e - 1023;
    parts.m = FromBits((u & 0xFFFFFFFFFFFFFu) | (uint64_t(1023) << 52));
    if (parts.m >= 1.5)
    {
        parts.m *= 0.5;
        ++parts.e;
    }
    parts.j = int(parts.m * 64.0 + 0.5);
    parts.c = parts.j / 64.0;
    return parts;
}

double LogSingle(double x)
{
    if (x != x)
        return x;
    if (x < 0.0)
        return kNaN;
    if (x == 0.0)
        return -kInfinity;
    if (x == kInfinity)
        return x;
    LogParts parts = SplitForLog(x);
    double s = (parts.m - parts.c) / (parts.m + parts.c);
    double z = s * s;
    double series = 2.0 * s + 2.0 * s * z * (1.0 / 3 + z * (1.0 / 5));
    return (parts.e * (kLn2Hi + kLn2Lo) + kLogTable[parts.j - 48].hi) + series;
}

// log x as hi + lo to about 2^-100 relative, for Pow: y log x must be good to
// far more than 53 bits when e^(y log x) is large or small.
void LogExtended(double x, double& hi, double& lo)
{
    LogParts parts = SplitForLog(x);
    double num = parts.m - parts.c; // exact
    double den, denErr;
    TwoSum(parts.m, parts.c, den, denErr);
    double shi = num / den;
    double p, pe;
    TwoProduct(shi, den, p, pe);
    double slo = (((num - p) - pe) - shi * denErr) / den;
    double z = shi * shi;
    double tail = 2.0 * slo + 2.0 * shi * z * (1.0 / 3 + z * (1.0 / 5 + z * (1.0 / 7 + z * (1.0 / 9))));
    const HiLo& t = kLogTable[parts.j - 48];
    double h1, e1, h2, e2;
    TwoSum(parts.e * kLn2Hi, t.hi, h1, e1);
    TwoSum(h1, 2.0 * shi, h2, e2);
    FastTwoSum(h2, e1 + e2 + parts.e * kLn2Lo + t.lo + tail, hi, lo);
}

// 0 for a non-integer (or non-finite) y, 1 for an odd integer, 2 for an even one.
int IntegerKind(double y)
{
    double ay = std::fabs(y);
    if (!(ay < kInfinity))
        return 0;
    if (ay >= 0x1p53)
        return 2;
    int64_t n = int64_t(ay);
    if (double(n) != ay)
        return 0;
    return (n & 1) ? 1 : 2;
}

// The cases of x^y that the C99 rules fix; returns false for the general case
// (x finite, nonzero, != 1, y finite, nonzero, x > 0 or y an integer), which
// leaves in `sign` the sign the result takes.
bool PowSpecial(double x, double y, double& result, double& sign)
{
    sign = 1.0;
    if (y == 0.0 || x == 1.0)
    {
        result = 1.0;
        return true;
    }
    if (x != x || y != y)
    {
        result = x + y;
        return true;
    }
    int kind = IntegerKind(y);
    double ax = std::fabs(x), ay = std::fabs(y);
    if (ay == kInfinity)
    {
        if (ax == 1.0)
            result = 1.0;
        else
            result = (ax < 1.0) == (y < 0.0) ? kInfinity : 0.0;
        return true;
    }
    bool odd = kind == 1 && std::signbit(x);
    if (x == 0.0 || ax == kInfinity)
    {
        bool large = (x == 0.0) == (y < 0.0);
        result = large ? kInfinity : 0.0;
        if (odd)
            result = -result;
        return true;
    }
    if (x < 0.0 && kind == 0)
    {
        result = kNaN;
        return true;
    }
    if (odd)
        sign = -1.0;
    return false;
}

double LogDouble(double x)
{
    if (x != x)
        return x;
    if (x < 0.0)
        return kNaN;
    if (x == 0.0)
        return -kInfinity;
    if (x == kInfinity)
        return x;
    double hi, lo;
    LogExtended(x, hi, lo);
    return hi + lo;
}

double PowDouble(double x, double y)
{
    double result, sign;
    if (PowSpecial(x, y, result, sign))
        return result;
    double ax = std::fabs(x);
    if (std::fabs(y) > 0x1p64)
    {
        // |log x| >= 2^-53 for every x != 1, so |y log x| > 2^11: out of range.
        return (ax < 1.0) == (y > 0.0) ? 0.0 : kInfinity;
    }
    double lhi, llo;
    LogExtended(ax, lhi, llo);
    double zhi, zlo;
    TwoProduct(y, lhi, zhi, zlo);
    zlo += y * llo;
    FastTwoSum(zhi, zlo, zhi, zlo);
    if (zhi > 709.79)
        return sign * kInfinity;
    if (zhi < -745.2)
        return sign * 0.0;
    return sign * ExpCore(zhi, zlo);
}

double PowSingle(double x, double y)
{
    double result, sign;
    if (PowSpecial(x, y, result, sign))
        return result;
    double z = y * LogDouble(std::fabs(x));
    if (z > 89.0)
        return sign * kInfinity;
    if (z < -104.0)
        return sign * 0.0;
    return sign * ExpSingle(z);
}

// The remainder in integers: x = mx 2^ex, y = my 2^ey with 53-bit integer
// significands; (mx 2^(ex - ey)) mod my is built 11 bits at a time, so the
// result is exact.
double FmodDouble(double x, double y)
{
    if (x != x || y != y)
        return x + y;
    double ax = std::fabs(x), ay = std::fabs(y);
    if (ax == kInfinity || ay == 0.0)
        return kNaN;
    if (ax < ay)
        return x;
    auto unpack = [](double v, uint64_t& significand, int& exponent) {
        uint64_t u = Bits(v);
        int biased = int(u >> 52);
        significand = u & 0xFFFFFFFFFFFFFu;
        if (biased == 0)
            exponent = -1074;
        else
        {
            significand |= uint64_t(1) << 52;
            exponent = biased - 1075;
        }
    };
    uint64_t mx, my;
    int ex, ey;
    unpack(ax, mx, ex);
    unpack(ay, my, ey);
    uint64_t r = mx % my;
    for (int shift = ex - ey; shift > 0 && r != 0;)
    {
        int step = shift < 11 ? shift : 11;
        r = (r << step) % my;
        shift -= step;
    }
    // r * 2^ey is below |y|, hence representable: the scaling is exact.
    double magnitude = ScaleBy2(double(r), ey);
    return std::copysign(magnitude, x);
}

// Integral part toward zero, for |x| < 2^52 (the conversion truncates exactly).
double TruncateSmall(double x)
{
    return double(int64_t(x));
}

} // namespace

float Sin(float x)
{
    if (!(std::fabs(x) < std::numeric_limits<float>::infinity()))
        return x - x;
    return float(SinSingle(x));
}

double Sin(double x)
{
    if (!(std::fabs(x) < kInfinity))
        return x - x;
    if (std::fabs(x) < 0x1p-26)
        return x;
    double hi, lo, rhi, rlo;
    int quadrant = ReducePio2(x, hi, lo);
    SinOrCos(false, quadrant, hi, lo, rhi, rlo);
    return rhi + rlo;
}

float Cos(float x)
{
    if (!(std::fabs(x) < std::numeric_limits<float>::infinity()))
        return x - x;
    return float(CosSingle(x));
}

double Cos(double x)
{
    if (!(std::fabs(x) < kInfinity))
        return x - x;
    if (std::fabs(x) < 0x1p-27)
        return 1.0;
    double hi, lo, rhi, rlo;
    int quadrant = ReducePio2(x, hi, lo);
    SinOrCos(true, quadrant, hi, lo, rhi, rlo);
    return rhi + rlo;
}

float Tan(float x)
{
    if (!(std::fabs(x) < std::numeric_limits<float>::infinity()))
        return x - x;
    if (std::fabs(x) < 0x1p-12f)
        return x;
    double r;
    int quadrant = ReducePio2Single(x, r);
    double s = SinKernelSingle(r), c = CosKernelSingle(r);
    return float((quadrant & 1) ? -c / s : s / c);
}

double Tan(double x)
{
    if (!(std::fabs(x) < kInfinity))
        return x - x;
    if (std::fabs(x) < 0x1p-27)
        return x;
    double hi, lo;
    int quadrant = ReducePio2(x, hi, lo);
    // The quotient of the two kernels' hi + lo parts, to about 2^-100.
    double shi, slo, chi, clo;
    SinKernel(hi, lo, shi, slo);
    CosKernel(hi, lo, chi, clo);
    FastTwoSum(shi, slo, shi, slo);
    FastTwoSum(chi, clo, chi, clo);
    if (quadrant & 1)
    {
        std::swap(shi, chi);
        std::swap(slo, clo);
        chi = -chi;
        clo = -clo;
    }
    double q = shi / chi;
    double p, pe;
    TwoProduct(q, chi, p, pe);
    return q + ((((shi - p) - pe) + slo) - q * clo) / chi;
}

float ASin(float x)
{
    return float(ASinImpl<true>(x));
}

double ASin(double x)
{
    return ASinImpl<false>(x);
}

float ACos(float x)
{
    return float(ACosImpl<true>(x));
}

double ACos(double x)
{
    return ACosImpl<false>(x);
}

float ATan(float x)
{
    return float(ATanImpl<true>(x));
}

double ATan(double x)
{
    return ATanImpl<false>(x);
}

float ATan2(float y, float x)
{
    return float(ATan2Impl<true>(y, x));
}

double ATan2(double y, double x)
{
    return ATan2Impl<false>(y, x);
}

float Exp(float x)
{
    return float(ExpSingle(x));
}

double Exp(double x)
{
    return ExpDouble(x);
}

float Log(float x)
{
    return float(LogSingle(x));
}

double Log(double x)
{
    return LogDouble(x);
}

float Pow(float x, float y)
{
    return float(PowSingle(x, y));
}

double Pow(double x, double y)
{
    return PowDouble(x, y);
}

float Fmod(float x, float y)
{
    // Float values and their remainder are exact in double.
    return float(FmodDouble(x, y));
}

double Fmod(double x, double y)
{
    return FmodDouble(x, y);
}

double Floor(double x)
{
    if (!(std::fabs(x) < 0x1p52))
        return x;
    // Branch-free (random data mispredicts), and the result always carries
    // the sign of x, which keeps -0 and gives floor(-0.5) = -1.
    double t = TruncateSmall(x);
    return std::copysign(t - double(t > x), x);
}

double Ceil(double x)
{
    if (!(std::fabs(x) < 0x1p52))
        return x;
    double t = TruncateSmall(x);
    return std::copysign(t + double(t < x), x);
}

double Round(double x)
{
    if (!(std::fabs(x) < 0x1p52))
        return x;
    double t = TruncateSmall(x);
    double rest = x - t; // exact
    return std::copysign(t + (double(rest >= 0.5) - double(rest <= -0.5)), x);
}

// Every float is a double and so is its integral value: the double versions
// give the float results exactly.
float Floor(float x)
{
    return float(Floor(double(x)));
}

float Ceil(float x)
{
    return float(Ceil(double(x)));
}

float Round(float x)
{
    return float(Round(double(x)));
}

} // namespace VX
