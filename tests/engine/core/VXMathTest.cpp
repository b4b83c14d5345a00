/*
 * Checks the VX maths functions against tables of exact result bits, against the long double C
 * library with an error limit in ulp, against fixed answers for special inputs, and bit for bit
 * against the C library for Fmod, Floor, Ceil and Round. The tables name functions as strings;
 * Functions<T>::Call turns a name into the float or double overload, so one row format serves
 * functions of one and of two arguments. Random inputs come from generators with fixed seeds, so a
 * failure can be repeated. FewTurns has its own test. The last test builds a scratch source tree
 * and judges a shell script by its exit status. The tests share constants and helpers but no
 * changing state, so they can run in any order.
 */
#include "engine/core/VXMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>

#include "tests/support/FloatBits.h"
#include "tests/support/TempFolder.h"

namespace
{

using TestSupport::BitsOf;

// Looks up a VX function by name for one number type. Returning an overloaded name such as VX::Sin
// through the pointer type Unary or Binary is what selects the overload: Functions<float> gets the
// float one and Functions<double> the double one, with no cast at the call.
template <class T> struct Functions
{
    using Unary = T (*)(T);
    using Binary = T (*)(T, T);
    // Null means "not a one-argument function", which Call relies on to go on to the two-argument
    // names. A new function must be added here or in BinaryByName before a table row can use it.
    static Unary UnaryByName(const std::string& name)
    {
        if (name == "Sin") return VX::Sin;
        if (name == "Cos") return VX::Cos;
        if (name == "Tan") return VX::Tan;
        if (name == "ASin") return VX::ASin;
        if (name == "ACos") return VX::ACos;
        if (name == "ATan") return VX::ATan;
        if (name == "Exp") return VX::Exp;
        if (name == "Log") return VX::Log;
        if (name == "Floor") return VX::Floor;
        if (name == "Ceil") return VX::Ceil;
        if (name == "Round") return VX::Round;
        return nullptr;
    }
    static Binary BinaryByName(const std::string& name)
    {
        if (name == "Pow") return VX::Pow;
        if (name == "ATan2") return VX::ATan2;
        if (name == "Fmod") return VX::Fmod;
        return nullptr;
    }
    // Tries the one-argument names first and then ignores y, so rows for those functions may hold
    // anything there. A name found in neither list records a test failure and yields 0 instead of
    // calling through a null pointer, so a misspelt row fails while the rest of its table still
    // runs.
    static T Call(const std::string& name, T x, T y)
    {
        if (Unary f = UnaryByName(name))
            return f(x);
        Binary f = BinaryByName(name);
        EXPECT_NE(f, nullptr) << name;
        return f ? f(x, y) : T(0);
    }
};

// Exact results of this implementation: any change that alters one bit of a
// result changes what every machine simulates, and must show up here.
struct GoldenDouble
{
    // Must be spelt exactly as in UnaryByName or BinaryByName; the comparison is case-sensitive.
    const char* name;
    double x, y;
    // The IEEE bit pattern of the expected result, held as an integer so that no decimal
    // conversion can round it. For instance 0x3FF0000000000000 is 1.0.
    uint64_t bits;
};

// Inputs are hexadecimal floats, which name one double exactly. That matters where neighbours
// differ: Sin of 0x1.921fb54442d18p-1 ends in ...3BCC and Sin of the next double up ends in
// ...3BCD, while Cos gives the same two patterns the other way round. A decimal literal with too
// few digits could select the wrong neighbour and make a row fail for no fault of the function.
const GoldenDouble kGoldenDouble[] = {
    {"Sin", 0x1p-1, 0.0, 0x3FDEAEE8744B05F0u},
    {"Sin", -0x1.8p-1, 0.0, 0xBFE5CFFC16BF8F0Eu},
    {"Sin", 0x1.921fb54442d18p-1, 0.0, 0x3FE6A09E667F3BCCu},
    {"Sin", 0x1.921fb54442d19p-1, 0.0, 0x3FE6A09E667F3BCDu},
    {"Sin", 0x1.921fb54442d18p+0, 0.0, 0x3FF0000000000000u},
    {"Sin", 0x1.921fb54442d18p+1, 0.0, 0x3CA1A62633145C07u},
    {"Sin", -0x1.2d97c7f3321d2p+2, 0.0, 0x3FF0000000000000u},
    {"Sin", 0x1.921fb54442d18p+2, 0.0, 0xBCB1A62633145C07u},
    {"Sin", 0x1.4p+3, 0.0, 0xBFE1689EF5F34F52u},
    {"Sin", 0x1.9p+6, 0.0, 0xBFE03425B78C4DB8u},
    {"Sin", 0x1.81cd6c8b43958p+13, 0.0, 0xBFE687D5890974A5u},
    {"Sin", 0x1.fffffcccccccdp+19, 0.0, 0x3FCE07FA13370AFBu},
    {"Sin", 0x1.000008p+20, 0.0, 0x3FE7C2BB1D7C0924u},
    {"Sin", 0x1.0f0cf064dd592p+73, 0.0, 0xBFEB453AB76BF397u},
    {"Sin", -0x1.fffffffffffffp+1023, 0.0, 0xBF7452FC98B34E97u},
    {"Sin", 0x1.b7cdfd9d7bdbbp-34, 0.0, 0x3DDB7CDFD9D7BDBBu},
    {"Cos", 0x1p-1, 0.0, 0x3FEC1528065B7D50u},
    {"Cos", -0x1.8p-1, 0.0, 0x3FE769FEC655211Fu},
    {"Cos", 0x1.921fb54442d18p-1, 0.0, 0x3FE6A09E667F3BCDu},
    {"Cos", 0x1.921fb54442d19p-1, 0.0, 0x3FE6A09E667F3BCCu},
    {"Cos", 0x1.921fb54442d18p+0, 0.0, 0x3C91A62633145C07u},
    {"Cos", 0x1.921fb54442d18p+1, 0.0, 0xBFF0000000000000u},
    {"Cos", -0x1.2d97c7f3321d2p+2, 0.0, 0xBCAA79394C9E8A0Au},
    {"Cos", 0x1.921fb54442d18p+2, 0.0, 0x3FF0000000000000u},
    {"Cos", 0x1.4p+3, 0.0, 0xBFEAD9AC890C6B1Fu},
    {"Cos", 0x1.9p+6, 0.0, 0x3FEB981DBF665FDFu},
    {"Cos", 0x1.81cd6c8b43958p+13, 0.0, 0x3FE6B94C3BBE24B8u},
    {"Cos", 0x1.fffffcccccccdp+19, 0.0, 0x3FEF1B57557C0355u},
    {"Cos", 0x1.000008p+20, 0.0, 0x3FE56F3082D8F8A6u},
    {"Cos", 0x1.0f0cf064dd592p+73, 0.0, 0x3FE0BE2CEF01C8F4u},
    {"Cos", -0x1.fffffffffffffp+1023, 0.0, 0xBFEFFFE62ECFAB75u},
    {"Cos", 0x1.b7cdfd9d7bdbbp-34, 0.0, 0x3FF0000000000000u},
    {"Tan", 0x1p-1, 0.0, 0x3FE17B4F5BF3474Au},
    {"Tan", -0x1.8p-1, 0.0, 0xBFEDCFA36110EEECu},
    {"Tan", 0x1.921fb54442d18p-1, 0.0, 0x3FF0000000000000u},
    {"Tan", 0x1.921fb54442d19p-1, 0.0, 0x3FF0000000000001u},
    {"Tan", 0x1.921fb54442d18p+0, 0.0, 0x434D02967C31CDB5u},
    {"Tan", 0x1.921fb54442d18p+1, 0.0, 0xBCA1A62633145C07u},
    {"Tan", -0x1.2d97c7f3321d2p+2, 0.0, 0xC333570EFD768923u},
    {"Tan", 0x1.921fb54442d18p+2, 0.0, 0xBCB1A62633145C07u},
    {"Tan", 0x1.4p+3, 0.0, 0x3FE4BF5F34BE3782u},
    {"Tan", 0x1.9p+6, 0.0, 0xBFE2CA74D62B5D38u},
    {"Tan", 0x1.81cd6c8b43958p+13, 0.0, 0xBFEFBA5836323A4Eu},
    {"Tan", 0x1.fffffcccccccdp+19, 0.0, 0x3FCEE4BA9A33F247u},
    {"Tan", 0x1.000008p+20, 0.0, 0x3FF1BC8D2742D22Au},
    {"Tan", 0x1.0f0cf064dd592p+73, 0.0, 0xBFFA0F79C1B6B258u},
    {"Tan", -0x1.fffffffffffffp+1023, 0.0, 0x3F74530CFE729484u},
    {"Tan", 0x1.b7cdfd9d7bdbbp-34, 0.0, 0x3DDB7CDFD9D7BDBBu},
    {"ASin", 0x1p-4, 0.0, 0x3FB002ABDE953619u},
    {"ASin", -0x1.3333333333333p-2, 0.0, 0xBFD380159E14F6FEu},
    {"ASin", 0x1p-1, 0.0, 0x3FE0C152382D7366u},
    {"ASin", 0x1.6a09e667f3bcdp-1, 0.0, 0x3FE921FB54442D19u},
    {"ASin", 0x1.ff7ced916872bp-1, 0.0, 0x3FF86AC9AD18F803u},
    {"ASin", -0x1.fffffca501acbp-1, 0.0, 0xBFF920266447A7FAu},
    {"ASin", 0x1.12e0be826d695p-30, 0.0, 0x3E112E0BE826D695u},
    {"ACos", 0x1p-4, 0.0, 0x3FF821D0965AD9B7u},
    {"ACos", -0x1.3333333333333p-2, 0.0, 0x3FFE0200BBC96AD8u},
    {"ACos", 0x1p-1, 0.0, 0x3FF0C152382D7366u},
    {"ACos", 0x1.6a09e667f3bcdp-1, 0.0, 0x3FE921FB54442D18u},
    {"ACos", 0x1.ff7ced916872bp-1, 0.0, 0x3FA6E634E566A29Eu},
    {"ACos", -0x1.fffffca501acbp-1, 0.0, 0x40092110DC45EA89u},
    {"ACos", 0x1.12e0be826d695p-30, 0.0, 0x3FF921FB53FF74E9u},
    {"ATan", 0x1p-4, 0.0, 0x3FAFF55BB72CFDEAu},
    {"ATan", 0x1.8p-3, 0.0, 0x3FC7B97B4BCE5B02u},
    {"ATan", -0x1p+0, 0.0, 0xBFE921FB54442D18u},
    {"ATan", 0x1.4p+1, 0.0, 0x3FF30B6D796A4DA8u},
    {"ATan", -0x1.1p+4, 0.0, 0xBFF831516233F561u},
    {"ATan", 0x1.2a05f2p+33, 0.0, 0x3FF921FB543D4DE0u},
    {"ATan", 0x1.12e0be826d695p-30, 0.0, 0x3E112E0BE826D695u},
    {"ATan", 0x1p-6, 0.0, 0x3F8FFF555BBB729Bu},
    {"ATan", -0x1.fffffffffffffp-7, 0.0, 0xBF8FFF555BBB729Au},
    {"ATan", 0x1.07ffffffffffp+0, 0.0, 0x3FE9A000A935BD7Fu},
    {"ATan", -0x1p+6, 0.0, 0xBFF8E1FCA98CB633u},
    {"ATan", 0x1.fffffffffffffp+5, 0.0, 0x3FF8E1FCA98CB633u},
    {"ASin", -0x1.8p-1, 0.0, 0xBFEB235315C680DCu},
    {"ASin", 0x1.0000000000001p-1, 0.0, 0x3FE0C152382D7367u},
    {"ACos", -0x1.8p-1, 0.0, 0x400359D26F93B6C3u},
    {"ACos", 0x1.0000000000001p-1, 0.0, 0x3FF0C152382D7365u},
    {"ACos", -0x1p-1, 0.0, 0x4000C152382D7366u},
    {"Exp", -0x1.748p+9, 0.0, 0x0000000000000001u},
    {"Exp", -0x1.624p+9, 0.0, 0x000E6CF6D08897ACu},
    {"Exp", -0x1p+0, 0.0, 0x3FD78B56362CEF38u},
    {"Exp", 0x1.79ca10c924223p-67, 0.0, 0x3FF0000000000000u},
    {"Exp", 0x1.62e42fefa39efp-2, 0.0, 0x3FF6A09E667F3BCCu},
    {"Exp", 0x1p+0, 0.0, 0x4005BF0A8B145769u},
    {"Exp", 0x1.4p+3, 0.0, 0x40D5829DCF950560u},
    {"Exp", 0x1.62p+6, 0.0, 0x47E99B987155FE28u},
    {"Exp", 0x1.62d999999999ap+9, 0.0, 0x7FED75AE7A50EE14u},
    {"Log", 0x0.0000000000001p-1022, 0.0, 0xC0874385446D71C3u},
    {"Log", 0x1.56e1fc2f8f359p-997, 0.0, 0xC085963447F87FB5u},
    {"Log", 0x1p-1, 0.0, 0xBFE62E42FEFA39EFu},
    {"Log", 0x1.8p-1, 0.0, 0xBFD269621134DB92u},
    {"Log", 0x1.ffffffff2419p-1, 0.0, 0xBDDB7CE00005E728u},
    {"Log", 0x1.000000006df38p+0, 0.0, 0x3DDB7CDFFFFA18D8u},
    {"Log", 0x1p+1, 0.0, 0x3FE62E42FEFA39EFu},
    {"Log", 0x1.4p+3, 0.0, 0x40026BB1BBB55516u},
    {"Log", 0x1.7e43c8800759cp+996, 0.0, 0x4085963447F87FB5u},
    {"Pow", 0x1p+1, 0x1p-1, 0x3FF6A09E667F3BCDu},
    {"Pow", 0x1.4p+3, -0x1.8p+1, 0x3F50624DD2F1A9FCu},
    {"Pow", 0x1.9bb37b327bb2p-3, 0x1.b9e9a5e30b5bdp+8, 0x0009042A3D735574u},
    {"Pow", 0x1.000001ad7f29bp+0, 0x1.312dp+23, 0x4005BF0A790CE6F2u},
    {"Pow", -0x1p+1, 0x1.8p+1, 0xC020000000000000u},
    {"Pow", 0x1.edd2f1a9fbe77p+6, 0x1.f8f5c28f5c28fp+2, 0x435C37E53D5E93D2u},
    {"Pow", 0x1p-1, 0x1.0c8p+10, 0x0000000000000001u},
    {"ATan2", 0x1p+0, -0x1p+0, 0x4002D97C7F3321D2u},
    {"ATan2", -0x1.8p+1, 0x1.0624dd2f1a9fcp-10, 0xBFF9209DCDC8C77Au},
    {"ATan2", 0x1.56e1fc2f8f359p-997, -0x1p+0, 0x400921FB54442D18u},
    {"ATan2", 0x1.4p+2, 0x1.8p+3, 0x3FD94441F8F7260Bu},
    {"ATan2", -0x1.dp+2, -0x1.dp+2, 0xC002D97C7F3321D2u},
};

// Same layout as GoldenDouble with a 32-bit pattern. The arguments are floats, so Call reaches the
// float overload without any rounding on the way.
struct GoldenFloat
{
    const char* name;
    float x, y;
    uint32_t bits;
};

// These rows cannot be derived by rounding the double table, because the inputs themselves differ.
// The float 0x1.921fb6p+1 lies just above pi, so its sine is negative (0xB3BBBD2E), while the
// double 0x1.921fb54442d18p+1 lies just below pi and its sine is positive.
const GoldenFloat kGoldenFloat[] = {
    {"Sin", 0x1p-1f, 0.0f, 0x3EF57744u},
    {"Sin", -0x1.8p-1f, 0.0f, 0xBF2E7FE1u},
    {"Sin", 0x1.921fb6p-1f, 0.0f, 0x3F3504F3u},
    {"Sin", 0x1.921fb6p-1f, 0.0f, 0x3F3504F3u},
    {"Sin", 0x1.921fb6p+0f, 0.0f, 0x3F800000u},
    {"Sin", 0x1.921fb6p+1f, 0.0f, 0xB3BBBD2Eu},
    {"Sin", -0x1.2d97c8p+2f, 0.0f, 0x3F800000u},
    {"Sin", 0x1.921fb6p+2f, 0.0f, 0x343BBD2Eu},
    {"Sin", 0x1.4p+3f, 0.0f, 0xBF0B44F8u},
    {"Sin", 0x1.9p+6f, 0.0f, 0xBF01A12Eu},
    {"Sin", 0x1.81cd6cp+13f, 0.0f, 0xBF344B08u},
    {"Sin", 0x1.fffffcp+19f, 0.0f, 0x3E574A96u},
    {"Sin", 0x1.000008p+20f, 0.0f, 0x3F3E15D9u},
    {"Sin", 0x1.0f0cfp+73f, 0.0f, 0xBF3BECC4u},
    {"Sin", 0x1.b7cdfep-34f, 0.0f, 0x2EDBE6FFu},
    {"Cos", 0x1p-1f, 0.0f, 0x3F60A940u},
    {"Cos", -0x1.8p-1f, 0.0f, 0x3F3B4FF6u},
    {"Cos", 0x1.921fb6p-1f, 0.0f, 0x3F3504F3u},
    {"Cos", 0x1.921fb6p-1f, 0.0f, 0x3F3504F3u},
    {"Cos", 0x1.921fb6p+0f, 0.0f, 0xB33BBD2Eu},
    {"Cos", 0x1.921fb6p+1f, 0.0f, 0xBF800000u},
    {"Cos", -0x1.2d97c8p+2f, 0.0f, 0x324CDE2Eu},
    {"Cos", 0x1.921fb6p+2f, 0.0f, 0x3F800000u},
    {"Cos", 0x1.4p+3f, 0.0f, 0xBF56CD64u},
    {"Cos", 0x1.9p+6f, 0.0f, 0x3F5CC0EEu},
    {"Cos", 0x1.81cd6cp+13f, 0.0f, 0x3F35BE20u},
    {"Cos", 0x1.fffffcp+19f, 0.0f, 0x3F7A472Eu},
    {"Cos", 0x1.000008p+20f, 0.0f, 0x3F2B7984u},
    {"Cos", 0x1.0f0cfp+73f, 0.0f, 0x3F2DD6F7u},
    {"Cos", 0x1.b7cdfep-34f, 0.0f, 0x3F800000u},
    {"Tan", 0x1p-1f, 0.0f, 0x3F0BDA7Bu},
    {"Tan", -0x1.8p-1f, 0.0f, 0xBF6E7D1Bu},
    {"Tan", 0x1.921fb6p-1f, 0.0f, 0x3F800000u},
    {"Tan", 0x1.921fb6p-1f, 0.0f, 0x3F800000u},
    {"Tan", 0x1.921fb6p+0f, 0.0f, 0xCBAE8A4Au},
    {"Tan", 0x1.921fb6p+1f, 0.0f, 0x33BBBD2Eu},
    {"Tan", -0x1.2d97c8p+2f, 0.0f, 0x4C9FF26Du},
    {"Tan", 0x1.921fb6p+2f, 0.0f, 0x343BBD2Eu},
    {"Tan", 0x1.4p+3f, 0.0f, 0x3F25FAFAu},
    {"Tan", 0x1.9p+6f, 0.0f, 0xBF1653A7u},
    {"Tan", 0x1.81cd6cp+13f, 0.0f, 0xBF7DF549u},
    {"Tan", 0x1.fffffcp+19f, 0.0f, 0x3E5C36A3u},
    {"Tan", 0x1.000008p+20f, 0.0f, 0x3F8DE469u},
    {"Tan", 0x1.0f0cfp+73f, 0.0f, 0xBF8A5EFEu},
    {"Tan", 0x1.b7cdfep-34f, 0.0f, 0x2EDBE6FFu},
    {"ASin", 0x1p-4f, 0.0f, 0x3D80155Fu},
    {"ASin", -0x1.333334p-2f, 0.0f, 0xBE9C00ADu},
    {"ASin", 0x1p-1f, 0.0f, 0x3F060A92u},
    {"ASin", 0x1.6a09e6p-1f, 0.0f, 0x3F490FDAu},
    {"ASin", 0x1.ff7ceep-1f, 0.0f, 0x3FC35650u},
    {"ASin", -0x1.fffffcp-1f, 0.0f, 0xBFC8FFDBu},
    {"ASin", 0x1.12e0bep-30f, 0.0f, 0x3089705Fu},
    {"ACos", 0x1p-4f, 0.0f, 0x3FC10E85u},
    {"ACos", -0x1.333334p-2f, 0.0f, 0x3FF01006u},
    {"ACos", 0x1p-1f, 0.0f, 0x3F860A92u},
    {"ACos", 0x1.6a09e6p-1f, 0.0f, 0x3F490FDBu},
    {"ACos", 0x1.ff7ceep-1f, 0.0f, 0x3D37315Au},
    {"ACos", -0x1.fffffcp-1f, 0.0f, 0x404907DBu},
    {"ACos", 0x1.12e0bep-30f, 0.0f, 0x3FC90FDBu},
    {"ATan", 0x1p-4f, 0.0f, 0x3D7FAADEu},
    {"ATan", 0x1.8p-3f, 0.0f, 0x3E3DCBDAu},
    {"ATan", -0x1p+0f, 0.0f, 0xBF490FDBu},
    {"ATan", 0x1.4p+1f, 0.0f, 0x3F985B6Cu},
    {"ATan", -0x1.1p+4f, 0.0f, 0xBFC18A8Bu},
    {"ATan", 0x1.2a05f2p+33f, 0.0f, 0x3FC90FDBu},
    {"ATan", 0x1.12e0bep-30f, 0.0f, 0x3089705Fu},
    {"Exp", -0x1.9ep+6f, 0.0f, 0x00000001u},
    {"Exp", -0x1.5ep+6f, 0.0f, 0x006CB2BCu},
    {"Exp", -0x1p+0f, 0.0f, 0x3EBC5AB2u},
    {"Exp", 0x1.79ca1p-67f, 0.0f, 0x3F800000u},
    {"Exp", 0x1p-1f, 0.0f, 0x3FD3094Cu},
    {"Exp", 0x1.4p+3f, 0.0f, 0x46AC14EEu},
    {"Exp", 0x1.62p+6f, 0.0f, 0x7F4CDCC4u},
    {"Log", 0x1p-149f, 0.0f, 0xC2CE8ED0u},
    {"Log", 0x1.4484cp-100f, 0.0f, 0xC28A27B5u},
    {"Log", 0x1.8p-1f, 0.0f, 0xBE934B11u},
    {"Log", 0x1.fff2e4p-1f, 0.0f, 0xB8D1C2AFu},
    {"Log", 0x1.00068ep+0f, 0.0f, 0x38D1BD51u},
    {"Log", 0x1.4p+3f, 0.0f, 0x40135D8Eu},
    {"Log", 0x1.c363ccp+127f, 0.0f, 0x42B13196u},
    {"Pow", 0x1p+1f, 0x1p-1f, 0x3FB504F3u},
    {"Pow", 0x1.4p+3f, -0x1.8p+1f, 0x3A83126Fu},
    {"Pow", 0x1.a816b6p-1f, -0x1.b861fp+8f, 0x7B4DF3E8u},
    {"Pow", -0x1p+1f, 0x1.8p+1f, 0xC1000000u},
    {"Pow", 0x1.edd2f2p+6f, 0x1.f8f5c2p+2f, 0x5AE1BF22u},
    {"Pow", 0x1.8p+1f, 0x1.4p+3f, 0x4766A900u},
    {"Pow", 0x1.f5c29p-1f, -0x1.388p+11f, 0x63E94283u},
    {"Pow", 0x1.6p+3f, -0x1.2p+5f, 0x0130202Fu},
    {"ATan2", 0x1p+0f, -0x1p+0f, 0x4016CBE4u},
    {"ATan2", -0x1.8p+1f, 0x1.0624dep-10f, 0xBFC904EEu},
    {"ATan2", 0x0p+0f, -0x1p+0f, 0x40490FDBu},
    {"ATan2", 0x1.4p+2f, 0x1.8p+3f, 0x3ECA2210u},
    {"ATan2", -0x1.dp+2f, -0x1.dp+2f, 0xC016CBE4u},
};

} // namespace

