/*
 * Converts text between UTF-8 and Windows-1252, one character at a time. NextCodePoint does the
 * decoding for both the well-formedness test and the stored-text conversion, and kHigh serves both
 * directions as the table for the bytes where the code page departs from Latin-1. Pure ASCII is
 * the same in both encodings and is returned unchanged.
 */
#include "platform/input/TextEncoding.h"

namespace PlatformInput
{
namespace
{
// Unicode of the Windows-1252 bytes 0x80 to 0x9F; 0 where the code page has none.
const uint16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                            0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

const uint32_t kInvalid = 0xFFFD;

// Writes at most three bytes, so `c` must not exceed 0xFFFF; the callers pass only single bytes,
// kHigh entries and kInvalid.
void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80)
        out += char(c);
    else if (c < 0x800)
    {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    }
    else
    {
        // 0x20AC becomes E2 82 AC.
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool IsAscii(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool IsWellFormedUtf8(const std::string& text)
{
    const char* at = text.data();
    const char* end = at + text.size();
    while (at < end)
    {
        const char* start = at;
        // The decoder also returns 0xFFFD for a genuine U+FFFD in the text. That one takes three
        // bytes starting with 0xEF, while a failure moves on by just one byte.
        if (NextCodePoint(at, end) == kInvalid && !(at - start == 3 && (unsigned char)start[0] == 0xEF))
            return false;
    }
    return true;
}
} // namespace

char Cp1252FromCodePoint(uint32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    // 0x2019 is found at index 18 and gives byte 0x92. Code points 0x80 to 0x9F themselves match
    // no entry and give 0.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] != 0 && kHigh[i] == c)
            return char(0x80 + i);
    return 0;
}

uint32_t NextCodePoint(const char*& at, const char* end)
{
    const unsigned char lead = (unsigned char)*at++;
    if (lead < 0x80)
        return lead;
    int extra;
    uint32_t c;
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        extra = 1;
        c = lead & 0x1F;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        extra = 2;
        c = lead & 0x0F;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        extra = 3;
        c = lead & 0x07;
    }
    else
        return kInvalid;
    const char* start = at;
    for (int i = 0; i < extra; ++i)
    {
        if (at >= end || ((unsigned char)*at & 0xC0) != 0x80)
        {
            // Steps back to just after the lead byte, so the bytes behind it are decoded afresh:
            // C3 41 gives 0xFFFD and then 'A'.
            at = start;
            return kInvalid;
        }
        c = (c << 6) | ((unsigned char)*at++ & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    const uint32_t least[4] = {0, 0x80, 0x800, 0x10000};
    // E0 80 80 decodes to 0, below the 0x800 that three bytes must reach, and is refused.
    if (c < least[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
    {
        at = start;
        return kInvalid;
    }
    return c;
}

std::string Utf8FromCp1252(const std::string& text)
{
    if (IsAscii(text))
        return text;
    std::string out;
    out.reserve(text.size());
    for (char ch : text)
    {
        const unsigned char b = (unsigned char)ch;
        if (b >= 0x80 && b < 0xA0)
            AppendUtf8(out, kHigh[b - 0x80] != 0 ? kHigh[b - 0x80] : kInvalid);
        else
            AppendUtf8(out, b);
    }
    return out;
}

std::string Cp1252FromStoredText(const std::string& text)
{
    if (IsAscii(text) || !IsWellFormedUtf8(text))
        return text;
    std::string out;
    const char* at = text.data();
    const char* end = at + text.size();
    while (at < end)
    {
        const char c = Cp1252FromCodePoint(NextCodePoint(at, end));
        if (c != 0)
            out += c;
    }
    return out;
}

} // namespace PlatformInput
