#include "tests/platform/support/SdlEventQueue.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "platform/input/KeyCodes.h"

namespace TestSupport
{
namespace SdlEventQueue
{
namespace
{
SDL_Window* Window()
{
    return SDL_GL_GetCurrentWindow();
}

// The modifiers the pushed keys hold: SDL keeps no state for pushed events.
bool gShift = false;
bool gCtrl = false;

// What the desktop's text input sends after a press that types a character,
// under the US layout an X server here starts with: the character, unless
// Ctrl makes the press a command.
void PushTypedText(int code, SDL_Window* window)
{
    const char c = PlatformInput::UsLayoutChar(code, gShift);
    if (gCtrl || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
        return;
    SDL_Event event = {};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = window != nullptr ? SDL_GetWindowID(window) : 0;
    event.text.text[0] = c;
    event.text.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
}
} // namespace

bool HasWindow()
{
    return Window() != nullptr;
}

bool TakeFocus()
{
    SDL_Window* window = Window();
    if (window == nullptr)
        return false;
    SDL_PumpEvents();
    if (SDL_GetKeyboardFocus() == window)
        return true;
    // Without a display SDL draws off-screen, where no focus ever comes: the
    // wait then ends at its deadline, and this line says why.
    static bool toldDriver = false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!toldDriver && driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
    {
        toldDriver = true;
        std::fprintf(stderr, "TakeFocus: the window is on SDL's %s video driver, which has no keyboard focus to give\n",
                     driver);
    }
    // SDL hands the window the focus a while after the X server's focus
    // event, and every new request starts that while again: asking on every
    // frame could keep the focus from ever arriving. The request is only
    // repeated when the first one was plainly lost.
    static SDL_Window* asked = nullptr;
    static Uint32 askedAt = 0;
    const Uint32 now = SDL_GetTicks();
    if (asked != window || now - askedAt > 2000)
    {
        asked = window;
        askedAt = now;
        SDL_RaiseWindow(window);
        SDL_SetWindowInputFocus(window);
    }
    return false;
}

void PushMouseMotion(int x, int y, int dx, int dy)
{
    SDL_Window* window = Window();
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = window != nullptr ? SDL_GetWindowID(window) : 0;
    event.motion.which = 0;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    event.motion.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
}

void PushMouseButton(int button, bool down, int x, int y)
{
    static const Uint8 buttons[3] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
    if (button < 0 || button > 2)
        return;
    SDL_Window* window = Window();
    SDL_Event event = {};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = window != nullptr ? SDL_GetWindowID(window) : 0;
    event.button.which = 0;
    event.button.button = buttons[button];
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    event.button.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
}

void PushMouseWheel(int notches)
{
    SDL_Window* window = Window();
    SDL_Event event = {};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = window != nullptr ? SDL_GetWindowID(window) : 0;
    event.wheel.which = 0;
    event.wheel.x = 0;
    event.wheel.y = notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    event.wheel.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
}

void PushKey(int code, bool down)
{
    const int scanCode = PlatformInput::SdlScanCodeFromKeyCode(code);
    if (scanCode == SDL_SCANCODE_UNKNOWN)
        return;
    SDL_Window* window = Window();
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = window != nullptr ? SDL_GetWindowID(window) : 0;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = 0;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(scanCode);
    event.key.keysym.sym = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scanCode));
    event.key.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
    if (code == 42 || code == 54)
        gShift = down;
    else if (code == 29 || code == 157)
        gCtrl = down;
    else if (down)
        PushTypedText(code, window);
}
} // namespace SdlEventQueue
} // namespace TestSupport