// Compares integers made from the results, not the results themselves: as doubles, -0.0 would
// equal 0.0 and a NaN would not equal itself. EXPECT rather than ASSERT lets one run list every
// row that has changed.
TEST(VXMath, DoubleResultsKeepTheirExactBits)
{
    for (const GoldenDouble& g : kGoldenDouble)
    {
        double r = Functions<double>::Call(g.name, g.x, g.y);
        // hexfloat prints arguments and result without rounding, in the notation the table uses,
        // so two results one bit apart stay distinguishable in the message.
        EXPECT_EQ(BitsOf(r), g.bits) << g.name << "(" << std::hexfloat << g.x << ", " << g.y << ") = " << r;
    }
}

TEST(VXMath, FloatResultsKeepTheirExactBits)
{
    for (const GoldenFloat& g : kGoldenFloat)
    {
        float r = Functions<float>::Call(g.name, g.x, g.y);
        EXPECT_EQ(BitsOf(r), g.bits) << g.name << "(" << std::hexfloat << g.x << ", " << g.y << ") = " << r;
    }
}

namespace
{

// Gives the gap between neighbouring values of T around the reference, after rounding the
// reference to T. For float and 10.0, frexp yields 0.625 * 2^4, so the exponent is 4 and the ulp
// is 2^(4-24) = 2^-20. The reference must be finite once rounded, as frexp gives no defined
// exponent for infinity or NaN; UlpError sorts those out first.
template <class T> long double UlpOf(long double reference)
{
    T r = T(reference);
    // For zero, frexp reports exponent 0, which would give an ulp of 2^-53 for double and hide any
    // error in a tiny result. The smallest subnormal is the true spacing there.
    if (r == T(0))
        return std::numeric_limits<T>::denorm_min();
    int exponent;
    std::frexp(static_cast<long double>(r), &exponent);
    long double ulp = std::ldexp(1.0L, exponent - std::numeric_limits<T>::digits);
    // Subnormals are evenly spaced, so the gap stops shrinking. For the float 2^-140 the formula
    // gives 2^(-139-24) = 2^-163, and the maximum lifts it to the real step of 2^-149.
    return std::max<long double>(ulp, std::numeric_limits<T>::denorm_min());
}

// Error in ulp of T of `ours` against the long double reference; 0 when both
// agree on a NaN or an infinity.
template <class T> long double UlpError(T ours, long double reference)
{
    // Overflow is judged after rounding to T: a reference of 1e39 is finite as a long double but
    // infinite as a float, and then the float result has to be that same infinity, sign included.
    // Disagreement returns 1e30, far above every bound in kAccuracy, so it shows up as the worst
    // error of its case.
    if (std::isnan(reference) || std::isinf(T(reference)))
        return (std::isnan(reference) ? std::isnan(ours) : ours == T(reference)) ? 0.0L : 1e30L;
    // Widening to long double is exact, so the difference keeps fractions of an ulp. A correctly
    // rounded result measures at most 0.5 here.
    return std::fabs(static_cast<long double>(ours) - reference) / UlpOf<T>(reference);
}

// One range of arguments for one function, checked by CheckAccuracy for both number types. Equal
// yLow and yHigh mark a function of one argument.
struct AccuracyCase
{
    const char* name;
    double xLow, xHigh, yLow, yHigh;
    bool exponential; // x is 2^u with u uniform in [xLow, xHigh], random sign
    // Largest accepted error in ulp. Since 0.5 is the most that perfect rounding can miss by,
    // 0.501 allows a result to be the wrong neighbour only when the true value lies almost halfway
    // between two floats.
    double boundDouble, boundFloat;
};

// The documented bounds, over the ranges the game uses and beyond.
const AccuracyCase kAccuracy[] = {
    {"Sin", -10, 10, 0, 0, false, 0.8, 0.501},
    {"Sin", -1000, 1000, 0, 0, true, 0.8, 0.501},
    {"Cos", -10, 10, 0, 0, false, 0.8, 0.501},
    {"Cos", -1000, 1000, 0, 0, true, 0.8, 0.501},
    {"Tan", -10, 10, 0, 0, false, 1.1, 0.501},
    {"Tan", -1000, 1000, 0, 0, true, 1.1, 0.501},
    {"ASin", -1, 1, 0, 0, false, 0.8, 0.501},
    {"ASin", -60, -1, 0, 0, true, 0.8, 0.501},
    {"ACos", -1, 1, 0, 0, false, 0.8, 0.501},
    {"ACos", -60, -1, 0, 0, true, 0.8, 0.501},
    {"ATan", -10, 10, 0, 0, false, 0.6, 0.501},
    {"ATan", 0.0155, 0.0157, 0, 0, false, 0.6, 0.501}, // either side of each change of method
    {"ATan", 63.9, 64.1, 0, 0, false, 0.6, 0.501},
    {"ASin", 0.499, 0.501, 0, 0, false, 0.8, 0.501},
    {"ASin", -1, -0.9999, 0, 0, false, 0.8, 0.501},
    {"ACos", 0.499, 0.501, 0, 0, false, 0.8, 0.501},
    {"ACos", -0.501, -0.499, 0, 0, false, 0.8, 0.501},
    {"ACos", 0.9999, 1, 0, 0, false, 0.8, 0.501},
    {"ACos", -1, -0.9999, 0, 0, false, 0.8, 0.501},
    {"ATan", -100, 100, 0, 0, true, 0.6, 0.501},
    {"Exp", -708, 709, 0, 0, false, 0.55, 0.501},
    {"Exp", -2, 2, 0, 0, false, 0.55, 0.501},
    {"Exp", -745, -709, 0, 0, false, 1.0, 0.501},
    {"Log", 0, 10, 0, 0, false, 0.51, 0.501},
    {"Log", 0.9, 1.1, 0, 0, false, 0.51, 0.501},
    {"Log", 0.998, 1.004, 0, 0, false, 0.51, 0.501}, // the widest reductions, where the result is small
    {"Log", -1074, 1023, 0, 0, true, 0.51, 0.501},
    {"ATan2", -10, 10, -10, 10, false, 0.51, 0.501},
    {"ATan2", -1e-3, 1e-3, -10, 10, false, 0.51, 0.501},
    {"Pow", 0, 10, -30, 30, false, 0.55, 0.501},
    {"Pow", 0.99, 1.01, -60000, 60000, false, 0.55, 0.501},
    {"Pow", 0, 1e6, -50, 50, false, 0.55, 0.501},
    {"Pow", 0.5, 2, -700, 700, false, 0.55, 0.501},
};

// The arguments are the values the tested function received, widened without loss, so rounding of
// the input is not counted as error. Any name not listed falls through to powl, which is right for
// Pow, the one other name in kAccuracy; a row for another function needs its own line here.
long double Reference(const std::string& name, long double x, long double y)
{
    if (name == "Sin") return sinl(x);
    if (name == "Cos") return cosl(x);
    if (name == "Tan") return tanl(x);
    if (name == "ASin") return asinl(x);
    if (name == "ACos") return acosl(x);
    if (name == "ATan") return atanl(x);
    if (name == "Exp") return expl(x);
    if (name == "Log") return logl(x);
    if (name == "ATan2") return atan2l(x, y);
    return powl(x, y);
}

// Draws 20000 arguments from the range, keeps the largest error and asserts once at the end, so a
// bad range gives one message with its worst argument instead of thousands. The generator is
// created anew with the same seed for each call, so a case does not depend on which cases ran
// before it.
template <class T> void CheckAccuracy(const AccuracyCase& c, double bound)
{
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> xs(c.xLow, c.xHigh), ys(c.yLow, c.yHigh);
    bool binary = c.yLow != c.yHigh;
    long double worst = 0;
    T worstX = 0, worstY = 0;
    for (int i = 0; i < 20000; ++i)
    {
        double u = xs(random);
        // Uniform exponents spread the draws evenly over magnitudes, where a plain uniform range
        // would hardly touch small values. With [-1074, 1023] the draws run from the smallest
        // subnormal double up to 2^1023. The low bit of a further random number chooses the sign.
        if (c.exponential)
            u = std::ldexp((random() & 1) ? 1.0 : -1.0, 0) * std::exp2(u);
        // Rounding to T comes before both calls, so the function and the reference see the same
        // argument.
        T x = T(u), y = T(binary ? ys(random) : 0.0);
        // A range can fit double and not float: 2^200 becomes infinity as a float. Such draws are
        // dropped, as there is no error in ulp to measure; infinite arguments are covered by
        // kSpecial.
        if (std::isinf(x))
            continue;
        // The random sign would make half of the exponential Log draws negative, where the answer
        // is just NaN. The Pow ranges start at zero or above, so their values pass through
        // unchanged.
        if (std::string(c.name) == "Log" || std::string(c.name) == "Pow")
            x = std::fabs(x);
        T ours = Functions<T>::Call(c.name, x, y);
        long double error = UlpError<T>(ours, Reference(c.name, x, y));
        // The argument is kept along with the error, since the failure message needs both values
        // to reproduce the case.
        if (error > worst)
        {
            worst = error;
            worstX = x;
            worstY = y;
        }
    }
    EXPECT_LE(worst, bound) << c.name << (sizeof(T) == 4 ? " float" : " double") << " at " << std::hexfloat
                            << worstX << ", " << worstY;
}

} // namespace

