#include <SDL.h>

#include <cstring>
#include <mutex>

#include "platform/input/EventBuffer.h"
#include "platform/input/InputDevice.h"
#include "platform/input/KeyCodes.h"
#include "platform/input/TextEncoding.h"

namespace PlatformInput
{
namespace
{

TickSource gTickSource = nullptr;

bool IsOurWindowEvent(SDL_Window* window, const SDL_Event& event)
{
    return event.type == SDL_WINDOWEVENT && event.window.windowID == SDL_GetWindowID(window) &&
           event.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
}

// The frame's pump of the window system. The devices' watches take the
// keyboard and mouse events as they arrive, so their copies in SDL's queue are
// dropped (nothing else reads them) and the queue keeps only window events.
void PumpWindowEvents()
{
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
}

bool WindowHasFocus(SDL_Window* window)
{
    return SDL_GetKeyboardFocus() == window;
}

// SDL's own key repeats are dropped: the engine repeats held keys itself from
// the time stamps. Events are taken with an event watch, so the devices see
// them whoever drains SDL's queue in the frame's message loop.
class SdlKeyboard : public KeyboardDevice
{
public:
    explicit SdlKeyboard(SDL_Window* window) : mWindow(window)
    {
        SDL_AddEventWatch(&SdlKeyboard::Watch, this);
        SDL_StartTextInput();
    }
    ~SdlKeyboard() override { SDL_DelEventWatch(&SdlKeyboard::Watch, this); }

    int32_t Acquire() override
    {
        if (!WindowHasFocus(mWindow))
            return INPUT_ERR_OTHERAPPHASPRIO;
        std::lock_guard<std::mutex> lock(mMutex);
        if (!mAcquired)
            mEvents.Clear();
        mAcquired = true;
        return INPUT_OK;
    }

    int32_t Unacquire() override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mAcquired = false;
        return INPUT_OK;
    }

    int32_t Poll() override
    {
        PumpWindowEvents();
        std::lock_guard<std::mutex> lock(mMutex);
        return mAcquired ? INPUT_OK : INPUT_ERR_NOTACQUIRED;
    }

    int32_t GetBufferedData(KeyEvent* events, int* count) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (!mAcquired)
            return INPUT_ERR_NOTACQUIRED;
        return mEvents.Take(events, count);
    }

    int32_t GetDeviceState(unsigned char state[256]) override
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (!mAcquired)
                return INPUT_ERR_NOTACQUIRED;
        }
        for (int i = 0; i < 256; ++i)
            state[i] = 0;
        int count = 0;
        const Uint8* keys = SDL_GetKeyboardState(&count);
        for (int scanCode = 0; keys && scanCode < count; ++scanCode)
        {
            int code = KeyCodeFromSdlScanCode(scanCode);
            if (code > 0 && keys[scanCode])
                state[code] = 0x80;
        }
        return INPUT_OK;
    }

    // Keys that type a character are named by what they type under the
    // desktop's layout (a German layout's "Z" is where a US one has "Y"); the
    // others by the key table's names.
    std::string GetKeyName(int code) override
    {
        const int scanCode = SdlScanCodeFromKeyCode(code);
        if (scanCode != SDL_SCANCODE_UNKNOWN)
        {
            const SDL_Keycode key = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scanCode));
            if (key > 0x20 && key != SDLK_DELETE && key < 0x10000 && !(key & SDLK_SCANCODE_MASK))
            {
                const std::string name = Cp1252FromStoredText(SDL_GetKeyName(key));
                if (!name.empty())
                    return name;
            }
        }
        const char* name = KeyCodeName(code);
        return name ? name : "";
    }

    char KeyToChar(int code, bool shift, bool ctrl, bool alt) override
    {
        int scanCode = SdlScanCodeFromKeyCode(code);
        if (scanCode == SDL_SCANCODE_UNKNOWN)
            return 0;
        SDL_Keycode key = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scanCode));
        // Keys SDL knows no character for (the keypad, or before the video
        // system has read the layout) give what a US layout would.
        if (key <= 0 || key > 255)
            return ApplyControlModifiers(UsLayoutChar(code, shift), ctrl, alt);
        // Delete edits text; it types nothing.
        if (key == SDLK_DELETE)
            return 0;
        char c = static_cast<char>(key);
        if (shift)
            c = ShiftedChar(code, key);
        return ApplyControlModifiers(c, ctrl, alt);
    }

