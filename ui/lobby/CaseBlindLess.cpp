/*
 * Compares lower-cased bytes up to the shorter length, then puts the shorter string first, so
 * "ann" comes before "Anna"; equal nicks give false both ways.
 */
#include "ui/lobby/CaseBlindLess.h"

#include <cctype>

bool CaseBlindLess::operator()(const std::string& a, const std::string& b) const
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i)
    {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    return a.size() < b.size();
}