// Each row runs twice, because an argument range that is harmless for double can overflow,
// underflow or round differently for float, and the two overloads have separate bounds.
TEST(VXMath, StaysWithinTheDocumentedErrorOfTheCLibrary)
{
    for (const AccuracyCase& c : kAccuracy)
    {
        CheckAccuracy<double>(c, c.boundDouble);
        CheckAccuracy<float>(c, c.boundFloat);
    }
}

namespace
{

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// The doubles nearest to pi, pi/2 and pi/4. Halving changes just the exponent, so the three share
// their digits and are exact halves of one another, which the bit comparison of the expected
// angles depends on.
const double kPi = 0x1.921fb54442d18p+1, kPio2 = 0x1.921fb54442d18p+0, kPio4 = 0x1.921fb54442d18p-1;

// One input with a prescribed answer. Unlike the golden tables, these answers come from rules and
// not from this implementation, so a change of algorithm is no reason to edit them.
struct SpecialCase
{
    const char* name;
    double x, y, expected; // expected compared bit for bit; any NaN matches NaN
};

// Signs of zero matter, as do even and odd powers: Pow(-2, 1025) is -infinity but Pow(-2, 1e300)
// is +infinity, because 1e300 is an even integer. Two Round rows catch the shortcut floor(x +
// 0.5): for 0.49999999999999994 the sum rounds up to 1, and for 4503599627370497, already whole,
// the sum rounds to the next even integer.
const SpecialCase kSpecial[] = {
    {"Sin", 0.0, 0, 0.0}, {"Sin", -0.0, 0, -0.0}, {"Sin", kInf, 0, kNaN}, {"Sin", -kInf, 0, kNaN},
    {"Sin", kNaN, 0, kNaN}, {"Sin", 1e-300, 0, 1e-300}, {"Cos", 0.0, 0, 1.0}, {"Cos", -0.0, 0, 1.0},
    {"Cos", kInf, 0, kNaN}, {"Tan", -0.0, 0, -0.0}, {"Tan", kInf, 0, kNaN},
    {"ASin", -0.0, 0, -0.0}, {"ASin", 1.0, 0, kPio2}, {"ASin", -1.0, 0, -kPio2}, {"ASin", 1.0000000000000002, 0, kNaN},
    {"ASin", kNaN, 0, kNaN}, {"ACos", 1.0, 0, 0.0}, {"ACos", -1.0, 0, kPi}, {"ACos", 0.0, 0, kPio2},
    {"ACos", -1.5, 0, kNaN}, {"ATan", -0.0, 0, -0.0}, {"ATan", kInf, 0, kPio2}, {"ATan", -kInf, 0, -kPio2},
    {"ATan2", 0.0, 1.0, 0.0}, {"ATan2", -0.0, 1.0, -0.0}, {"ATan2", 0.0, 0.0, 0.0}, {"ATan2", -0.0, -0.0, -kPi},
    {"ATan2", 0.0, -1.0, kPi}, {"ATan2", -0.0, -1.0, -kPi}, {"ATan2", 2.0, 0.0, kPio2}, {"ATan2", -2.0, -0.0, -kPio2},
    {"ATan2", 3.0, kInf, 0.0}, {"ATan2", -3.0, -kInf, -kPi}, {"ATan2", kInf, 5.0, kPio2}, {"ATan2", kInf, kInf, kPio4},
    {"ATan2", -kInf, -kInf, -3 * kPio4}, {"ATan2", kNaN, 1.0, kNaN}, {"ATan2", 1.0, kNaN, kNaN},
    {"Exp", 0.0, 0, 1.0}, {"Exp", -0.0, 0, 1.0}, {"Exp", -kInf, 0, 0.0}, {"Exp", kInf, 0, kInf},
    {"Exp", 710.0, 0, kInf}, {"Exp", -746.0, 0, 0.0}, {"Exp", kNaN, 0, kNaN}, {"Exp", -745.0, 0, 0x1p-1074},
    {"Log", 1.0, 0, 0.0}, {"Log", 0.0, 0, -kInf}, {"Log", -0.0, 0, -kInf}, {"Log", kInf, 0, kInf},
    {"Log", -1.0, 0, kNaN}, {"Log", -kInf, 0, kNaN}, {"Log", kNaN, 0, kNaN},
    {"Pow", kNaN, 0.0, 1.0}, {"Pow", kNaN, -0.0, 1.0}, {"Pow", 1.0, kNaN, 1.0}, {"Pow", -1.0, kInf, 1.0},
    {"Pow", -1.0, -kInf, 1.0}, {"Pow", -2.0, 0.5, kNaN}, {"Pow", -0.0, -3.0, -kInf}, {"Pow", 0.0, -3.0, kInf},
    {"Pow", -0.0, -2.0, kInf}, {"Pow", -0.0, -0.5, kInf}, {"Pow", -0.0, 3.0, -0.0}, {"Pow", -0.0, 2.0, 0.0},
    {"Pow", 0.5, -kInf, kInf}, {"Pow", 2.0, -kInf, 0.0}, {"Pow", 0.5, kInf, 0.0}, {"Pow", 2.0, kInf, kInf},
    {"Pow", -kInf, -3.0, -0.0}, {"Pow", -kInf, -2.0, 0.0}, {"Pow", -kInf, 3.0, -kInf}, {"Pow", -kInf, 2.0, kInf},
    {"Pow", kInf, -1.0, 0.0}, {"Pow", kInf, 0.5, kInf}, {"Pow", -2.0, 3.0, -8.0}, {"Pow", -2.0, 1e300, kInf},
    {"Pow", 2.0, 1024.0, kInf}, {"Pow", -2.0, 1025.0, -kInf}, {"Pow", 2.0, -1075.0, 0.0}, {"Pow", 2.0, -1074.0, 0x1p-1074},
    {"Pow", 0.5, 1e30, 0.0}, {"Pow", kNaN, 1.0, kNaN}, {"Pow", 2.0, kNaN, kNaN},
    {"Fmod", 0.0, 3.0, 0.0}, {"Fmod", -0.0, 3.0, -0.0}, {"Fmod", 5.5, kInf, 5.5}, {"Fmod", 1.0, 0.0, kNaN},
    {"Fmod", kInf, 1.0, kNaN}, {"Fmod", kNaN, 1.0, kNaN}, {"Fmod", -7.0, 2.0, -1.0},
    {"Floor", -0.0, 0, -0.0}, {"Floor", -0.5, 0, -1.0}, {"Floor", kInf, 0, kInf}, {"Floor", kNaN, 0, kNaN},
    {"Ceil", -0.5, 0, -0.0}, {"Ceil", 0.25, 0, 1.0}, {"Round", -0.4, 0, -0.0}, {"Round", 2.5, 0, 3.0},
    {"Round", -2.5, 0, -3.0}, {"Round", 0.49999999999999994, 0, 0.0}, {"Round", 4503599627370497.0, 0, 4503599627370497.0},
};

} // namespace

