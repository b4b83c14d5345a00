/*
 * Checks that ReadLimits::Printable turns control bytes into \x escapes and cuts long text.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/ReadLimits.h"

// Text from a peer or a file as a log line holds it.
TEST(PrintableTextTest, ControlBytesAreEscapedAndLongTextIsCut)
{
    // The bound counts bytes of input, not of output: ten newlines with a bound of 2 give two
    // four-character escapes and the dots.
    struct Case
    {
        const char* name;
        std::string text;
        size_t maxBytes;
        std::string printed;
    } cases[] = {
        {"plain", "Vittoria", 512, "Vittoria"},
        {"new line and return", "a\nb\rc", 512, "a\\x0ab\\x0dc"},
        {"escape and delete", std::string("\x1b[2J\x7f", 5), 512, "\\x1b[2J\\x7f"},
        {"a zero byte inside", std::string("a\0b", 3), 512, "a\\x00b"},
        {"bytes of the code page stay", "Caf\xe9", 512, "Caf\xe9"},
        {"cut", "abcdef", 4, "abcd..."},
        {"cut before an escape grows it", std::string(10, '\n'), 2, "\\x0a\\x0a..."},
        {"exactly the bound", "abcd", 4, "abcd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadLimits::Printable(c.text, c.maxBytes), c.printed) << c.name;
}
