#include <gtest/gtest.h>

#include <string>

#include "engine/core/LuaDeterminism.h"
#include "tests/engine/core/PrecompiledChunk.h"

namespace
{
// Each source and the line of its first ^ operator, 0 for none.
TEST(LuaDeterminismTest, ThePowerOperatorIsFoundOutsideStringsAndCommentsOnly)
{
    struct Case
    {
        const char* source;
        int line;
    } cases[] = {
        {"local x = 2 ^ 0.5", 1},
        {"local a = 1\n\nlocal b = a^a", 3},
        {"local t = {}\nt[1] = t[1 or 2]^2", 2},
        {"local s = string.find('abc', '^a')", 0},
        {"local s = \"x\\\"^\"", 0},
        {"-- 2^3 in a comment\nlocal x = 1", 0},
        {"--[==[ a long\ncomment 2^3 ]==]\nlocal x = 2^3", 3},
        {"local s = [[\n^\n]] local y = 1", 0},
        {"local s = [=[ ]] ^ ]=] .. 'a'", 0},
        {"local s = [=[ ]] ]=]\n\nreturn s ^ 2", 3},
        {"local unended = 'abc\nreturn 2^2", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LuaDeterminism::FindPowerOperator(c.source), c.line) << c.source;
}

// Folded constants are computed by the compiler, so a precompiled chunk is
// read for the instruction itself; a chunk cut short is refused as well.
TEST(LuaDeterminismTest, APrecompiledChunkIsSearchedInEveryFunctionForThePowerInstruction)
{
    struct Case
    {
        const char* source;
        bool power;
    } cases[] = {
        {"local a, b = 2, 3 return a ^ b", true},
        {"return function(x) return function(y) return y ^ x end end", true},
        {"local t = {1, 'two', 3.5, true} return #t .. 'x'", false},
        {"return function(x) return x * x end", false},
    };
    for (const Case& c : cases)
    {
        const std::string bytes = PrecompiledChunk(c.source);
        EXPECT_EQ(LuaDeterminism::BytecodeUsesPower(bytes), c.power) << c.source;
        EXPECT_TRUE(LuaDeterminism::BytecodeUsesPower(bytes.substr(0, bytes.size() - 3))) << c.source;
    }
}
} // namespace
