#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/TextEncoding.h"

using namespace PlatformInput;

TEST(TextEncoding, CodePointsBecomeTheFontsCodePageOrNothing)
{
    struct Case
    {
        uint32_t codePoint;
        unsigned char byte;
    };
    const Case cases[] = {
        {'a', 'a'},   {'@', '@'},   {0xE4, 0xE4} /* a umlaut */, {0xDF, 0xDF} /* sharp s */,
        {0x20AC, 0x80} /* euro */,  {0x2019, 0x92},              {0x0178, 0x9F},
        {0x81, 0},    {0x4E2D, 0},  {0x1F600, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<unsigned char>(Cp1252FromCodePoint(c.codePoint)), c.byte) << std::hex << c.codePoint;
}

TEST(TextEncoding, Utf8IsReadWithinItsBoundsAndBrokenSequencesCountAsOneCharacter)
{
    struct Case
    {
        std::string text;
        std::vector<uint32_t> codePoints;
    };
    const Case cases[] = {
        {"a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80", {'a', 0xE4, 0x20AC, 0x1F600}},
        // A sequence cut by the end of the text, a stray continuation byte,
        // an overlong form and a surrogate: each lead byte is one bad character.
        {"\xE2\x82", {0xFFFD, 0xFFFD}},
        {"\x80x", {0xFFFD, 'x'}},
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint32_t> read;
        const char* at = c.text.data();
        const char* end = at + c.text.size();
        while (at < end)
            read.push_back(NextCodePoint(at, end));
        EXPECT_EQ(read, c.codePoints) << c.text;
        EXPECT_EQ(at, end);
    }
}

TEST(TextEncoding, TextGoesOutAsUtf8AndComesBackFromEitherForm)
{
    const std::string game = "Stra\xDF" "e \xC4 \x80 @";
    const std::string utf8 = "Stra\xC3\x9F" "e \xC3\x84 \xE2\x82\xAC @";
    EXPECT_EQ(Utf8FromCp1252(game), utf8);
    EXPECT_EQ(Cp1252FromStoredText(utf8), game);
    // A file written before holds the code page's bytes, which are no UTF-8.
    EXPECT_EQ(Cp1252FromStoredText(game), game);
    EXPECT_EQ(Cp1252FromStoredText("plain"), "plain");
}
