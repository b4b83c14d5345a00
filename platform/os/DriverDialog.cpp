/*
 * Asks the player for a renderer driver or a yes/no answer through SDL message boxes. ChooseDriver
 * settles the easy cases first (no names, a chooser set in its place, a headless run) and then
 * loops over ShowButtonBox until an entry or Cancel is pressed. The two static function pointers
 * are shared by the whole program and are looked at before the headless check, so a test can
 * answer without a display.
 */
#include "platform/os/DriverDialog.h"

#include <SDL.h>

#include <cstdio>

#include "platform/os/MessageBox.h"
#include "platform/os/OsEnvironment.h"

namespace OS
{

DriverDialog::ChooserFunc DriverDialog::sChooser = nullptr;
DriverDialog::QuestionFunc DriverDialog::sQuestion = nullptr;

namespace
{
// Entry buttons use their position (0 and up) as id, so the negative ids cannot clash with them.
// CANCELLED is what callers of ChooseDriver see, not a button.
const int CANCELLED = -2;
const int BUTTON_CONFIGURE = -100;
const int BUTTON_CANCEL = -101;

// One button per entry plus the given extra buttons; returns the pressed
// button's id, or BUTTON_CANCEL when the box could not be shown or was closed.
int ShowButtonBox(const char* title, const std::string& text, const std::vector<std::string>& names, int selected,
                  bool withConfigure)
{
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < names.size(); ++i)
    {
        SDL_MessageBoxButtonData button = {};
        button.flags = int(i) == selected ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        button.buttonid = int(i);
        // Points into the caller's strings, so names must stay unchanged until the box closes.
        button.text = names[i].c_str();
        buttons.push_back(button);
    }
    if (withConfigure)
    {
        SDL_MessageBoxButtonData button = {};
        button.buttonid = BUTTON_CONFIGURE;
        button.text = "Configure...";
        buttons.push_back(button);
    }
    SDL_MessageBoxButtonData cancel = {};
    cancel.flags = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    cancel.buttonid = BUTTON_CANCEL;
    cancel.text = withConfigure ? "Cancel" : "Back";
    buttons.push_back(cancel);

    SDL_MessageBoxData box = {};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.title = title;
    box.message = text.c_str();
    box.numbuttons = int(buttons.size());
    box.buttons = buttons.data();
    int pressed = BUTTON_CANCEL;
    if (SDL_ShowMessageBox(&box, &pressed) != 0)
    {
        std::fprintf(stderr, "%s: %s\n", title, SDL_GetError());
        return BUTTON_CANCEL;
    }
    // SDL gives -1 when a box is closed without a button; that counts as Cancel too.
    return pressed < 0 && pressed != BUTTON_CONFIGURE ? BUTTON_CANCEL : pressed;
}
} // namespace

int DriverDialog::ChooseDriver(const std::vector<std::string>& names, int selected, ConfigureFunc configure,
                               void* user)
{
    if (names.empty())
        return CANCELLED;
    // A position outside the list falls back to the last entry: with three names, both -1 and 7
    // become 2.
    if (selected < 0 || selected >= int(names.size()))
        selected = int(names.size()) - 1;
    if (sChooser)
    {
        int chosen = sChooser(names, selected);
        return chosen >= 0 && chosen < int(names.size()) ? chosen : CANCELLED;
    }

    std::string text = "Driver:";
    for (size_t i = 0; i < names.size(); ++i)
        text += "\n  " + names[i];
    if (IsHeadless())
    {
        // Nobody can pick one; the stored choice (UsedRendererDLL) decides headless runs.
        std::fprintf(stderr, "Select Driver: %s\nNo display to choose on: cancelled.\n", text.c_str());
        return CANCELLED;
    }
    for (;;)
    {
        int pressed = ShowButtonBox("Select Driver", text, names, selected, configure != nullptr);
        if (pressed == BUTTON_CANCEL)
            return CANCELLED;
        if (pressed != BUTTON_CONFIGURE)
            return pressed;
        // Back gives a negative id, so nothing is configured and the chooser opens again.
        int which = ShowButtonBox("Configure", "Configure which driver?", names, selected, false);
        if (which >= 0)
        {
            // The driver just configured becomes the default button of the next chooser. The call
            // below needs no null check, as the Configure button is offered only with a callback.
            selected = which;
            configure(which, user);
        }
    }
}

bool DriverDialog::AskYesNo(const std::string& title, const std::string& text)
{
    if (sQuestion)
        return sQuestion(title, text);
    return OS::AskYesNo(title, text, false);
}

void DriverDialog::SetChooser(ChooserFunc chooser)
{
    sChooser = chooser;
}

void DriverDialog::SetQuestion(QuestionFunc question)
{
    sQuestion = question;
}

} // namespace OS
