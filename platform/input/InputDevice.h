#pragma once

#include <cstdint>
#include <string>

// The keyboard and mouse devices under the engine's Input: buffered,
// time-stamped events and the immediate key state, with key codes in the
// DirectInput numbering the whole game uses. The SDL2 devices read the
// renderer's window; the scripted devices read ScriptedInput (tests, headless).
namespace PlatformInput
{

// Results, numbered like the DirectInput codes the engine's messages name.
const int32_t INPUT_OK = 0;
const int32_t INPUT_BUFFER_OVERFLOW = 1; // success, but events were lost
const int32_t INPUT_E_PENDING = static_cast<int32_t>(0x8000000Au);
const int32_t INPUT_ERR_OTHERAPPHASPRIO = static_cast<int32_t>(0x80070005u);
const int32_t INPUT_ERR_NOTACQUIRED = static_cast<int32_t>(0x8007000Cu);
const int32_t INPUT_ERR_NOTINITIALIZED = static_cast<int32_t>(0x80070015u);
const int32_t INPUT_ERR_INPUTLOST = static_cast<int32_t>(0x8007001Eu);
const int32_t INPUT_ERR_INVALIDPARAM = static_cast<int32_t>(0x80070057u);

// Events a device keeps until they are read; older ones beyond it are lost.
const int INPUT_BUFFER_SIZE = 1023;

struct KeyEvent
{
    int code;            // key code, 0 to 255
    uint8_t data;        // bit 0x80 set: pressed
    uint32_t timeStamp;  // millisecond tick of GetTicks
    // What a press typed under the desktop's layout, as a Windows-1252 byte:
    // -1 when the device does not know (the key's character is then worked
    // out from the key and the modifiers), 0 when the press typed nothing
    // the code page has (a dead key, an arrow, a character it lacks).
    int typed = -1;
};

// Offsets of the eight-button mouse data: three axes, then the buttons.
enum EMouseOffset
{
    MOUSE_X = 0,
    MOUSE_Y = 4,
    MOUSE_Z = 8,
    MOUSE_BUTTON0 = 12, // left; 13 right, 14 middle, up to 19
    MOUSE_BUTTON7 = 19,
};

struct MouseEvent
{
    int offset;          // EMouseOffset
    int32_t value;       // axes: relative movement; buttons: 0x80 pressed, 0 released
    uint32_t timeStamp;
};

class KeyboardDevice
{
public:
    virtual ~KeyboardDevice() {}
    virtual int32_t Acquire() = 0;
    virtual int32_t Unacquire() = 0;
    // INPUT_ERR_NOTACQUIRED while the device is not acquired.
    virtual int32_t Poll() = 0;
    // Takes up to *count events, oldest first; *count becomes the number taken.
    // INPUT_BUFFER_OVERFLOW when events were lost since the last read.
    virtual int32_t GetBufferedData(KeyEvent* events, int* count) = 0;
    // 256 bytes, bit 0x80 set for every held key.
    virtual int32_t GetDeviceState(unsigned char state[256]) = 0;
    // Empty when the device has no name for the key.
    virtual std::string GetKeyName(int code) = 0;
    // The one 8-bit character the key gives with these modifiers under the
    // current layout, or 0.
    virtual char KeyToChar(int code, bool shift, bool ctrl, bool alt) = 0;
};

class MouseDevice
{
public:
    virtual ~MouseDevice() {}
    virtual int32_t Acquire() = 0;
    virtual int32_t Unacquire() = 0;
    virtual int32_t Poll() = 0;
    // As KeyboardDevice::GetBufferedData.
    virtual int32_t GetBufferedData(MouseEvent* events, int* count) = 0;
};

// Devices on the renderer's window (an SDL_Window*); null without a window.
KeyboardDevice* CreateSdlKeyboard(void* window);
MouseDevice* CreateSdlMouse(void* window);
// Devices fed by ScriptedInput.
KeyboardDevice* CreateScriptedKeyboard();
MouseDevice* CreateScriptedMouse();

// The millisecond tick that event time stamps and key repeat use. Tests set
// their own clock; null restores the system's.
typedef uint32_t (*TickSource)();
uint32_t GetTicks();
void SetTickSource(TickSource source);

} // namespace PlatformInput