// Runs each row as double, then again as float when the row still means the same after narrowing.
TEST(VXMath, SpecialCasesFollowTheC99Rules)
{
    for (const SpecialCase& c : kSpecial)
    {
        double r = Functions<double>::Call(c.name, c.x, c.y);
        // NaN has many bit patterns and compares unequal to itself, so it needs a test of its own
        // before the bit comparison.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(r)) << c.name << "(" << c.x << ", " << c.y << ") = " << r;
        else
            EXPECT_EQ(BitsOf(r), BitsOf(c.expected)) << c.name << "(" << c.x << ", " << c.y << ") = " << r;
        // The float overloads follow the same rules wherever the case is a float.
        float fx = float(c.x), fy = float(c.y), fe = float(c.expected);
        // An argument that changes when narrowed would ask a different question:
        // 1.0000000000000002 becomes 1 as a float, where ASin is pi/2 and not NaN. NaN is exempted
        // explicitly because it would fail the comparison with itself.
        if (double(fx) != c.x && !std::isnan(c.x))
            continue;
        if (double(fy) != c.y && !std::isnan(c.y))
            continue;
        // An answer that float cannot hold drops the row too, as with Exp(-745) = 2^-1074, which
        // is 0 as a float. The multiples of pi are let through although narrowing changes them,
        // since the float answer is that angle rounded to float.
        if (double(fe) != c.expected && !std::isnan(c.expected) && c.expected != kPi && c.expected != kPio2 &&
            c.expected != -kPi && c.expected != -kPio2 && c.expected != kPio4 && c.expected != -3 * kPio4)
            continue;
        float rf = Functions<float>::Call(c.name, fx, fy);
        if (std::isnan(fe))
            EXPECT_TRUE(std::isnan(rf)) << "float " << c.name << "(" << fx << ", " << fy << ") = " << rf;
        else
            EXPECT_EQ(BitsOf(rf), BitsOf(fe)) << "float " << c.name << "(" << fx << ", " << fy << ") = " << rf;
    }
}

