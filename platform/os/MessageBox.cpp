/*
 * Shows error and yes/no boxes through SDL, with a plain-text copy on standard error. Both kinds
 * of box write that copy before the headless check, so the message is kept even when no box
 * appears. The boxes get their text through BreakIntoLines, while standard error gets it unbroken.
 */
#include "platform/os/MessageBox.h"

#include <SDL.h>

#include <cstdio>

#include "platform/os/OsEnvironment.h"

namespace OS
{

namespace
{
// About as wide as a box can be on the smallest screen the game runs on.
const size_t kBoxLineWidth = 80;

void WriteToStandardError(const std::string& caption, const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}
} // namespace

std::string BreakIntoLines(const std::string& text, size_t width)
{
    std::string out;
    size_t lineLength = 0;
    size_t i = 0;
    while (i < text.size())
    {
        const char c = text[i];
        if (c == '\r' || c == '\n')
        {
            // Steps over "\r\n" as one break, but a lone '\r' or '\n' counts as well.
            i += c == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
            out += '\n';
            lineLength = 0;
            continue;
        }
        // Spaces are dropped here and a single one is put back between words, so runs shrink to
        // one and indentation is lost.
        if (c == ' ')
        {
            ++i;
            continue;
        }
        size_t end = text.find_first_of(" \r\n", i);
        if (end == std::string::npos)
            end = text.size();
        const size_t length = end - i;
        // The 1 is the joining space. At width 10, "one two three" breaks after "two", since 7 + 1
        // + 5 = 13. An empty line takes its word whatever the length, so no blank line precedes a
        // long word.
        if (lineLength > 0 && lineLength + 1 + length > width)
        {
            out += '\n';
            lineLength = 0;
        }
        else if (lineLength > 0)
        {
            out += ' ';
            ++lineLength;
        }
        out.append(text, i, length);
        lineLength += length;
        i = end;
    }
    return out;
}

void ShowErrorBox(const std::string& caption, const std::string& text, bool echoToStandardError)
{
    if (echoToStandardError)
        WriteToStandardError(caption, text);
    if (IsHeadless())
        return;
    const std::string shown = BreakIntoLines(text, kBoxLineWidth);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), shown.c_str(), nullptr);
}

bool AskYesNo(const std::string& caption, const std::string& text, bool safeAnswer)
{
    WriteToStandardError(caption, text);
    if (IsHeadless())
    {
        std::fprintf(stderr, "%s: answered %s (headless)\n", caption.c_str(), safeAnswer ? "Yes" : "No");
        return safeAnswer;
    }
    const int kNo = 0;
    const int kYes = 1;
    SDL_MessageBoxButtonData buttons[2] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kNo, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kYes, "Yes"},
    };
    const std::string shown = BreakIntoLines(text, kBoxLineWidth);
    SDL_MessageBoxData box = {};
    box.flags = SDL_MESSAGEBOX_ERROR;
    box.title = caption.c_str();
    box.message = shown.c_str();
    box.numbuttons = 2;
    box.buttons = buttons;
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0)
        return safeAnswer;
    // Closing the box without a button also reads as No; safeAnswer only serves when the box fails
    // to show.
    return pressed == kYes;
}

} // namespace OS
