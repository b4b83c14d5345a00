/*
 * Keeps text lines in one list, created on first use, that adding, reading and clearing all share.
 */
#include "game/sim/UnshownMessages.h"

#include "engine/core/System.h"

namespace
{
// Bounded: a long headless game must not grow without end.
const size_t kMaxUnshownLines = 256;

std::vector<std::string>& Lines()
{
    static std::vector<std::string> lines;
    return lines;
}
} // namespace

void UnshownMessages::Keep(const std::string& text)
{
    VX::System::CPrint("UnshownMessages::Keep(): %s", text.c_str());
    std::vector<std::string>& lines = Lines();
    // With 256 lines held, the oldest is dropped before the new one goes in.
    if (lines.size() >= kMaxUnshownLines)
        lines.erase(lines.begin());
    lines.push_back(text);
}

const std::vector<std::string>& UnshownMessages::Get()
{
    return Lines();
}

void UnshownMessages::Clear()
{
    Lines().clear();
}