// What the callers' turn-by-turn loops are given: unchanged bits near the
// range, an exact remainder far out, and 0 for what no loop could reduce.
TEST(VXMath, FewTurnsLeavesNearAnglesAloneAndBoundsTheRest)
{
    // Must have the same bits as the divisor inside FewTurns, because the far results below are
    // compared exactly with Fmod by this value.
    const float kTurn = 6.28318530718f;
    // Four whole turns still count as near, in both directions. Multiplying by 4 changes just the
    // exponent, so 4 * kTurn is exactly the limit and not a rounded neighbour. Comparing bits also
    // requires -0.0 to keep its sign.
    for (float near : {0.0f, -0.0f, 1.0f, -3.1f, 4.0f * kTurn, -4.0f * kTurn, 25.0f})
        EXPECT_EQ(BitsOf(VX::FewTurns(near)), BitsOf(near)) << near;
    // The factor 1.0001 puts one angle just past the limit: about 25.135 against 25.133, which
    // leaves a remainder near 0.0025. Together with the loop above it pins down where reduction
    // starts. The remainder keeps the sign of the angle, hence fabs in the size check.
    for (float far : {1.0e30f, -1.0e30f, 3.0e9f, 4.0f * kTurn * 1.0001f, 3.4e38f})
    {
        const float r = VX::FewTurns(far);
        EXPECT_EQ(BitsOf(r), BitsOf(VX::Fmod(far, kTurn))) << far;
        EXPECT_LT(std::fabs(r), kTurn) << far;
    }
    // Fmod of an infinity or NaN is NaN, so these inputs need separate handling before the
    // remainder. The comparison is by value and accepts either zero.
    for (float bad : {INFINITY, -INFINITY, NAN})
        EXPECT_EQ(VX::FewTurns(bad), 0.0f);
}

