#pragma once

#include <string>
#include <vector>

// The lines meant for this machine's message list that no list took: no
// interface drains the world's events (a headless game), or the interface
// has no list built. Each goes to the console and is kept, so a headless
// game still tells what its player would have read.
class UnshownMessages
{
public:
    static void Keep(const std::string& text);
    // Oldest first.
    static const std::vector<std::string>& Get();
    static void Clear();
};
