#pragma once

#include <cstdint>
#include <string>

namespace PlatformInput
{

// The game's text is Windows-1252, the code page its bitmap fonts are baked
// in; the desktop's typed text and the files a Linux user reads are UTF-8.

// The Windows-1252 byte of a Unicode code point, 0 where the code page has none.
char Cp1252FromCodePoint(uint32_t codePoint);

// The first code point of UTF-8 text at `at`, which moves past it. A byte that
// begins no well-formed sequence counts as one invalid character (0xFFFD).
// Never reads past `end`.
uint32_t NextCodePoint(const char*& at, const char* end);

// Windows-1252 text as UTF-8, for logs and files people read.
std::string Utf8FromCp1252(const std::string& text);

// Text read back from a file: UTF-8 when it is well-formed UTF-8 (characters
// outside the code page dropped), otherwise taken as Windows-1252 already, as
// files written before were.
std::string Cp1252FromStoredText(const std::string& text);

} // namespace PlatformInput
