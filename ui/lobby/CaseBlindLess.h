#pragma once

#include <string>

// Orders nicks as the chat compares them: byte by byte on the lower-case
// letters, so "Anna" and "anna" are one nick.
struct CaseBlindLess
{
    bool operator()(const std::string& a, const std::string& b) const;
};
