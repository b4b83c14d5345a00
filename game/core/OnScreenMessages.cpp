/*
 * Routes each line to the installed message list or, without one, to the console and a bounded
 * store.
 */
#include "game/core/OnScreenMessages.h"

#include "engine/core/System.h"

OnScreenMessages* gOnScreenMessages = nullptr;

namespace
{
// Bounded: a long headless game must not grow without end.
const size_t kMaxUnshownLines = 256;

// Built on first use, so it is ready even for a call during static initialisation.
std::vector<std::string>& UnshownLines()
{
    static std::vector<std::string> lines;
    return lines;
}
} // namespace

void OnScreenMessages::Add(const std::string& text)
{
    if (gOnScreenMessages != nullptr)
    {
        gOnScreenMessages->AddMessage(text);
        return;
    }
    VX::System::CPrint("OnScreenMessages::Add(): %s", text.c_str());
    std::vector<std::string>& lines = UnshownLines();
    // At 256 kept lines the oldest makes room for the new one.
    if (lines.size() >= kMaxUnshownLines)
        lines.erase(lines.begin());
    lines.push_back(text);
}

const std::vector<std::string>& OnScreenMessages::GetUnshownLines()
{
    return UnshownLines();
}

void OnScreenMessages::ClearUnshownLines()
{
    UnshownLines().clear();
}