// The exact functions must give the very bits of any correct C library.
TEST(VXMath, ExactFunctionsMatchTheCLibraryBitForBit)
{
    // Rotates through kinds of input by i % 4: raw bit patterns for 0 and 3, a y close to x in
    // magnitude for 1, and an x with few fraction bits for 2.
    std::mt19937_64 random(99);
    for (int i = 0; i < 200000; ++i)
    {
        // Any bit pattern: every exponent, subnormals, infinities and NaNs.
        uint64_t ux = random(), uy = random();
        // Two raw patterns usually differ hugely in exponent, which makes Fmod either return x or
        // reduce over a very long span. Here y keeps its sign and fraction but takes the exponent
        // of x with its low six bits flipped at random, so the exponents differ by at most 63. An
        // exponent field of 1023 with 5 gives 1018.
        if (i % 4 == 1)
            uy = (uy & 0x800FFFFFFFFFFFFFu) | ((ux & 0x7FF0000000000000u) ^ (uint64_t(random() % 64) << 52));
        double x, y;
        // memcpy reinterprets the bits without breaking the aliasing rules; a cast would convert
        // the number instead.
        std::memcpy(&x, &ux, 8);
        std::memcpy(&y, &uy, 8);
        // Whole numbers from -1000000 to 1000000 divided by a power of two up to 2^19. These hit
        // exact integers and halves, such as 5 / 2 = 2.5, which random bit patterns rarely do and
        // where Round and Floor are easiest to get wrong. The cast to a signed type comes before
        // the subtraction so that it can go negative.
        if (i % 4 == 2)
            x = std::ldexp(double(int64_t(random() % 2000001) - 1000000), -int(random() % 20));
        // Narrowing turns many of the raw doubles into float infinities or zeros, while the values
        // from the i % 4 == 2 branch stay finite.
        float fx = float(x), fy = float(y);
        // Two NaNs count as equal whatever their payload; all other values must match in every
        // bit, so a lost minus sign on zero is a mismatch.
        auto same = [](double a, double b) { return (std::isnan(a) && std::isnan(b)) || BitsOf(a) == BitsOf(b); };
        auto sameF = [](float a, float b) { return (std::isnan(a) && std::isnan(b)) || BitsOf(a) == BitsOf(b); };
        // ASSERT ends the test at the first mismatch, since a broken function could otherwise
        // print a message for each of the 200000 rounds.
        ASSERT_TRUE(same(VX::Fmod(x, y), std::fmod(x, y))) << std::hexfloat << x << " " << y;
        ASSERT_TRUE(same(VX::Floor(x), std::floor(x))) << std::hexfloat << x;
        ASSERT_TRUE(same(VX::Ceil(x), std::ceil(x))) << std::hexfloat << x;
        ASSERT_TRUE(same(VX::Round(x), std::round(x))) << std::hexfloat << x;
        ASSERT_TRUE(sameF(VX::Fmod(fx, fy), std::fmod(fx, fy))) << std::hexfloat << fx << " " << fy;
        ASSERT_TRUE(sameF(VX::Floor(fx), std::floor(fx))) << std::hexfloat << fx;
        ASSERT_TRUE(sameF(VX::Ceil(fx), std::ceil(fx))) << std::hexfloat << fx;
        ASSERT_TRUE(sameF(VX::Round(fx), std::round(fx))) << std::hexfloat << fx;
    }
}

