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

// One entry for each 256th of the significands m in [0.75, 1.5): the cells
// are 2^-9 wide below 1 and 2^-8 from 1 on, as the top eight bits of the
// significand field pick them, so the index needs no conversion. invc is the
// reciprocal of the cell's centre rounded to 21 significant bits, 1 for the
// two cells beside m = 1 (so that log x keeps its relative precision next to
// x = 1), and -log(invc) is hi + lo. A short invc makes m * invc exact for a
// significand m of up to 32 bits, so the reduction needs no division. hi is a
// multiple of 2^-42 like e * kLn2Hi, so their sum is exact for every binary
// exponent e; lo holds the rest.
struct LogEntry
{
    double invc, hi, lo;
};

const LogEntry kLogTable[256] = {
    {0x1.54e3b00000000p+0, -0x1.2540f844e5000p-2, -0x1.660b2b736bd71p-44}, // [0.75, +2^-9)
    {0x1.5401500000000p+0, -0x1.229813aef8000p-2, 0x1.ea02969b9b104p-44}, // [0.751953125, +2^-9)
    {0x1.5320200000000p+0, -0x1.1ff0ff1cf4000p-2, -0x1.e9a3b51404417p-44}, // [0.75390625, +2^-9)
    {0x1.5240100000000p+0, -0x1.1d4b8ee96c000p-2, -0x1.83ab2a7ff9bd3p-48}, // [0.755859375, +2^-9)
    {0x1.5161300000000p+0, -0x1.1aa7f8138d000p-2, -0x1.8327a94872574p-45}, // [0.7578125, +2^-9)
    {0x1.5083700000000p+0, -0x1.18060ebf19000p-2, 0x1.7c147cdeef885p-44}, // [0.759765625, +2^-9)
    {0x1.4fa6d00000000p+0, -0x1.1565d76456000p-2, 0x1.21e35b2e97a38p-44}, // [0.76171875, +2^-9)
    {0x1.4ecb600000000p+0, -0x1.12c7877007000p-2, -0x1.658528c3c6841p-48}, // [0.763671875, +2^-9)
    {0x1.4df1000000000p+0, -0x1.102ac1a35d000p-2, 0x1.f2fbddfdd2bdcp-45}, // [0.765625, +2^-9)
    {0x1.4d17c00000000p+0, -0x1.0d8fbb53eb000p-2, -0x1.d96c8880b0f8ap-46}, // [0.767578125, +2^-9)
    {0x1.4c3fa00000000p+0, -0x1.0af6790b9e000p-2, 0x1.0987b78942937p-45}, // [0.76953125, +2^-9)
    {0x1.4b68900000000p+0, -0x1.085ecde8ae000p-2, -0x1.0aa496f1411aap-44}, // [0.771484375, +2^-9)
    {0x1.4a92900000000p+0, -0x1.05c8be1d96000p-2, -0x1.ad0e1c77ccb83p-45}, // [0.7734375, +2^-9)
    {0x1.49bdb00000000p+0, -0x1.03347f9106000p-2, 0x1.03310b265e2b9p-45}, // [0.775390625, +2^-9)
    {0x1.48e9d00000000p+0, -0x1.00a1b33dda000p-2, -0x1.7fc15092f7e86p-46}, // [0.77734375, +2^-9)
    {0x1.4817100000000p+0, -0x1.fc2181c620000p-3, -0x1.3ee9c6e6ff7dfp-44}, // [0.779296875, +2^-9)
    {0x1.4745600000000p+0, -0x1.f702f62778000p-3, 0x1.b1f0a5490066ep-45}, // [0.78125, +2^-9)
    {0x1.4674b00000000p+0, -0x1.f1e767cdfa000p-3, 0x1.18e3b25257498p-45}, // [0.783203125, +2^-9)
    {0x1.45a5100000000p+0, -0x1.eccf432fea000p-3, 0x1.fec2b9c5d153bp-44}, // [0.78515625, +2^-9)
    {0x1.44d6700000000p+0, -0x1.e7ba2c0b78000p-3, 0x1.1bb97143e957cp-46}, // [0.787109375, +2^-9)
    {0x1.4408e00000000p+0, -0x1.e2a88f66b2000p-3, -0x1.3bb61803fc75cp-44}, // [0.7890625, +2^-9)
    {0x1.433c500000000p+0, -0x1.dd9a108f6e000p-3, 0x1.9af4e4e29cc05p-44}, // [0.791015625, +2^-9)
    {0x1.4270c00000000p+0, -0x1.d88eb77b2e000p-3, -0x1.ec8581aebbaf9p-44}, // [0.79296875, +2^-9)
    {0x1.41a6300000000p+0, -0x1.d3868c271e000p-3, -0x1.dba676f240bdfp-44}, // [0.794921875, +2^-9)
    {0x1.40dc900000000p+0, -0x1.ce813077f2000p-3, 0x1.f99de1d07487cp-44}, // [0.796875, +2^-9)
    {0x1.4014000000000p+0, -0x1.c97f7879d4000p-3, -0x1.2b161a81c3c1ap-45}, // [0.798828125, +2^-9)
    {0x1.3f4c600000000p+0, -0x1.c4809fc05c000p-3, -0x1.18274c00df834p-44}, // [0.80078125, +2^-9)
    {0x1.3e85c00000000p+0, -0x1.bf85148676000p-3, 0x1.5b28e4c4ea4adp-44}, // [0.802734375, +2^-9)
    {0x1.3dc0100000000p+0, -0x1.ba8c77ce4a000p-3, -0x1.55d5fea3ee62dp-44}, // [0.8046875, +2^-9)
    {0x1.3cfb600000000p+0, -0x1.b59738613a000p-3, -0x1.28eee95b00256p-44}, // [0.806640625, +2^-9)
    {0x1.3c37900000000p+0, -0x1.b0a48f2fc2000p-3, 0x1.45d5ed01a43d8p-44}, // [0.80859375, +2^-9)
    {0x1.3b74c00000000p+0, -0x1.abb552b16a000p-3, 0x1.95adacb80322ep-44}, // [0.810546875, +2^-9)
    {0x1.3ab2e00000000p+0, -0x1.a6c92304b6000p-3, -0x1.cea28167b292dp-44}, // [0.8125, +2^-9)
    {0x1.39f1e00000000p+0, -0x1.a1df9f4f1c000p-3, 0x1.aab2f209f69f0p-44}, // [0.814453125, +2^-9)
    {0x1.3931e00000000p+0, -0x1.9cf99f9ce0000p-3, -0x1.4170f2c15e135p-44}, // [0.81640625, +2^-9)
    {0x1.3872c00000000p+0, -0x1.98165a811a000p-3, -0x1.2acbb876ec00dp-45}, // [0.818359375, +2^-9)
    {0x1.37b4800000000p+0, -0x1.9335d6d594000p-3, -0x1.14f5c388ac7d7p-44}, // [0.8203125, +2^-9)
    {0x1.36f7300000000p+0, -0x1.8e5884dac2000p-3, -0x1.aba54aa8c92aap-44}, // [0.822265625, +2^-9)
    {0x1.363ac00000000p+0, -0x1.897e0297b2000p-3, 0x1.9861bc7460ff3p-44}, // [0.82421875, +2^-9)
    {0x1.357f400000000p+0, -0x1.84a6c0d9f6000p-3, 0x1.e57002a50a0b4p-44}, // [0.826171875, +2^-9)
    {0x1.34c4a00000000p+0, -0x1.7fd25d359a000p-3, 0x1.5621ac0c3e64ap-44}, // [0.828125, +2^-9)
    {0x1.340ad00000000p+0, -0x1.7b00744514000p-3, -0x1.e781824e3e212p-44}, // [0.830078125, +2^-9)
    {0x1.3351f00000000p+0, -0x1.7631e18936000p-3, 0x1.7470dc6b34b62p-45}, // [0.83203125, +2^-9)
    {0x1.3299e00000000p+0, -0x1.7165d70914000p-3, 0x1.9ea8f06f2dc9ap-45}, // [0.833984375, +2^-9)
    {0x1.31e2c00000000p+0, -0x1.6c9d315204000p-3, 0x1.bcc9f7adc6583p-45}, // [0.8359375, +2^-9)
    {0x1.312c600000000p+0, -0x1.67d6b61784000p-3, -0x1.9f557751ead77p-44}, // [0.837890625, +2^-9)
    {0x1.3076f00000000p+0, -0x1.6313add336000p-3, 0x1.7ab154c3966c5p-46}, // [0.83984375, +2^-9)
    {0x1.2fc2500000000p+0, -0x1.5e5348a4c2000p-3, 0x1.612d3eb61eb67p-44}, // [0.841796875, +2^-9)
    {0x1.2f0e800000000p+0, -0x1.59958cf1d6000p-3, 0x1.a2f05976e4a05p-44}, // [0.84375, +2^-9)
    {0x1.2e5b900000000p+0, -0x1.54daed8610000p-3, 0x1.da120faf72850p-46}, // [0.845703125, +2^-9)
    {0x1.2da9600000000p+0, -0x1.50229852f6000p-3, -0x1.e4fcbe6dff87dp-45}, // [0.84765625, +2^-9)
    {0x1.2cf8100000000p+0, -0x1.4b6d6ccfe2000p-3, -0x1.4d4ccf55a20fcp-46}, // [0.849609375, +2^-9)
    {0x1.2c47900000000p+0, -0x1.46bb0519f6000p-3, 0x1.ef1ecf2568e98p-46}, // [0.8515625, +2^-9)
    {0x1.2b97e00000000p+0, -0x1.420b67b410000p-3, 0x1.a7fc04fc8e60cp-44}, // [0.853515625, +2^-9)
    {0x1.2ae8f00000000p+0, -0x1.3d5e2d86bc000p-3, -0x1.3920f84e9aaa0p-46}, // [0.85546875, +2^-9)
    {0x1.2a3ad00000000p+0, -0x1.38b3ca4028000p-3, 0x1.edf3868f3ab4bp-44}, // [0.857421875, +2^-9)
    {0x1.298d800000000p+0, -0x1.340c447412000p-3, 0x1.b15dcfde15392p-44}, // [0.859375, +2^-9)
    {0x1.28e1000000000p+0, -0x1.2f67a2bbc0000p-3, -0x1.3c6608a3491c7p-45}, // [0.861328125, +2^-9)
    {0x1.2835400000000p+0, -0x1.2ac57d15f6000p-3, 0x1.6c5997ad2d86fp-44}, // [0.86328125, +2^-9)
    {0x1.278a400000000p+0, -0x1.2625d966de000p-3, 0x1.c3162ec393d85p-48}, // [0.865234375, +2^-9)
    {0x1.26e0100000000p+0, -0x1.21892cb806000p-3, -0x1.36c59c4d17b3dp-44}, // [0.8671875, +2^-9)
    {0x1.2636900000000p+0, -0x1.1cee9ef852000p-3, -0x1.b669b7756bc80p-44}, // [0.869140625, +2^-9)
    {0x1.258de00000000p+0, -0x1.1857149bec000p-3, -0x1.3c447dc34c1f2p-45}, // [0.87109375, +2^-9)
    {0x1.24e6000000000p+0, -0x1.13c2945c38000p-3, -0x1.c65016ee2f668p-44}, // [0.873046875, +2^-9)
    {0x1.243ed00000000p+0, -0x1.0f3044b7ce000p-3, -0x1.1b303fc269c9dp-44}, // [0.875, +2^-9)
    {0x1.2398600000000p+0, -0x1.0aa09b5266000p-3, -0x1.7f0c67b984352p-44}, // [0.876953125, +2^-9)
    {0x1.22f2a00000000p+0, -0x1.06132d94d4000p-3, -0x1.61c4c0a5c1385p-45}, // [0.87890625, +2^-9)
    {0x1.224db00000000p+0, -0x1.0188e28cf6000p-3, -0x1.2dc94c37784dap-49}, // [0.880859375, +2^-9)
    {0x1.21a9700000000p+0, -0x1.fa01bd9b58000p-4, 0x1.b4b91fb7b07dbp-47}, // [0.8828125, +2^-9)
    {0x1.2105f00000000p+0, -0x1.f0f7321d98000p-4, -0x1.02d57705bfa81p-44}, // [0.884765625, +2^-9)
    {0x1.2063200000000p+0, -0x1.e7f14b9a34000p-4, 0x1.474e59dde5352p-44}, // [0.88671875, +2^-9)
    {0x1.1fc1100000000p+0, -0x1.def0f89468000p-4, 0x1.43f583e93cfe3p-44}, // [0.888671875, +2^-9)
    {0x1.1f1fb00000000p+0, -0x1.d5f5611920000p-4, -0x1.0a871cc3235ffp-44}, // [0.890625, +2^-9)
    {0x1.1e7f000000000p+0, -0x1.ccfe8ffee0000p-4, -0x1.0c046185b7902p-45}, // [0.892578125, +2^-9)
    {0x1.1ddf100000000p+0, -0x1.c40d7565a4000p-4, -0x1.c1c4a1d84209cp-44}, // [0.89453125, +2^-9)
    {0x1.1d3fd00000000p+0, -0x1.bb2137f6d4000p-4, -0x1.d578ff278d41fp-44}, // [0.896484375, +2^-9)
    {0x1.1ca1300000000p+0, -0x1.b238fc6530000p-4, 0x1.6a27ad6327a6dp-44}, // [0.8984375, +2^-9)
    {0x1.1c03500000000p+0, -0x1.a95699acac000p-4, -0x1.7c2f13bed2519p-44}, // [0.900390625, +2^-9)
    {0x1.1b66200000000p+0, -0x1.a079351278000p-4, 0x1.b45e6c97f8c6ap-47}, // [0.90234375, +2^-9)
    {0x1.1ac9a00000000p+0, -0x1.97a0d9a4cc000p-4, 0x1.748ebb7a2ae6bp-44}, // [0.904296875, +2^-9)
    {0x1.1a2dc00000000p+0, -0x1.8eccaa3aec000p-4, 0x1.44039bc6d0257p-45}, // [0.90625, +2^-9)
    {0x1.1992900000000p+0, -0x1.85fd993508000p-4, 0x1.5cee01990a3dcp-44}, // [0.908203125, +2^-9)
    {0x1.18f8100000000p+0, -0x1.7d33b1bc28000p-4, -0x1.29b88bcd8f206p-45}, // [0.91015625, +2^-9)
    {0x1.185e300000000p+0, -0x1.746e154228000p-4, 0x1.134996e1b1e12p-44}, // [0.912109375, +2^-9)
    {0x1.17c5000000000p+0, -0x1.6badb7c188000p-4, 0x1.92185c7d85f0ep-48}, // [0.9140625, +2^-9)
    {0x1.172c700000000p+0, -0x1.62f1b9bd78000p-4, 0x1.190257edab379p-45}, // [0.916015625, +2^-9)
    {0x1.1694900000000p+0, -0x1.5a3b1041ac000p-4, -0x1.fe759a1acef72p-45}, // [0.91796875, +2^-9)
    {0x1.15fd500000000p+0, -0x1.5188dae260000p-4, 0x1.94aa1192ae2bap-48}, // [0.919921875, +2^-9)
    {0x1.1566b00000000p+0, -0x1.48db237c30000p-4, -0x1.0cf26694f5577p-45}, // [0.921875, +2^-9)
    {0x1.14d0b00000000p+0, -0x1.4031f3f414000p-4, -0x1.57774a9405a94p-45}, // [0.923828125, +2^-9)
    {0x1.143b600000000p+0, -0x1.378e437748000p-4, -0x1.03e31c165043ep-49}, // [0.92578125, +2^-9)
    {0x1.13a6a00000000p+0, -0x1.2eee41fb40000p-4, -0x1.4bf1edb7badb4p-47}, // [0.927734375, +2^-9)
    {0x1.1312900000000p+0, -0x1.2653d47d8c000p-4, 0x1.1d092229c638ep-44}, // [0.9296875, +2^-9)
    {0x1.127f100000000p+0, -0x1.1dbd2903d0000p-4, -0x1.9075cd978337fp-44}, // [0.931640625, +2^-9)
    {0x1.11ec300000000p+0, -0x1.152b375bb4000p-4, 0x1.793da711466c8p-45}, // [0.93359375, +2^-9)
    {0x1.1159f00000000p+0, -0x1.0c9e099ac4000p-4, 0x1.e668648482ce3p-49}, // [0.935546875, +2^-9)
    {0x1.10c8500000000p+0, -0x1.0415a9de74000p-4, 0x1.5fc450bf4ad62p-58}, // [0.9375, +2^-9)
    {0x1.1037500000000p+0, -0x1.f7244497f8000p-5, -0x1.8834740b936b3p-44}, // [0.939453125, +2^-9)
    {0x1.0fa6e00000000p+0, -0x1.e62517a0b8000p-5, 0x1.44f7c6e965f3fp-44}, // [0.94140625, +2^-9)
    {0x1.0f17100000000p+0, -0x1.d52fc1c058000p-5, -0x1.1231b5ab2fc8cp-44}, // [0.943359375, +2^-9)
    {0x1.0e87d00000000p+0, -0x1.c44272ef70000p-5, -0x1.5a8aed3023e24p-45}, // [0.9453125, +2^-9)
    {0x1.0df9200000000p+0, -0x1.b35d3cb588000p-5, -0x1.14d54af717c53p-44}, // [0.947265625, +2^-9)
    {0x1.0d6b100000000p+0, -0x1.a282172938000p-5, 0x1.c03f4eb5161fep-44}, // [0.94921875, +2^-9)
    {0x1.0cdda00000000p+0, -0x1.91b116efd8000p-5, 0x1.36f1123cfb6a3p-44}, // [0.951171875, +2^-9)
    {0x1.0c50b00000000p+0, -0x1.80e67fbd88000p-5, -0x1.e11767a3ba0b6p-44}, // [0.953125, +2^-9)
    {0x1.0bc4600000000p+0, -0x1.7026335510000p-5, 0x1.a051f133250e8p-45}, // [0.955078125, +2^-9)
    {0x1.0b38a00000000p+0, -0x1.5f6e5c0790000p-5, 0x1.0cc9a8051a7f6p-45}, // [0.95703125, +2^-9)
    {0x1.0aad700000000p+0, -0x1.4ebf0bb4a0000p-5, 0x1.049b07d5b24fcp-44}, // [0.958984375, +2^-9)
    {0x1.0a22d00000000p+0, -0x1.3e18544a08000p-5, -0x1.16e2532131f2cp-44}, // [0.9609375, +2^-9)
    {0x1.0998c00000000p+0, -0x1.2d7a47c3c8000p-5, 0x1.e59b96dbd4c57p-44}, // [0.962890625, +2^-9)
    {0x1.090f400000000p+0, -0x1.1ce4f82bc0000p-5, -0x1.7a88eafee517cp-45}, // [0.96484375, +2^-9)
    {0x1.0886500000000p+0, -0x1.0c587799e0000p-5, 0x1.5f80483639e4fp-45}, // [0.966796875, +2^-9)
    {0x1.07fdf00000000p+0, -0x1.f7a9b06780000p-6, -0x1.42ac9271be7acp-45}, // [0.96875, +2^-9)
    {0x1.0776200000000p+0, -0x1.d6b4585970000p-6, -0x1.256ca824a6d11p-45}, // [0.970703125, +2^-9)
    {0x1.06eed00000000p+0, -0x1.b5cd268b70000p-6, 0x1.d6837c3e7adc5p-48}, // [0.97265625, +2^-9)
    {0x1.0668100000000p+0, -0x1.94f8209a20000p-6, -0x1.61d7344240e84p-48}, // [0.974609375, +2^-9)
    {0x1.05e1d00000000p+0, -0x1.7431823d00000p-6, 0x1.3a2173bd9e7bcp-48}, // [0.9765625, +2^-9)
    {0x1.055c200000000p+0, -0x1.537d5545f0000p-6, -0x1.aa83364846bf4p-46}, // [0.978515625, +2^-9)
    {0x1.04d7000000000p+0, -0x1.32dbbea130000p-6, -0x1.f019641cbd669p-46}, // [0.98046875, +2^-9)
    {0x1.0452600000000p+0, -0x1.1248f45500000p-6, -0x1.e0ac60123cc3ap-44}, // [0.982421875, +2^-9)
    {0x1.03ce400000000p+0, -0x1.e38a2b0320000p-7, -0x1.758f7268f070cp-44}, // [0.984375, +2^-9)
    {0x1.034ab00000000p+0, -0x1.a2a868c160000p-7, -0x1.ccf3babc234ebp-44}, // [0.986328125, +2^-9)
    {0x1.02c7a00000000p+0, -0x1.61e5028b40000p-7, -0x1.ba0a0ec232a74p-44}, // [0.98828125, +2^-9)
    {0x1.0245200000000p+0, -0x1.21482539e0000p-7, -0x1.440f2568408f1p-44}, // [0.990234375, +2^-9)
    {0x1.01c3100000000p+0, -0x1.c1846fb0c0000p-8, -0x1.42322ba57893cp-44}, // [0.9921875, +2^-9)
    {0x1.0141900000000p+0, -0x1.40c6b34780000p-8, -0x1.69751d517de48p-46}, // [0.994140625, +2^-9)
    {0x1.00c0900000000p+0, -0x1.808f702880000p-9, -0x1.82e76969a3b8cp-45}, // [0.99609375, +2^-9)
    {0x1.0000000000000p+0, 0x0.0p+0, 0x0.0p+0}, // [0.998046875, +2^-9)
    {0x1.0000000000000p+0, 0x0.0p+0, 0x0.0p+0}, // [1.0, +2^-8)
    {0x1.fd04800000000p-1, 0x1.7eddbebd80000p-8, 0x1.13674d7138ec3p-45}, // [1.00390625, +2^-8)
    {0x1.fb0c600000000p-1, 0x1.3e72d9d260000p-7, -0x1.5c181ff100a6ap-45}, // [1.0078125, +2^-8)
    {0x1.f918300000000p-1, 0x1.bcf5e8c740000p-7, 0x1.37e8043752ef2p-45}, // [1.01171875, +2^-8)
    {0x1.f727d00000000p-1, 0x1.1d7f19b9f0000p-6, -0x1.e3c351274a294p-47}, // [1.015625, +2^-8)
    {0x1.f53b400000000p-1, 0x1.5c44e91b90000p-6, -0x1.b356c64a6fa11p-46}, // [1.01953125, +2^-8)
    {0x1.f352700000000p-1, 0x1.9acd7a51d0000p-6, -0x1.c28934dfdb2dep-46}, // [1.0234375, +2^-8)
    {0x1.f16d500000000p-1, 0x1.d919ebc540000p-6, 0x1.109c0b068bd90p-44}, // [1.02734375, +2^-8)
    {0x1.ef8be00000000p-1, 0x1.0b94a8c198000p-5, -0x1.87149790a10c6p-45}, // [1.03125, +2^-8)
    {0x1.edae100000000p-1, 0x1.2a7e68a150000p-5, -0x1.f74af124eab6ap-46}, // [1.03515625, +2^-8)
    {0x1.ebd3d00000000p-1, 0x1.494acbb4d8000p-5, 0x1.11c88a56fd21dp-45}, // [1.0390625, +2^-8)
    {0x1.e9fd200000000p-1, 0x1.67f9600948000p-5, 0x1.ef03f3e8b1a2cp-44}, // [1.04296875, +2^-8)
    {0x1.e829f00000000p-1, 0x1.868abf8840000p-5, -0x1.6783414901c61p-47}, // [1.046875, +2^-8)
    {0x1.e65a400000000p-1, 0x1.a4fe79fa40000p-5, -0x1.63104a0cf0e7ap-44}, // [1.05078125, +2^-8)
    {0x1.e48df00000000p-1, 0x1.c3563b8920000p-5, 0x1.3f2ae55f56f97p-44}, // [1.0546875, +2^-8)
    {0x1.e2c5100000000p-1, 0x1.e190894278000p-5, -0x1.f54366416065bp-45}, // [1.05859375, +2^-8)
    {0x1.e0ff800000000p-1, 0x1.ffaf1519b8000p-5, 0x1.2039bb896e2f2p-44}, // [1.0625, +2^-8)
    {0x1.df3d500000000p-1, 0x1.0ed831f554000p-4, -0x1.8e3ec6d525e49p-44}, // [1.06640625, +2^-8)
    {0x1.dd7e600000000p-1, 0x1.1dcb16bdb0000p-4, 0x1.9bc6f5e50f4d7p-44}, // [1.0703125, +2^-8)
    {0x1.dbc2b00000000p-1, 0x1.2cb004ff60000p-4, -0x1.f73d5392b1199p-44}, // [1.07421875, +2^-8)
    {0x1.da0a300000000p-1, 0x1.3b8752cb1c000p-4, -0x1.1f68594b97393p-45}, // [1.078125, +2^-8)
    {0x1.d854e00000000p-1, 0x1.4a50cd2a1c000p-4, -0x1.f55a13094e537p-45}, // [1.08203125, +2^-8)
    {0x1.d6a2b00000000p-1, 0x1.590ccc1f00000p-4, 0x1.db75758f85d17p-44}, // [1.0859375, +2^-8)
    {0x1.d4f3a00000000p-1, 0x1.67bb1da6ec000p-4, 0x1.f8b25c3cc8c99p-48}, // [1.08984375, +2^-8)
    {0x1.d347a00000000p-1, 0x1.765c1bba6c000p-4, 0x1.70640274c50a1p-48}, // [1.09375, +2^-8)
    {0x1.d19eb00000000p-1, 0x1.84ef954e84000p-4, -0x1.790c52447abdep-44}, // [1.09765625, +2^-8)
    {0x1.cff8c00000000p-1, 0x1.9375e65594000p-4, 0x1.ede437380c8bap-44}, // [1.1015625, +2^-8)
    {0x1.ce55d00000000p-1, 0x1.a1eedec064000p-4, -0x1.b7b20a6220ee4p-44}, // [1.10546875, +2^-8)
    {0x1.ccb5c00000000p-1, 0x1.b05b6abee4000p-4, 0x1.87b16182ee541p-46}, // [1.109375, +2^-8)
    {0x1.cb18b00000000p-1, 0x1.beba3f4148000p-4, -0x1.008f0ce88f122p-44}, // [1.11328125, +2^-8)
    {0x1.c97e700000000p-1, 0x1.cd0cd938c0000p-4, 0x1.3e515b50d6858p-44}, // [1.1171875, +2^-8)
    {0x1.c7e7100000000p-1, 0x1.db527c587c000p-4, 0x1.9728056d46435p-44}, // [1.12109375, +2^-8)
    {0x1.c652800000000p-1, 0x1.e98b8a9670000p-4, 0x1.a197496958eb7p-44}, // [1.125, +2^-8)
    {0x1.c4c0c00000000p-1, 0x1.f7b7d6ec38000p-4, 0x1.e3a7883b93ec0p-47}, // [1.12890625, +2^-8)
    {0x1.c331d00000000p-1, 0x1.02eb9a0bf4000p-3, -0x1.536a2d3cce562p-52}, // [1.1328125, +2^-8)
    {0x1.c1a5900000000p-1, 0x1.09f54c0e72000p-3, -0x1.178f57ef8feb6p-45}, // [1.13671875, +2^-8)
    {0x1.c01c000000000p-1, 0x1.10f8ec2254000p-3, -0x1.83b38428eb85cp-45}, // [1.140625, +2^-8)
    {0x1.be95200000000p-1, 0x1.17f664cfca000p-3, 0x1.3c31d7c2827fep-44}, // [1.14453125, +2^-8)
    {0x1.bd10f00000000p-1, 0x1.1eeda082dc000p-3, 0x1.db6837a868649p-46}, // [1.1484375, +2^-8)
    {0x1.bb8f600000000p-1, 0x1.25ded36bc6000p-3, 0x1.5b2a54f1adb9ep-44}, // [1.15234375, +2^-8)
    {0x1.ba10600000000p-1, 0x1.2cca329f60000p-3, -0x1.1a9d1752be2c1p-44}, // [1.15625, +2^-8)
    {0x1.b894000000000p-1, 0x1.33af5f5770000p-3, 0x1.d1ecca353c7fap-44}, // [1.16015625, +2^-8)
    {0x1.b71a300000000p-1, 0x1.3a8e8ef31a000p-3, 0x1.0f9f5c1480c8ap-44}, // [1.1640625, +2^-8)
    {0x1.b5a2d00000000p-1, 0x1.4168429728000p-3, -0x1.2016df21604a4p-46}, // [1.16796875, +2^-8)
    {0x1.b42e000000000p-1, 0x1.483bd0ce6e000p-3, 0x1.f6a52726a0e14p-46}, // [1.171875, +2^-8)
    {0x1.b2bba00000000p-1, 0x1.4f09bb8a24000p-3, -0x1.85fd2ec5123abp-44}, // [1.17578125, +2^-8)
    {0x1.b14bc00000000p-1, 0x1.55d1a3c232000p-3, 0x1.b9214dd176293p-44}, // [1.1796875, +2^-8)
    {0x1.afde400000000p-1, 0x1.5c940cf598000p-3, -0x1.955148b8cadcbp-44}, // [1.18359375, +2^-8)
    {0x1.ae73300000000p-1, 0x1.6350982aaa000p-3, 0x1.f0d50aa0d21dbp-45}, // [1.1875, +2^-8)
    {0x1.ad0a800000000p-1, 0x1.6a077e0f7a000p-3, 0x1.d25f83127ea83p-44}, // [1.19140625, +2^-8)
    {0x1.aba4200000000p-1, 0x1.70b8f83a1a000p-3, 0x1.4ed84f6a90899p-44}, // [1.1953125, +2^-8)
    {0x1.aa40200000000p-1, 0x1.7764a768f2000p-3, 0x1.df2c7edc65fa9p-46}, // [1.19921875, +2^-8)
    {0x1.a8de600000000p-1, 0x1.7e0b12a30c000p-3, 0x1.0dd7e1b461988p-45}, // [1.203125, +2^-8)
    {0x1.a77ef00000000p-1, 0x1.84abdab866000p-3, -0x1.3c6e2c27c2dddp-44}, // [1.20703125, +2^-8)
    {0x1.a621d00000000p-1, 0x1.8b46ed0236000p-3, 0x1.6b8120c97ea22p-46}, // [1.2109375, +2^-8)
    {0x1.a4c6e00000000p-1, 0x1.91dcd28340000p-3, 0x1.87a8abe797946p-44}, // [1.21484375, +2^-8)
    {0x1.a36e300000000p-1, 0x1.986d2bc818000p-3, 0x1.e4fd64b215c01p-48}, // [1.21875, +2^-8)
    {0x1.a217b00000000p-1, 0x1.9ef835076a000p-3, -0x1.628a7b4ac98d4p-45}, // [1.22265625, +2^-8)
    {0x1.a0c3600000000p-1, 0x1.a57ddcc244000p-3, 0x1.f4be8c36ac0c9p-44}, // [1.2265625, +2^-8)
    {0x1.9f71300000000p-1, 0x1.abfe604462000p-3, -0x1.b2f2d39453207p-44}, // [1.23046875, +2^-8)
    {0x1.9e21300000000p-1, 0x1.b2795f8464000p-3, -0x1.437c2a4888b58p-44}, // [1.234375, +2^-8)
    {0x1.9cd3400000000p-1, 0x1.b8ef678420000p-3, 0x1.875b332178e35p-44}, // [1.23828125, +2^-8)
    {0x1.9b87700000000p-1, 0x1.bf601850e4000p-3, 0x1.3b43947b6a835p-45}, // [1.2421875, +2^-8)
    {0x1.9a3db00000000p-1, 0x1.c5cbb0a3ae000p-3, 0x1.2982dee9ef029p-45}, // [1.24609375, +2^-8)
    {0x1.98f6000000000p-1, 0x1.cc32200176000p-3, 0x1.a4903a4cfe252p-45}, // [1.25, +2^-8)
    {0x1.97b0600000000p-1, 0x1.d29355db6c000p-3, -0x1.82850128c905fp-44}, // [1.25390625, +2^-8)
    {0x1.966cc00000000p-1, 0x1.d8ef922f32000p-3, -0x1.50e5fc364b22ep-46}, // [1.2578125, +2^-8)
    {0x1.952b200000000p-1, 0x1.df46c50722000p-3, 0x1.a82a2b0c45b8ep-44}, // [1.26171875, +2^-8)
    {0x1.93eb800000000p-1, 0x1.e598de5a88000p-3, -0x1.e0697c1653110p-48}, // [1.265625, +2^-8)
    {0x1.92add00000000p-1, 0x1.ebe61f6dd8000p-3, -0x1.3d44330fdca22p-45}, // [1.26953125, +2^-8)
    {0x1.9172100000000p-1, 0x1.f22e78d2f2000p-3, -0x1.9d6070825f86cp-44}, // [1.2734375, +2^-8)
    {0x1.9038400000000p-1, 0x1.f871db0956000p-3, -0x1.2a57d3f12be59p-44}, // [1.27734375, +2^-8)
    {0x1.8f00600000000p-1, 0x1.feb0367e60000p-3, 0x1.27dd71e0fd7c1p-44}, // [1.28125, +2^-8)
    {0x1.8dca600000000p-1, 0x1.0274e6f6c2000p-2, 0x1.06f14552ef4efp-44}, // [1.28515625, +2^-8)
    {0x1.8c96400000000p-1, 0x1.058f49303f000p-2, -0x1.7a7cd640d4d27p-45}, // [1.2890625, +2^-8)
    {0x1.8b64000000000p-1, 0x1.08a73a67c5000p-2, 0x1.f3c1d411af87ep-44}, // [1.29296875, +2^-8)
    {0x1.8a33900000000p-1, 0x1.0bbcdca0d2000p-2, 0x1.9ec34ddb9ca17p-44}, // [1.296875, +2^-8)
    {0x1.8905000000000p-1, 0x1.0ecffef658000p-2, -0x1.f98ea57daa552p-46}, // [1.30078125, +2^-8)
    {0x1.87d8300000000p-1, 0x1.11e0ed6ada000p-2, -0x1.34ee883867177p-45}, // [1.3046875, +2^-8)
    {0x1.86ad300000000p-1, 0x1.14ef772887000p-2, -0x1.7625e4bbdb920p-44}, // [1.30859375, +2^-8)
    {0x1.8584000000000p-1, 0x1.17fb94e151000p-2, -0x1.a0a8ba79f7bd9p-44}, // [1.3125, +2^-8)
    {0x1.845c900000000p-1, 0x1.1b05696f08000p-2, -0x1.658fd03c1d1b9p-45}, // [1.31640625, +2^-8)
    {0x1.8336d00000000p-1, 0x1.1e0d182371000p-2, 0x1.f6cfab28d049ep-44}, // [1.3203125, +2^-8)
    {0x1.8212e00000000p-1, 0x1.2112457862000p-2, -0x1.fb1675bad04fap-44}, // [1.32421875, +2^-8)
    {0x1.80f0900000000p-1, 0x1.241569afd1000p-2, 0x1.907074b77ab93p-44}, // [1.328125, +2^-8)
    {0x1.7fd0000000000p-1, 0x1.27162913f8000p-2, 0x1.cf4f20b6aba49p-44}, // [1.33203125, +2^-8)
    {0x1.7eb1200000000p-1, 0x1.2a14a75763000p-2, -0x1.6893e8afae6cfp-45}, // [1.3359375, +2^-8)
    {0x1.7d93f00000000p-1, 0x1.2d10ddb508000p-2, 0x1.61569f706e9e9p-44}, // [1.33984375, +2^-8)
    {0x1.7c78600000000p-1, 0x1.300af07063000p-2, 0x1.52c768c634aadp-44}, // [1.34375, +2^-8)
    {0x1.7b5e800000000p-1, 0x1.3302ade587000p-2, -0x1.dfc8263fa9ee8p-44}, // [1.34765625, +2^-8)
    {0x1.7a46300000000p-1, 0x1.35f865d933000p-2, -0x1.b07d64ea1a535p-44}, // [1.3515625, +2^-8)
    {0x1.792f800000000p-1, 0x1.38ebe6b8ed000p-2, 0x1.0a4c17b2a7bb7p-44}, // [1.35546875, +2^-8)
    {0x1.781a700000000p-1, 0x1.3bdd29fb15000p-2, -0x1.18aac96617019p-44}, // [1.359375, +2^-8)
    {0x1.7706f00000000p-1, 0x1.3ecc54bef6000p-2, 0x1.febba5c435e07p-47}, // [1.36328125, +2^-8)
    {0x1.75f5100000000p-1, 0x1.41b934fce1000p-2, -0x1.64a903db14d87p-45}, // [1.3671875, +2^-8)
    {0x1.74e4b00000000p-1, 0x1.44a41bf63c000p-2, 0x1.1f1f0f37d64fdp-44}, // [1.37109375, +2^-8)
    {0x1.73d5e00000000p-1, 0x1.478cd7b59b000p-2, 0x1.f10dbf0e26743p-45}, // [1.375, +2^-8)
    {0x1.72c8a00000000p-1, 0x1.4a7361eed0000p-2, -0x1.f4c2a1364e676p-45}, // [1.37890625, +2^-8)
    {0x1.71bcd00000000p-1, 0x1.4d580ceefe000p-2, 0x1.6689b692f2f64p-44}, // [1.3828125, +2^-8)
    {0x1.70b2900000000p-1, 0x1.503a7a3cb2000p-2, -0x1.812e2d0342989p-47}, // [1.38671875, +2^-8)
    {0x1.6fa9d00000000p-1, 0x1.531ad007ef000p-2, -0x1.dc2fc7a1c4558p-44}, // [1.390625, +2^-8)
    {0x1.6ea2900000000p-1, 0x1.55f9084a44000p-2, -0x1.30a4f089cfbf7p-47}, // [1.39453125, +2^-8)
    {0x1.6d9cc00000000p-1, 0x1.58d549c6e0000p-2, 0x1.9a2f3087e5cc2p-45}, // [1.3984375, +2^-8)
    {0x1.6c98600000000p-1, 0x1.5baf8ecaa2000p-2, -0x1.03dc8f2a2f2e0p-44}, // [1.40234375, +2^-8)
    {0x1.6b95800000000p-1, 0x1.5e87a48c29000p-2, 0x1.ad9d182a6b91ap-44}, // [1.40625, +2^-8)
    {0x1.6a94000000000p-1, 0x1.615ddf4bec000p-2, 0x1.5c7ca92115a08p-46}, // [1.41015625, +2^-8)
    {0x1.6993f00000000p-1, 0x1.64320c5445000p-2, -0x1.e4c3581c959afp-44}, // [1.4140625, +2^-8)
    {0x1.6895500000000p-1, 0x1.670425d984000p-2, -0x1.82c992607e096p-46}, // [1.41796875, +2^-8)
    {0x1.6798100000000p-1, 0x1.69d4539a03000p-2, 0x1.9a945beb2843cp-44}, // [1.421875, +2^-8)
    {0x1.669c300000000p-1, 0x1.6ca2901e35000p-2, -0x1.9a5568e55114ap-44}, // [1.42578125, +2^-8)
    {0x1.65a1b00000000p-1, 0x1.6f6ed5e8b2000p-2, 0x1.c36690c0ab113p-45}, // [1.4296875, +2^-8)
    {0x1.64a8900000000p-1, 0x1.72391f7650000p-2, 0x1.c00c97771274bp-46}, // [1.43359375, +2^-8)
    {0x1.63b0d00000000p-1, 0x1.7501673e2c000p-2, -0x1.504a0b93f5f4fp-44}, // [1.4375, +2^-8)
    {0x1.62ba600000000p-1, 0x1.77c7d5e1bc000p-2, -0x1.b61a19460b58ap-44}, // [1.44140625, +2^-8)
    {0x1.61c5400000000p-1, 0x1.7a8c662cdf000p-2, 0x1.af8fd77af23f8p-44}, // [1.4453125, +2^-8)
    {0x1.60d1800000000p-1, 0x1.7d4ee475ef000p-2, -0x1.5ac1905017d77p-45}, // [1.44921875, +2^-8)
    {0x1.5fdf000000000p-1, 0x1.800fa83dc9000p-2, 0x1.5b3cfeaa9c8a9p-44}, // [1.453125, +2^-8)
    {0x1.5eedd00000000p-1, 0x1.82ce7defe5000p-2, 0x1.4adfb22f91821p-49}, // [1.45703125, +2^-8)
    {0x1.5dfdf00000000p-1, 0x1.858b60425d000p-2, -0x1.910034da87b55p-45}, // [1.4609375, +2^-8)
    {0x1.5d0f500000000p-1, 0x1.884678d601000p-2, -0x1.a8b4df5272adbp-44}, // [1.46484375, +2^-8)
    {0x1.5c22000000000p-1, 0x1.8aff93a661000p-2, 0x1.e1fa3a7da6813p-44}, // [1.46875, +2^-8)
    {0x1.5b35f00000000p-1, 0x1.8db6da89e3000p-2, -0x1.83e1a0ef952edp-44}, // [1.47265625, +2^-8)
    {0x1.5a4b100000000p-1, 0x1.906c77d1c5000p-2, -0x1.fc2be6cada101p-44}, // [1.4765625, +2^-8)
    {0x1.5961800000000p-1, 0x1.932007fa35000p-2, 0x1.78c86a6762aa5p-44}, // [1.48046875, +2^-8)
    {0x1.5879200000000p-1, 0x1.95d1e4ba5d000p-2, -0x1.f6ec3efa867efp-45}, // [1.484375, +2^-8)
    {0x1.5791f00000000p-1, 0x1.988209646a000p-2, 0x1.eaefabd0a8756p-44}, // [1.48828125, +2^-8)
    {0x1.56ac000000000p-1, 0x1.9b304175a3000p-2, 0x1.8fc72f4f24bd5p-44}, // [1.4921875, +2^-8)
    {0x1.55c7400000000p-1, 0x1.9ddcb7c66e000p-2, 0x1.eaaefcc3a2d19p-44}, // [1.49609375, +2^-8)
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
    double shifted = hi * k32OverLn2 + kShifter;
    double kd = shifted - kShifter;
    int k = int(uint32_t(Bits(shifted))); // the low bits of the shifted sum
    double rhi = hi - kd * kLn2By32Hi; // exact
    double rlo = lo - kd * kLn2By32Lo;
    double r, c;
    TwoSum(rhi, rlo, r, c);
    double r2 = r * r;
    double p = r + (r2 * ((1.0 / 2 + r * (1.0 / 6)) + r2 * ((1.0 / 24 + r * (1.0 / 120)) + r2 * (1.0 / 720))) + c);
    const HiLo& t = kExp2Table[k & 31];
    double result = t.hi + (t.lo + (t.hi + t.lo) * p);
    return ScaleBy2(result, k >> 5); // floor(k / 32)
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

// e^x for x in [-110, 90] without checks, for a float result (relative
// error below 2^-48).
double ExpSingleCore(double x)
{
    // The shifted sum holds k in its low bits: reading them is quicker than
    // converting kd, and the rest of the reduction need not wait for it.
    double shifted = x * k32OverLn2 + kShifter;
    double kd = shifted - kShifter;
    int k = int(uint32_t(Bits(shifted)));
    double r = x - kd * kLn2By32;
    double r2 = r * r;
    double p = r + r2 * ((1.0 / 2 + r * (1.0 / 6)) + r2 * (1.0 / 24 + r * (1.0 / 120)));
    double scale = FromBits(uint64_t((k >> 5) + 1023) << 52); // 2^floor(k / 32)
    return kExp2Table[k & 31].hi * (1.0 + p) * scale;
}

double ExpSingle(double x)
{
    if (x != x)
        return x;
    if (x > 89.0)
        return kInfinity;
    if (x < -104.0)
        return 0.0;
    return ExpSingleCore(x);
}

// x = 2^e m with m in [0.75, 1.5), for a positive normal x, and the index
// of m's cell in kLogTable. Without a branch on m: random arguments would
// mispredict it.
int SplitNormal(double x, double& m, int& cell)
{
    uint64_t u = Bits(x);
    uint64_t t = u - 0x3FE8000000000000u; // the bits of 0.75
    int64_t e = int64_t(t) >> 52;
    m = FromBits(u - (uint64_t(e) << 52));
    cell = int((t >> 44) & 0xFF);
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

const double kLn2 = 0x162E42FEFA39EFp-53;

// log x for a positive normal x with at most 32 significant bits (every
// float): m * invc is exact, and so is r = m * invc - 1 (|r| <= 2^-8).
// Relative error below 2^-45, plenty for a float result.
double LogShort(double x)
{
    double m;
    int cell;
    int e = SplitNormal(x, m, cell);
    const LogEntry& t = kLogTable[cell];
    double r = m * t.invc - 1.0;
    // Estrin's scheme: pairs of terms side by side, which shortens the chain of
    // dependent operations that a call waits for.
    double z = r * r;
    double p = r + z * ((-1.0 / 2 + r * (1.0 / 3)) + z * (-1.0 / 4 + r * (1.0 / 5)));
    return (e * kLn2 + (t.hi + t.lo)) + p;
}

// log x as hi + lo for a positive finite x: x = 2^e m, log x = e log 2 -
// log(invc) + log(1 + r). m is cut into a 32-bit head and its tail, so that
// r = m * invc - 1 comes out as an exact head plus a tail with a rounding
// error far below 2^-80. e * kLn2Hi plus the table's hi is exact, and the
// head of r is added to it without loss, so only the small terms round.
// Plain: about 2^-60 relative, for Log. Extended also keeps the rounding
// error of r^2 and the tail of r in full, which gives about 2^-66 relative:
// Pow needs it, since y log x must be good to far more than 53 bits when
// e^(y log x) is large or small.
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
    int cell;
    int e = SplitNormal(x, m, cell) + extra;
    const LogEntry& t = kLogTable[cell];
    double mh = FromBits(Bits(m) & 0xFFFFFFFFFFE00000u);
    double rhi = mh * t.invc - 1.0; // exact
    double rlo = (m - mh) * t.invc;
    double base = e * kLn2Hi + t.hi; // exact
    double small = e * kLn2Lo + t.lo;
    if (!Extended)
    {
        // |base| > 2^-8.5 > |r| unless base is 0: the fast sum is exact.
        double s, ds;
        FastTwoSum(base, rhi, s, ds);
        double r = rhi + rlo;
        double z = r * r;
        // Through r^8: next to x = 1, |r| reaches 2^-8 while the result is r.
        double z4 = z * z;
        double q = z * (((-1.0 / 2 + r * (1.0 / 3)) + z * (-1.0 / 4 + r * (1.0 / 5))) +
                        z4 * ((-1.0 / 6 + r * (1.0 / 7)) + z * (-1.0 / 8)));
        hi = s;
        lo = ((small + rlo) + ds) + q;
        return;
    }
    // The head's ulp is at least the tail's size, or the head is 0 (next to
    // m = 1) or the sum is far below the table term: the fast sum suffices.
    double r, rl;
    FastTwoSum(rhi, rlo, r, rl);
    // log(1 + r) = r - r^2/2 + r^3 q(r); the series is cut where r^9/9 < 2^-76.
    double r2 = r * r, r4 = r2 * r2;
    double q = ((1.0 / 3 + r * (-1.0 / 4)) + r2 * (1.0 / 5 + r * (-1.0 / 6))) + r4 * (1.0 / 7 + r * (-1.0 / 8));
    double square, squareErr;
    TwoProduct(r, r, square, squareErr);
    double s, ds, h, dh;
    FastTwoSum(base, r, s, ds);
    FastTwoSum(s, -0.5 * square, h, dh);
    // (r + rl)^2 / 2 also gives r rl, which matters here.
    double tail = (ds + dh) + (small + (rl * (1.0 - r) - 0.5 * squareErr) + square * r * q);
    FastTwoSum(h, tail, hi, lo);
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
    // Past the ends e^z overflows or underflows a float all the same; clamping
    // instead of testing leaves no branch for random arguments to mispredict.
    double z = y * LogShort(std::fabs(x));
    z = z < -110.0 ? -110.0 : z;
    z = z > 90.0 ? 90.0 : z;
    return sign * ExpSingleCore(z);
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
