#pragma once

#include <cstring>
#include <string>
#include <vector>

namespace TestSupport
{
// The DirectInput scan code of a typed character: the lower-case letters,
// the digits, '.', '/' and the blank; 0 for any other.
inline int ScanCode(char c)
{
    if (c == ' ')
        return 0x39;
    if (c == '.')
        return 0x34;
    if (c == '/')
        return 0x35;
    static const char* const rows[] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static const int firsts[] = {0x02, 0x10, 0x1E, 0x2C};
    for (int r = 0; r < 4 && c != '\0'; ++r)
        if (const char* at = std::strchr(rows[r], c))
            return firsts[r] + static_cast<int>(at - rows[r]);
    return 0;
}

// The scan codes of the typed text, one a character.
inline std::vector<int> ScanCodes(const std::string& text)
{
    std::vector<int> codes;
    for (char c : text)
        codes.push_back(ScanCode(c));
    return codes;
}
} // namespace TestSupport