namespace
{

// Runs the source check over a scratch tree; returns its exit status.
int RunSourceCheck(const std::string& root, const std::string& allowList)
{
    // The single quotes keep a path with spaces as one argument. Output is thrown away, so the
    // exit status is the one thing the test learns from the script.
    std::string command = std::string("bash '") + TARNWICK_SOURCE_DIR + "/tools/check-transcendentals.sh' '" + root +
                          "' '" + allowList + "' >/dev/null 2>&1";
    int status = std::system(command.c_str());
    // std::system returns a wait status, from which the exit code has to be extracted. A shell
    // ended by a signal gives -1, which matches none of the codes the test expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void WriteText(const std::string& path, const std::string& text)
{
    TestSupport::WriteFile(path, text);
}

} // namespace

// Works through one scratch tree in order: a tree that passes (0), one forbidden call at a time
// (1), the last of those calls allowed (0), then a folder removed (2). Later steps build on the
// files left by earlier ones, so the steps cannot be reordered freely.
TEST(VXMath, SourceCheckFlagsCLibraryCallsInTheSimulationOnly)
{
    TestSupport::TempFolder folder;
    std::string root = std::filesystem::absolute(folder.Path()).string();
    const std::string list = root + "/allow.txt";
    // The list takes comment lines, wildcards and single files, with paths relative to the root.
    WriteText(list, "# drawing only\ngame/ui/*.cpp\nengine/render/Camera.cpp\n");
    // Collects text that resembles a forbidden call: names inside a comment and a string, the VX
    // version, std::sqrt and std::floor, and member functions called log and exp through a dot and
    // an arrow. None of it may be reported.
    WriteText(root + "/game/units/Clean.cpp",
              "#include <cmath>\n"
              "// std::sin(x) in a comment does not count\n"
              "const char* kText = \"cos(1)\";\n"
              "float A(float x) { return VX::Sin(x) + std::sqrt(x) + std::floor(x) + mLog.log(2) + p->exp(1); }\n");
    WriteText(root + "/game/ui/Draw.cpp", "float B(float x) { return std::cos(x); }\n");
    WriteText(root + "/engine/core/Maths.cpp", "double S(double x) { return VX::Sin(x) * x; }\n");
    WriteText(root + "/engine/render/Camera.cpp", "float T(float x) { return std::tan(x); }\n");
    // This file calls std::sin and is not on the allow-list, yet the check must still pass:
    // engine/ui lies outside the folders it covers.
    WriteText(root + "/engine/ui/Blink.cpp", "float U(float x) { return std::sin(x); }\n");
    EXPECT_EQ(RunSourceCheck(root, list), 0);

    // A call is caught in the game and in the engine code the world step
    // stands on: the maths, the vectors and the matrices.
    struct Violation
    {
        // Path below the scratch root. It decides which scanned folder is exercised, and the
        // header entries show that .h files are read as well as .cpp files.
        const char* file;
        const char* code;
    };
    // Varies the spelling of the call: with std::, with a bare ::, with no prefix, with the f
    // suffix, with a space before the bracket, and after an operator. Each entry is a separate way
    // for a text search to miss a call.
    const Violation kViolations[] = {{"game/units/Bad.h", "float C(float x) { return std::atan2(x, 1.0f); }\n"},
                                     {"game/units/Bad.h", "float C(float x) { return sinf(x); }\n"},
                                     {"game/units/Bad.h", "double C(double x) { return ::pow(x, 2.0); }\n"},
                                     {"game/units/Bad.h", "double C(double x) { return std::fmod (x, 2.0); }\n"},
                                     {"game/units/Bad.h", "double C(double x) { return 1 + exp(x); }\n"},
                                     {"engine/core/Bad.cpp", "double C(double x) { return std::log(x); }\n"},
                                     {"engine/render/Bad.cpp", "float C(float a) { return cosf(a); }\n"}};
    for (const Violation& v : kViolations)
    {
        // Removes the previous violation first; otherwise its file could cause the exit status 1
        // and hide that the present one went unnoticed. remove_all does not mind a missing path,
        // as on the first pass.
        std::filesystem::remove_all(root + "/game/units/Bad.h");
        std::filesystem::remove_all(root + "/engine/core/Bad.cpp");
        std::filesystem::remove_all(root + "/engine/render/Bad.cpp");
        WriteText(root + "/" + v.file, v.code);
        EXPECT_EQ(RunSourceCheck(root, list), 1) << v.file << ": " << v.code;
    }
    // The same call is fine once its file is on the allow-list.
    WriteText(list, "game/ui/*.cpp\nengine/render/Camera.cpp\nengine/render/Bad.cpp\n");
    // The last loop pass left engine/render/Bad.cpp in place and removed the other two bad files,
    // so the new list entry alone turns the result from 1 into 0.
    EXPECT_EQ(RunSourceCheck(root, list), 0);

    // A scanned folder that has gone missing is an error, not a pass.
    std::filesystem::remove_all(root + "/engine/render");
    // Status 2 differs from the 1 of a found call, so a renamed folder cannot be mistaken for a
    // violation or silently reduce what is scanned.
    EXPECT_EQ(RunSourceCheck(root, list), 2);
}
