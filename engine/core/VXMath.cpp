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
// value and split constant was computed with 400 or more bits of precision and
// written as the nearest double (hi) plus the nearest double of what is left
// (lo), as exact hexadecimal literals. Hot paths avoid branches that random
// arguments would mispredict, and short chains of dependent operations matter
// more than the count of operations.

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

// For j = 48 to 96: invc, 64/j rounded to 21 significant bits, and -log(invc)
// as hi + lo. A short invc makes m * invc exact for a significand m of up to 32
// bits, so the logarithm's reduction needs no division.
struct LogEntry
{
    double invc, hi, lo;
};

const LogEntry kLogTable[49] = {
    {0x1.5555500000000p+0, -0x1.269611134d992p-2, -0x1.e0da588445ad5p-56}, // 64/48
    {0x1.4e5e100000000p+0, -0x1.1178f9227e23ap-2, 0x1.0e30789b6a343p-57}, // 64/49
    {0x1.47ae100000000p+0, -0x1.f991aacb3b069p-3, -0x1.f6487119f7accp-57}, // 64/50
    {0x1.4141400000000p+0, -0x1.d103772655e3bp-3, -0x1.6061e7979bef7p-57}, // 64/51
    {0x1.3b13b00000000p+0, -0x1.a93ecbc8ad9a3p-3, -0x1.bcaeff33ebf59p-57}, // 64/52
    {0x1.3521d00000000p+0, -0x1.823c18551a3bep-3, 0x1.1232cbc613cdfp-57}, // 64/53
    {0x1.2f68500000000p+0, -0x1.5bf422b543aa2p-3, 0x1.1d91ef703aa91p-61}, // 64/54
    {0x1.29e4100000000p+0, -0x1.365fb90158ed2p-3, -0x1.7d31ea5b7aa9dp-58}, // 64/55
    {0x1.2492500000000p+0, -0x1.117918227db7cp-3, 0x1.0d43a5f52c68fp-58}, // 64/56
    {0x1.1f70400000000p+0, -0x1.da72063842e22p-4, -0x1.3e5651b87cac0p-58}, // 64/57
    {0x1.1a7b900000000p+0, -0x1.93358dd593a69p-4, 0x1.48685ac93530dp-58}, // 64/58
    {0x1.15b1e00000000p+0, -0x1.4d30bdd206f8cp-4, -0x1.75c16d6e9bc76p-58}, // 64/59
    {0x1.1111100000000p+0, -0x1.08597b59e3987p-4, 0x1.dd715ee582488p-58}, // 64/60
    {0x1.0c97100000000p+0, -0x1.894a0949f9cb3p-5, -0x1.a6830208c08a6p-60}, // 64/61
    {0x1.0842100000000p+0, -0x1.0415c89e74404p-5, -0x1.c05c9c81fdecdp-59}, // 64/62
    {0x1.0410400000000p+0, -0x1.0205258935647p-6, -0x1.27c392ec151cap-60}, // 64/63
    {0x1.0000000000000p+0, 0.0, 0.0}, // 64/64
    {0x1.f81f800000000p-1, 0x1.fc0b0b0fc07e4p-7, -0x1.82f3d703fed4cp-62}, // 64/65
    {0x1.f07c200000000p-1, 0x1.f82990e783380p-6, 0x1.33e345a474878p-60}, // 64/66
    {0x1.e913200000000p-1, 0x1.774537632e48cp-5, 0x1.189c5532d6361p-59}, // 64/67
    {0x1.e1e1e00000000p-1, 0x1.f0a32c01163a6p-5, 0x1.85f5d07068577p-59}, // 64/68
    {0x1.dae6000000000p-1, 0x1.341db961bd9d1p-4, -0x1.b5449cd169766p-58}, // 64/69
    {0x1.d41d400000000p-1, 0x1.6f0d38ae56bccp-4, -0x1.906c43c2f543dp-58}, // 64/70
    {0x1.cd85700000000p-1, 0x1.a92691a4adde5p-4, 0x1.93d1b2ab9272ap-58}, // 64/71
    {0x1.c71c700000000p-1, 0x1.e27086e2af366p-4, -0x1.61522aac86c0dp-60}, // 64/72
    {0x1.c0e0700000000p-1, 0x1.0d77e8cd08e5ap-3, 0x1.9a5dc63e58601p-57}, // 64/73
    {0x1.bacf900000000p-1, 0x1.29553581ff547p-3, 0x1.3017b9c408047p-57}, // 64/74
    {0x1.b4e8200000000p-1, 0x1.44d2a0ccb7f02p-3, 0x1.9f4187eea93bap-57}, // 64/75
    {0x1.af28700000000p-1, 0x1.5ff2f30a79564p-3, -0x1.bc75c504f53c3p-58}, // 64/76
    {0x1.a98ef00000000p-1, 0x1.7ab8ad210dc52p-3, 0x1.beb5b982a4655p-59}, // 64/77
    {0x1.a41a400000000p-1, 0x1.9525b1cf456f4p-3, 0x1.d9056c7f8e0d0p-57}, // 64/78
    {0x1.9ec8f00000000p-1, 0x1.af3c73e80c434p-3, -0x1.39ea953520104p-58}, // 64/79
    {0x1.9999a00000000p-1, 0x1.c8ff5c79a9e22p-3, -0x1.4f934a2e5eabcp-57}, // 64/80
    {0x1.948b100000000p-1, 0x1.e27075e2af2e7p-3, -0x1.61578157356b5p-59}, // 64/81
    {0x1.8f9c200000000p-1, 0x1.fb9162d5e433bp-3, -0x1.cae7a64e54a4bp-57}, // 64/82
    {0x1.8acb900000000p-1, 0x1.0a3250a7390f0p-2, -0x1.0460195491c17p-57}, // 64/83
    {0x1.8618600000000p-1, 0x1.1675cebaba62ep-2, 0x1.ce6e9563361c2p-61}, // 64/84
    {0x1.8181800000000p-1, 0x1.229423bcf7986p-2, -0x1.76f595b40cf5ap-56}, // 64/85
    {0x1.7d05f00000000p-1, 0x1.2e8e36ae11e23p-2, -0x1.8f45eceb32e8bp-56}, // 64/86
    {0x1.78a4d00000000p-1, 0x1.3a64afd694986p-2, 0x1.1c89140bf6344p-56}, // 64/87
    {0x1.745d100000000p-1, 0x1.4618d021c61e2p-2, 0x1.f457978a13dc8p-56}, // 64/88
    {0x1.702e000000000p-1, 0x1.51aae872dfa2dp-2, 0x1.39d256c6a008ep-59}, // 64/89
    {0x1.6c16c00000000p-1, 0x1.5d1bdff5809eap-2, 0x1.42368d931d936p-56}, // 64/90
    {0x1.6816800000000p-1, 0x1.686c85e9b14cfp-2, -0x1.dde964d4adb92p-57}, // 64/91
    {0x1.642c800000000p-1, 0x1.739d8f6bbd207p-2, -0x1.8c61795a7f5afp-56}, // 64/92
    {0x1.6058100000000p-1, 0x1.7eaf95382b228p-2, -0x1.b455fa2df1f98p-58}, // 64/93
    {0x1.5c98800000000p-1, 0x1.89a3406c142dbp-2, -0x1.2960f35110650p-56}, // 64/94
    {0x1.58ed200000000p-1, 0x1.94794ac21179dp-2, -0x1.16c8bfae05560p-56}, // 64/95
    {0x1.5555500000000p-1, 0x1.9f324ecbf9a4cp-2, -0x1.a883a6856d4b1p-59}, // 64/96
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

// Nearest integer of a value known to lie within +-2^50, rounded by the
// addition of 1.5 * 2^52 (ties to even): no branch, which random arguments
// would mispredict half of the time.
const double kShifter = 0x1.8p52;

double RoundNearest(double x)
{
    return (x + kShifter) - kShifter;
}

// a if the mask is all ones, b if it is zero.
double Select(uint64_t mask, double a, double b)
{
    return FromBits((Bits(a) & mask) | (Bits(b) & ~mask));
}

uint64_t MaskOf(bool condition)
{
    return uint64_t(0) - uint64_t(condition);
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
    // Small arguments take the medium path too: with k = 0 it leaves them
    // exactly as they are, and it spares a mispredicted branch.
    double ax = std::fabs(x);
    if (ax < 0x1p20)
    {
        double k = RoundNearest(x * kTwoOverPi);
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

// The float reduction: enough bits of pi/2 for any float below 2^20. Small
// arguments go through it too (k = 0 leaves them unchanged): a branch on
// their size would be mispredicted for angles of a few turns.
int ReducePio2Single(double x, double& r)
{
    if (std::fabs(x) < 0x1p20)
    {
        double k = RoundNearest(x * kTwoOverPi);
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
// quadrant, as hi + lo. Both kernels run and the quadrant selects, as in the
// float version.
void SinOrCos(bool cosine, int quadrant, double hi, double lo, double& rhi, double& rlo)
{
    if (cosine)
        ++quadrant;
    double shi, slo, chi, clo;
    SinKernel(hi, lo, shi, slo);
    CosKernel(hi, lo, chi, clo);
    uint64_t odd = MaskOf(quadrant & 1), sign = uint64_t(quadrant & 2) << 62;
    rhi = FromBits(Bits(Select(odd, chi, shi)) ^ sign);
    rlo = FromBits(Bits(Select(odd, clo, slo)) ^ sign);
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

// Both kernels are evaluated and the quadrant picks one and the sign by bit
// operations: a switch on the quadrant would be mispredicted most of the time.
double SinOrCosSingle(double x, int quadrant)
{
    double r;
    quadrant += ReducePio2Single(x, r);
    double s = SinKernelSingle(r), c = CosKernelSingle(r);
    double v = Select(MaskOf(quadrant & 1), c, s);
    return FromBits(Bits(v) ^ (uint64_t(quadrant & 2) << 62));
}

double SinSingle(double x)
{
    if (std::fabs(x) < 0x1p-12)
        return x;
    return SinOrCosSingle(x, 0);
}

double CosSingle(double x)
{
    return SinOrCosSingle(x, 1);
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
    // The reduction goes on with the rounded double; its conversion to an
    // integer runs beside it.
    double kd = RoundNearest(hi * k32OverLn2);
    int k = int(kd);
    double rhi = hi - kd * kLn2By32Hi; // exact
    double rlo = lo - kd * kLn2By32Lo;
    double r, c;
    TwoSum(rhi, rlo, r, c);
    double r2 = r * r;
    double p = r + (r2 * ((1.0 / 2 + r * (1.0 / 6)) + r2 * ((1.0 / 24 + r * (1.0 / 120)) + r2 * (1.0 / 720))) + c);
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
    double kd = RoundNearest(x * k32OverLn2);
    int k = int(kd);
    double r = x - kd * kLn2By32;
    double r2 = r * r;
    double p = r + r2 * ((1.0 / 2 + r * (1.0 / 6)) + r2 * (1.0 / 24 + r * (1.0 / 120)));
    int j = k & 31;
    int m = (k - j) / 32;
    return kExp2Table[j].hi * (1.0 + p) * Pow2(m);
}

// x = 2^e m with m in [0.75, 1.5), for a positive normal x. Without a branch
// on m: random arguments would mispredict it.
int SplitNormal(double x, double& m)
{
    uint64_t u = Bits(x);
    int64_t e = int64_t(u - 0x3FE8000000000000u) >> 52; // the bits of 0.75
    m = FromBits(u - (uint64_t(e) << 52));
    return int(e);
}

// True for every positive finite x, subnormals included.
bool IsPositiveFinite(double x)
{
    return Bits(x) - 1 < 0x7FEFFFFFFFFFFFFFu;
}

// True for finite, nonzero y.
bool IsFiniteNonzero(double y)
{
    return (Bits(y) << 1) - 1 < 0xFFDFFFFFFFFFFFFFu;
}

const LogEntry& LogEntryFor(double m)
{
    return kLogTable[int(m * 64.0 + 0.5) - 48];
}

// log x for a positive normal x with at most 32 significant bits (every
// float): m * invc is exact, and so is r = m * invc - 1 (|r| < 0.0105).
// Relative error below 2^-49, plenty for a float result.
double LogShort(double x)
{
    double m;
    int e = SplitNormal(x, m);
    const LogEntry& t = LogEntryFor(m);
    double r = m * t.invc - 1.0;
    // Estrin's scheme: pairs of terms side by side, which shortens the chain of
    // dependent operations that a call waits for.
    double z = r * r;
    double p = r + z * ((-1.0 / 2 + r * (1.0 / 3)) +
                        z * ((-1.0 / 4 + r * (1.0 / 5)) + z * (-1.0 / 6 + r * (1.0 / 7))));
    return (e * (kLn2Hi + kLn2Lo) + t.hi) + p;
}

// log x as hi + lo for a positive finite x. m is cut into a 32-bit head and
// its tail, so that r = m * invc - 1 comes out as an exact head plus a tail
// with a rounding error far below 2^-80. The full version also keeps the
// rounding error of r^2, which gives about 2^-66 relative: Pow needs it, since
// y log x must be good to far more than 53 bits when e^(y log x) is large or
// small. Otherwise about 2^-60 relative.
template <bool Extended> void LogPositive(double x, double& hi, double& lo)
{
    int extra = 0;
    if (Bits(x) < 0x0010000000000000u)
    {
        // Subnormal: scale into the normal range exactly.
        x *= 0x1p54;
        extra = -54;
    }
    double m;
    int e = SplitNormal(x, m) + extra;
    const LogEntry& t = LogEntryFor(m);
    double mh = FromBits(Bits(m) & 0xFFFFFFFFFFE00000u);
    // The head's ulp is at least the tail's size, or the head is 0 (next to
    // m = 1) or the sum is far below the table term: the fast sum suffices.
    double r, rlo;
    FastTwoSum(mh * t.invc - 1.0, (m - mh) * t.invc, r, rlo);
    // log(1 + r) = r - r^2/2 + r^3 q(r); the series is cut where r^11/11 < 2^-76.
    double r2 = r * r, r4 = r2 * r2;
    double q = ((1.0 / 3 + r * (-1.0 / 4)) + r2 * (1.0 / 5 + r * (-1.0 / 6))) +
               r4 * ((1.0 / 7 + r * (-1.0 / 8)) + r2 * (1.0 / 9 + r * (-1.0 / 10)));
    double square = r * r, squareErr = 0.0;
    if (Extended)
        TwoProduct(r, r, square, squareErr);
    double h1, e1, h2, e2, h3, e3;
    TwoSum(e * kLn2Hi, t.hi, h1, e1); // e * kLn2Hi is exact
    TwoSum(h1, r, h2, e2);
    TwoSum(h2, -0.5 * square, h3, e3);
    // (r + rlo)^2 / 2 also gives r rlo, which matters to the full version.
    double tail = (e1 + e2 + e3) + ((e * kLn2Lo + t.lo) + (rlo * (1.0 - r) - 0.5 * squareErr) + square * r * q);
    FastTwoSum(h3, tail, hi, lo);
}

double LogSpecial(double x)
{
    if (x != x)
        return x;
    if (x == 0.0)
        return -kInfinity;
    return x < 0.0 ? kNaN : x;
}

double LogSingle(double x)
{
    if (!IsPositiveFinite(x))
        return LogSpecial(x);
    return LogShort(x);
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
    if (!IsPositiveFinite(x))
        return LogSpecial(x);
    double hi, lo;
    LogPositive<false>(x, hi, lo);
    return hi + lo;
}

double PowDouble(double x, double y)
{
    // The common case, x > 0 and y finite and nonzero, skips the C99 cases.
    double sign = 1.0;
    if (!(IsPositiveFinite(x) && IsFiniteNonzero(y)))
    {
        double result;
        if (PowSpecial(x, y, result, sign))
            return result;
    }
    double ax = std::fabs(x);
    if (std::fabs(y) > 0x1p64)
    {
        // |log x| >= 2^-53 for every x != 1, so |y log x| > 2^11: out of range.
        if (ax == 1.0)
            return 1.0;
        return (ax < 1.0) == (y > 0.0) ? 0.0 : kInfinity;
    }
    double lhi, llo;
    LogPositive<true>(ax, lhi, llo);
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

// x and y are floats. Every positive float is a normal double with 24
// significant bits, which LogShort takes.
double PowSingle(double x, double y)
{
    double sign = 1.0;
    if (!(IsPositiveFinite(x) && IsFiniteNonzero(y)))
    {
        double result;
        if (PowSpecial(x, y, result, sign))
            return result;
    }
    double z = y * LogShort(std::fabs(x));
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

} // namespace VX