private:
    // SDL names the unshifted character only; letters of any Latin-1 layout
    // take their capital, and the rest follow the US layout's shift level.
    static char ShiftedChar(int code, SDL_Keycode key)
    {
        if (key >= 'a' && key <= 'z')
            return static_cast<char>(key - 'a' + 'A');
        if (key >= 0xE0 && key <= 0xFE && key != 0xF7)
            return static_cast<char>(key - 0x20);
        if (UsLayoutChar(code, false) == static_cast<char>(key))
            return UsLayoutChar(code, true);
        return static_cast<char>(key);
    }

    static int Watch(void* userData, SDL_Event* event)
    {
        static_cast<SdlKeyboard*>(userData)->OnEvent(*event);
        return 0;
    }

    void OnEvent(const SDL_Event& event)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (IsOurWindowEvent(mWindow, event))
        {
            mAcquired = false;
            return;
        }
        if (event.type == SDL_TEXTINPUT)
        {
            TakeTypedText(event.text.text, event.text.timestamp);
            return;
        }
        if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP)
            return;
        if (!mAcquired || event.key.repeat || event.key.windowID != SDL_GetWindowID(mWindow))
            return;
        int code = KeyCodeFromSdlScanCode(event.key.keysym.scancode);
        if (code <= 0)
            return;
        uint8_t data = event.type == SDL_KEYDOWN ? 0x80 : 0;
        KeyEvent key{code, data, event.key.timestamp};
        // The desktop's text for the press follows it; until then it typed nothing.
        if (data != 0)
            key.typed = 0;
        mEvents.Push(key);
    }

    // SDL sends the text a press typed (under any layout, with AltGr and dead
    // keys already applied) right after the press itself: it belongs to the
    // newest press. Text that comes with no press of a key we know (an input
    // method's, a key the layout adds beyond the usual ones, a dead key's
    // second character) arrives as presses of key 0, one per character.
    void TakeTypedText(const char* text, uint32_t stamp)
    {
        if (!mAcquired)
            return;
        KeyEvent* press = mEvents.Newest();
        bool pressWaits = press && press->data != 0 && press->typed == 0;
        const char* at = text;
        const char* end = text + std::strlen(text);
        while (at < end)
        {
            const char c = Cp1252FromCodePoint(NextCodePoint(at, end));
            if (c == 0)
                continue;
            const int typed = static_cast<unsigned char>(c);
            if (pressWaits)
            {
                press->typed = typed;
                pressWaits = false;
                continue;
            }
            KeyEvent down{0, 0x80, stamp};
            down.typed = typed;
            mEvents.Push(down);
            mEvents.Push(KeyEvent{0, 0, stamp});
        }
    }

    SDL_Window* mWindow;
    std::mutex mMutex;
    EventBuffer<KeyEvent> mEvents;
    bool mAcquired = false;
};

// SDL's relative mode stands in for exclusive access: taken on Acquire while the
// window has the focus, released when the window loses it.
class SdlMouse : public MouseDevice
{
public:
    explicit SdlMouse(SDL_Window* window) : mWindow(window) { SDL_AddEventWatch(&SdlMouse::Watch, this); }

    ~SdlMouse() override
    {
        SDL_DelEventWatch(&SdlMouse::Watch, this);
        if (mAcquired)
            SDL_SetRelativeMouseMode(SDL_FALSE);
    }

