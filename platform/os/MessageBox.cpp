#include "platform/os/MessageBox.h"

#include <SDL.h>

#include <cstdio>

#include "platform/os/OsEnvironment.h"

namespace OS
{

namespace
{
void WriteToStandardError(const std::string& caption, const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}
} // namespace

void ShowErrorBox(const std::string& caption, const std::string& text, bool echoToStandardError)
{
    if (echoToStandardError)
        WriteToStandardError(caption, text);
    if (IsHeadless())
        return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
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
    SDL_MessageBoxData box = {};
    box.flags = SDL_MESSAGEBOX_ERROR;
    box.title = caption.c_str();
    box.message = text.c_str();
    box.numbuttons = 2;
    box.buttons = buttons;
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0)
        return safeAnswer;
    return pressed == kYes;
}

} // namespace OS
