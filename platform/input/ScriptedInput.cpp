/*
 * Simulates a keyboard and a mouse whose input comes from function calls instead of hardware. The
 * ScriptedInput functions update one process-wide state and queue time-stamped events in it; the
 * device classes hold no data of their own and hand that state out through the device interfaces.
 * A device must be acquired before events are queued for it, and losing focus ends both
 * acquisitions, so a reader has to acquire again once focus is back.
 */
#include "platform/input/ScriptedInput.h"

#include "platform/input/EventBuffer.h"
#include "platform/input/InputDevice.h"
#include "platform/input/KeyCodes.h"

namespace PlatformInput
{
namespace
{

// The one scripted keyboard and mouse of the process; the devices only read it.
struct ScriptedState
{
    EventBuffer<KeyEvent> keyEvents;
    EventBuffer<MouseEvent> mouseEvents;
    unsigned char keys[256] = {};
    bool buttons[8] = {};
    bool focusLost = false;
    bool keyboardAcquired = false;
    bool mouseAcquired = false;
};

ScriptedState& State()
{
    static ScriptedState state;
    return state;
}

void PushKey(int code, bool down, uint32_t timeStamp, int typed = -1)
{
    if (code < 0 || code > 255)
        return;
    ScriptedState& s = State();
    // The key state changes even while the keyboard is not acquired; just the event is dropped. A
    // key pressed before Acquire therefore shows as held in GetDeviceState afterwards but does not
    // arrive as an event.
    s.keys[code] = down ? 0x80 : 0;
    KeyEvent event{code, static_cast<uint8_t>(down ? 0x80 : 0), timeStamp};
    event.typed = typed;
    if (s.keyboardAcquired && !s.focusLost)
        s.keyEvents.Push(event);
}

void PushMouse(int offset, int32_t value)
{
    ScriptedState& s = State();
    if (s.mouseAcquired && !s.focusLost)
        s.mouseEvents.Push(MouseEvent{offset, value, GetTicks()});
}

void SetButton(int button, bool down)
{
    if (button < 0 || button > 7)
        return;
    State().buttons[button] = down;
    // Button offsets run on from MOUSE_BUTTON0, so button 2 becomes 12 + 2 = 14; the range check
    // above keeps the result within 12 to 19.
    PushMouse(MOUSE_BUTTON0 + button, down ? 0x80 : 0);
}

class ScriptedKeyboard : public KeyboardDevice
{
public:
    // The flag is shared, so destroying one scripted keyboard also unacquires any other.
    ~ScriptedKeyboard() override { State().keyboardAcquired = false; }

    int32_t Acquire() override
    {
        ScriptedState& s = State();
        if (s.focusLost)
            return INPUT_ERR_OTHERAPPHASPRIO;
        // A fresh acquire drops events left from an earlier one; acquiring again while already
        // acquired keeps the unread events.
        if (!s.keyboardAcquired)
            s.keyEvents.Clear();
        s.keyboardAcquired = true;
        return INPUT_OK;
    }

    int32_t Unacquire() override
    {
        State().keyboardAcquired = false;
        return INPUT_OK;
    }

    int32_t Poll() override
    {
        ScriptedState& s = State();
        if (s.focusLost)
            s.keyboardAcquired = false;
        return s.keyboardAcquired ? INPUT_OK : INPUT_ERR_NOTACQUIRED;
    }

    int32_t GetBufferedData(KeyEvent* events, int* count) override
    {
        if (!State().keyboardAcquired)
            return INPUT_ERR_NOTACQUIRED;
        return State().keyEvents.Take(events, count);
    }

    int32_t GetDeviceState(unsigned char state[256]) override
    {
        if (!State().keyboardAcquired)
            return INPUT_ERR_NOTACQUIRED;
        for (int i = 0; i < 256; ++i)
            state[i] = State().keys[i];
        return INPUT_OK;
    }

    std::string GetKeyName(int code) override
    {
        const char* name = KeyCodeName(code);
        return name ? name : "";
    }

    char KeyToChar(int code, bool shift, bool ctrl, bool alt) override
    {
        // Shift picks the character first, then Ctrl and Alt act on it: key 0x1E with Ctrl gives
        // 'a' & 0x1F = 1.
        return ApplyControlModifiers(UsLayoutChar(code, shift), ctrl, alt);
    }
};

class ScriptedMouse : public MouseDevice
{
public:
    ~ScriptedMouse() override { State().mouseAcquired = false; }

    int32_t Acquire() override
    {
        ScriptedState& s = State();
        if (s.focusLost)
            return INPUT_ERR_OTHERAPPHASPRIO;
        if (!s.mouseAcquired)
            s.mouseEvents.Clear();
        s.mouseAcquired = true;
        return INPUT_OK;
    }

    int32_t Unacquire() override
    {
        State().mouseAcquired = false;
        return INPUT_OK;
    }

    int32_t Poll() override
    {
        ScriptedState& s = State();
        if (s.focusLost)
            s.mouseAcquired = false;
        return s.mouseAcquired ? INPUT_OK : INPUT_ERR_NOTACQUIRED;
    }

    int32_t GetBufferedData(MouseEvent* events, int* count) override
    {
        if (!State().mouseAcquired)
            return INPUT_ERR_NOTACQUIRED;
        return State().mouseEvents.Take(events, count);
    }
};

} // namespace

KeyboardDevice* CreateScriptedKeyboard() { return new ScriptedKeyboard(); }
MouseDevice* CreateScriptedMouse() { return new ScriptedMouse(); }

namespace ScriptedInput
{

void PressKey(int code) { PushKey(code, true, GetTicks()); }
void PressKey(int code, uint32_t timeStamp) { PushKey(code, true, timeStamp); }
void ReleaseKey(int code) { PushKey(code, false, GetTicks()); }
void ReleaseKey(int code, uint32_t timeStamp) { PushKey(code, false, timeStamp); }
// Sends just the press, with the typed character attached; the key stays held until ReleaseKey or
// Reset.
void TypeKey(int code, int typed) { PushKey(code, true, GetTicks(), typed); }

// Each axis is its own event, X first, and an axis that did not move queues nothing: (5, 0) gives
// one event.
void MoveMouse(int dx, int dy)
{
    if (dx != 0)
        PushMouse(MOUSE_X, dx);
    if (dy != 0)
        PushMouse(MOUSE_Y, dy);
}

void TurnWheel(int amount) { PushMouse(MOUSE_Z, amount); }
void PressMouseButton(int button) { SetButton(button, true); }
void ReleaseMouseButton(int button) { SetButton(button, false); }

// Passing false restores no acquisition; it lets Acquire succeed again, and until that call reads
// return INPUT_ERR_NOTACQUIRED.
void SetFocusLost(bool lost)
{
    ScriptedState& s = State();
    s.focusLost = lost;
    if (lost)
    {
        s.keyboardAcquired = false;
        s.mouseAcquired = false;
    }
}

// The acquisition flags are left alone, so a device acquired before Reset goes on receiving events
// after it.
void Reset()
{
    ScriptedState& s = State();
    s.keyEvents.Clear();
    s.mouseEvents.Clear();
    for (unsigned char& key : s.keys)
        key = 0;
    for (bool& button : s.buttons)
        button = false;
    s.focusLost = false;
}

} // namespace ScriptedInput
} // namespace PlatformInput