    int32_t Acquire() override
    {
        if (!WindowHasFocus(mWindow))
            return INPUT_ERR_OTHERAPPHASPRIO;
        bool wasAcquired;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            wasAcquired = mAcquired;
            if (!wasAcquired)
                mEvents.Clear();
            mAcquired = true;
            mFocusLost = false;
        }
        if (!wasAcquired)
            SDL_SetRelativeMouseMode(SDL_TRUE);
        return INPUT_OK;
    }

    int32_t Unacquire() override
    {
        if (SetUnacquired())
            SDL_SetRelativeMouseMode(SDL_FALSE);
        return INPUT_OK;
    }

    int32_t Poll() override
    {
        PumpWindowEvents();
        bool focusLost;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            focusLost = mFocusLost;
        }
        if (focusLost && SetUnacquired())
            SDL_SetRelativeMouseMode(SDL_FALSE);
        std::lock_guard<std::mutex> lock(mMutex);
        return mAcquired ? INPUT_OK : INPUT_ERR_NOTACQUIRED;
    }

    int32_t GetBufferedData(MouseEvent* events, int* count) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (!mAcquired || mFocusLost)
            return INPUT_ERR_NOTACQUIRED;
        return mEvents.Take(events, count);
    }

private:
    // SDL calls may send events, and so call the watch, at once: none is made
    // while the lock is held. True when the mouse was acquired.
    bool SetUnacquired()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        bool was = mAcquired;
        mAcquired = false;
        mFocusLost = false;
        return was;
    }

    static int Watch(void* userData, SDL_Event* event)
    {
        static_cast<SdlMouse*>(userData)->OnEvent(*event);
        return 0;
    }

    static int ButtonIndex(Uint8 sdlButton)
    {
        switch (sdlButton)
        {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return sdlButton >= SDL_BUTTON_X1 && sdlButton <= SDL_BUTTON_X1 + 4 ? sdlButton - SDL_BUTTON_X1 + 3 : -1;
        }
    }

    void OnEvent(const SDL_Event& event)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (IsOurWindowEvent(mWindow, event))
        {
            // Relative mode is given back on the main thread, in the next Poll.
            mFocusLost = true;
            return;
        }
        if (!mAcquired)
            return;
        switch (event.type)
        {
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID)
                return;
            if (event.motion.xrel != 0)
                mEvents.Push(MouseEvent{MOUSE_X, event.motion.xrel, event.motion.timestamp});
            if (event.motion.yrel != 0)
                mEvents.Push(MouseEvent{MOUSE_Y, event.motion.yrel, event.motion.timestamp});
            break;
        case SDL_MOUSEWHEEL:
        {
            int amount = event.wheel.y;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                amount = -amount;
            if (amount != 0)
                mEvents.Push(MouseEvent{MOUSE_Z, amount * 120, event.wheel.timestamp});
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        {
            int index = ButtonIndex(event.button.button);
            if (index < 0)
                return;
            int32_t value = event.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0;
            mEvents.Push(MouseEvent{MOUSE_BUTTON0 + index, value, event.button.timestamp});
            break;
        }
        default:
            break;
        }
    }

    SDL_Window* mWindow;
    std::mutex mMutex;
    EventBuffer<MouseEvent> mEvents;
    bool mAcquired = false;
    bool mFocusLost = false;
};

} // namespace

KeyboardDevice* CreateSdlKeyboard(void* window)
{
    return window ? new SdlKeyboard(static_cast<SDL_Window*>(window)) : nullptr;
}

MouseDevice* CreateSdlMouse(void* window)
{
    return window ? new SdlMouse(static_cast<SDL_Window*>(window)) : nullptr;
}

uint32_t GetTicks()
{
    return gTickSource ? gTickSource() : SDL_GetTicks();
}

void SetTickSource(TickSource source)
{
    gTickSource = source;
}

} // namespace PlatformInput
