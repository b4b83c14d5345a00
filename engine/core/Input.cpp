#include "engine/core/Input.h"

#include <climits>
#include <cstdlib>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "platform/input/InputDevice.h"
#include "platform/input/KeyCodes.h"

using namespace PlatformInput;

Input* gInput = nullptr;

namespace
{

const int KEY_LEFT_CTRL = 29;
const int KEY_LEFT_SHIFT = 42;
const int KEY_RIGHT_SHIFT = 54;
const int KEY_LEFT_ALT = 56;
const int KEY_RIGHT_CTRL = 157;
const int KEY_RIGHT_ALT = 184;

const uint32_t REPEAT_DELAY_MS = 1000;
const int32_t REPEAT_INTERVAL_MS = 70;

bool IsModifierKey(int code)
{
    return code == KEY_LEFT_SHIFT || code == KEY_RIGHT_SHIFT || code == KEY_LEFT_ALT || code == KEY_RIGHT_ALT ||
           code == KEY_LEFT_CTRL || code == KEY_RIGHT_CTRL;
}

// The key left of '1', which opens and closes the console.
const int kConsoleKey = 41;

bool ConsoleIsDown()
{
    return VX::gSystem && VX::gSystem->CIsDown();
}

void GetScreenSize(int* width, int* height)
{
    *width = 0;
    *height = 0;
    if (gRenderer)
        gRenderer->GetScreenSize(width, height);
}

// The background button draws nothing and keeps nothing of the clicks that
// reach it; it only stops them from falling through the root container.
class BackgroundButton : public Button
{
public:
    explicit BackgroundButton(Container* parent) : Button(parent) {}
    void Draw(int, int) override {}
    bool TakeFocus() override { return false; }
};

} // namespace

bool Input::Initalize()
{
    Deinitialize();
    gInput = new Input();

    VX::IniFile* ini = VX::IniFile::Open("config/system.ini");
    if (ini)
    {
        gInput->mWheelSpeed = float(std::atof(ini->GetValue("Input", "WheelSpeed", "60").c_str()));
        ini->SetValue("Input", "WheelSpeed", gInput->mWheelSpeed);
        VX::IniFile::Close(ini);
    }

    if (!gInput->CreateDevices())
        return false;

    int width, height;
    GetScreenSize(&width, &height);
    gInput->mMouseX = float(width / 2);
    gInput->mMouseY = float(height / 2);
    gInput->mWheelCount = 0;

    VX::System::CPrint("Input::Initalize(): done.");

    gInput->CreateBackgroundButton();
    gInput->mMouseButtons = 0;
    return true;
}

// Without a window (the null renderer, headless runs) both devices read the
// scripted source.
bool Input::CreateDevices()
{
    void* window = gRenderer ? gRenderer->GetWindowHandle() : nullptr;

    mKeyboard = window ? CreateSdlKeyboard(window) : CreateScriptedKeyboard();
    if (!mKeyboard)
    {
        Deinitialize();
        VX::System::CPrint("Error creating DirectInput keyboard device: %s", GetErrorText(INPUT_ERR_NOTINITIALIZED));
        return false;
    }
    int32_t result = mKeyboard->Acquire();
    if (result != INPUT_OK)
        VX::System::CPrint("Keyboard intialization failed: %s [IDirectInputDevice8::Acquire]", GetErrorText(result));

    mMouse = window ? CreateSdlMouse(window) : CreateScriptedMouse();
    if (!mMouse)
    {
        Deinitialize();
        VX::System::CPrint("Error creating DirectInput mouse device: %s", GetErrorText(INPUT_ERR_NOTINITIALIZED));
        return false;
    }
    result = mMouse->Acquire();
    if (result != INPUT_OK)
        VX::System::CPrint("Mouse intialization failed: %s [IDirectInputDevice8::Acquire]", GetErrorText(result));
    return true;
}

void Input::CreateBackgroundButton()
{
    if (!gRootContainer)
        return;
    mBackgroundButton = new BackgroundButton(gRootContainer);
    gRootContainer->SetChildPosition(mBackgroundButton, 0, 0, INT_MAX);
    mBackgroundButton->SetRelativeSize(1.0f, 1.0f);
    mBackgroundButton->SetTextColor(VX::RenderColor(0, 0, 0, 0));
    mBackgroundButton->SetColor(VX::RenderColor(0, 0, 0, 0));
}

void Input::Deinitialize()
{
    if (!gInput)
        return;
    delete gInput;
    gInput = nullptr;
}

Input::~Input()
{
    if (mKeyboard)
    {
        mKeyboard->Unacquire();
        delete mKeyboard;
    }
    if (mMouse)
    {
        mMouse->Unacquire();
        delete mMouse;
    }
    delete mBackgroundButton;
}

void Input::Update()
{
    if (mKeyboard->Poll() == INPUT_ERR_NOTACQUIRED && mKeyboard->Acquire() != INPUT_OK)
        return;
    if (mMouse->Poll() == INPUT_ERR_NOTACQUIRED && mMouse->Acquire() != INPUT_OK)
        return;

    ReadKeyboardBuffer();
    ReadMouse();
}

// Every newly pressed or repeating key: the engine's key handler first, the
// key callback only when the handler did not use it, the widgets only while
// the console is closed.
void Input::DeliverKeyPress(int code)
{
    const bool wasDown = ConsoleIsDown();
    if (!VX::System::KeyFunc(code) && mKeyCallback)
        mKeyCallback(code);
    // The key that closes the console is the console's: it must not land as
    // a character in the box that has the focus (a profile name, a chat line).
    const bool closedTheConsole = wasDown && !ConsoleIsDown() && code == kConsoleKey;
    if (!ConsoleIsDown() && !closedTheConsole && gRootContainer)
        gRootContainer->OnKeyDown(code, mShift, mCtrl, mAlt);
}

void Input::ReadKeyboardBuffer()
{
    // On the stack: a key callback may run a loop that pumps the engine, and
    // with it this function, before the outer call has gone through its events.
    KeyEvent events[INPUT_BUFFER_SIZE];
    int count = INPUT_BUFFER_SIZE;
    if (mKeyboard->GetBufferedData(events, &count) != INPUT_OK)
    {
        ReadKeyboardImmediate();
        return;
    }

    for (int i = 0; i < count; ++i)
    {
        const int code = events[i].code;
        if (code < 0 || code > 255)
            continue;
        const bool pressed = (events[i].data & 0x80) != 0;
        mKeyState[code] = pressed ? 1 : 0;
        if (pressed)
        {
            if (code == KEY_LEFT_SHIFT || code == KEY_RIGHT_SHIFT)
                mShift = true;
            if (code == KEY_LEFT_ALT || code == KEY_RIGHT_ALT)
                mAlt = true;
            if (code == KEY_LEFT_CTRL || code == KEY_RIGHT_CTRL)
                mCtrl = true;
            mDeliveredKey = code;
            mDeliveredTyped = events[i].typed;
            DeliverKeyPress(code);
            mDeliveredKey = -1;
            // F12 (88) would switch to the next keyboard layout of the process;
            // the desktops this runs on keep the layout per session, not per
            // process, so the key switches nothing here.
            const int32_t stamp = int32_t(events[i].timeStamp);
            if (!IsModifierKey(code) && (mRepeatTime == -1 || stamp > mRepeatTime))
            {
                mRepeatKey = code;
                mRepeatTime = stamp;
                mRepeatTyped = events[i].typed;
            }
        }
        else
        {
            if (code == KEY_LEFT_SHIFT || code == KEY_RIGHT_SHIFT)
                mShift = mKeyState[code == KEY_LEFT_SHIFT ? KEY_RIGHT_SHIFT : KEY_LEFT_SHIFT] != 0;
            if (code == KEY_LEFT_ALT || code == KEY_RIGHT_ALT)
                mAlt = mKeyState[code == KEY_LEFT_ALT ? KEY_RIGHT_ALT : KEY_LEFT_ALT] != 0;
            if (code == KEY_LEFT_CTRL || code == KEY_RIGHT_CTRL)
                mCtrl = mKeyState[code == KEY_LEFT_CTRL ? KEY_RIGHT_CTRL : KEY_LEFT_CTRL] != 0;
            if (!ConsoleIsDown() && gRootContainer)
                gRootContainer->OnKeyUp(code, mShift, mCtrl, mAlt);
            if (code == mRepeatKey)
            {
                mRepeatKey = -1;
                mRepeatTime = -1;
            }
        }
    }

    // A held key repeats a second after its press, then every 70 ms, at most
    // once per frame.
    if (mRepeatKey != -1 && GetTicks() - uint32_t(mRepeatTime) > REPEAT_DELAY_MS)
    {
        mDeliveredKey = mRepeatKey;
        mDeliveredTyped = mRepeatTyped;
        DeliverKeyPress(mRepeatKey);
        mDeliveredKey = -1;
        mRepeatTime += REPEAT_INTERVAL_MS;
    }
}

// The buffer overflowed or could not be read: start again from the keys that
// are held now, each one counting as a new press.
void Input::ReadKeyboardImmediate()
{
    mKeyboard->Acquire();
    mRepeatKey = -1;
    mRepeatTime = -1;
    ClearKeyState();

    unsigned char state[256] = {};
    const int32_t result = mKeyboard->GetDeviceState(state);
    // Errors are reported as Input::Update(), the call that reads the keyboard,
    // on purpose.
    if (result != INPUT_OK)
    {
        if (result == INPUT_ERR_INPUTLOST || result == INPUT_ERR_NOTACQUIRED)
            mKeyboard->Acquire();
        else
            VX::System::CPrint("Input::Update(): Keyboard error : %s", GetErrorText(result));
        return;
    }

    mShift = (state[KEY_LEFT_SHIFT] & 0x80) || (state[KEY_RIGHT_SHIFT] & 0x80);
    mCtrl = (state[KEY_LEFT_CTRL] & 0x80) || (state[KEY_RIGHT_CTRL] & 0x80);
    mAlt = (state[KEY_LEFT_ALT] & 0x80) || (state[KEY_RIGHT_ALT] & 0x80);
    // The key handler asks IsKeyDown (Alt+Enter), so the state is in place first.
    for (int code = 0; code < 256; ++code)
        mKeyState[code] = state[code];
    for (int code = 0; code < 256; ++code)
    {
        if (state[code] & 0x80)
            DeliverKeyPress(code);
    }
}

void Input::ReadMouse()
{
    int width, height;
    GetScreenSize(&width, &height);
    // The motion as the mouse made it, the part beyond the screen's edge too.
    float motionX = 0.0f;
    float motionY = 0.0f;
    // Without a screen (no renderer yet) there is no edge to keep it inside.
    auto keepInside = [&]() {
        if (width <= 0 || height <= 0)
            return;
        if (mMouseX < 0.0f)
            mMouseX = 0.0f;
        else if (mMouseX >= float(width))
            mMouseX = float(width - 1);
        if (mMouseY < 0.0f)
            mMouseY = 0.0f;
        else if (mMouseY >= float(height))
            mMouseY = float(height - 1);
    };
    // A move the widgets have not been told of yet.
    bool moveUntold = false;

    for (;;)
    {
        MouseEvent event;
        int count = 1;
        const int32_t result = mMouse->GetBufferedData(&event, &count);
        if (result == INPUT_ERR_INPUTLOST || result == INPUT_ERR_NOTACQUIRED)
        {
            mMouse->Acquire();
            break;
        }
        if (result < 0 || count == 0)
            break;

        if (event.offset == MOUSE_X)
        {
            motionX += float(event.value) * mMouseSensitivity;
            mMouseX += float(event.value) * mMouseSensitivity;
            moveUntold = true;
        }
        else if (event.offset == MOUSE_Y)
        {
            motionY += float(event.value) * mMouseSensitivity;
            mMouseY += float(event.value) * mMouseSensitivity;
            moveUntold = true;
        }
        else if (event.offset == MOUSE_Z)
        {
            mWheelCount += event.value > 0 ? 1 : -1;
        }
        else if (event.offset >= MOUSE_BUTTON0 && event.offset <= MOUSE_BUTTON0 + 2)
        {
            // A press comes where the pointer is when it is pressed: a move
            // and a click within one frame (a slow frame, a quick hand) click
            // where the move ended, not where the frame began.
            keepInside();
            if (moveUntold && gRootContainer)
                gRootContainer->OnMouseMove(int(mMouseX), int(mMouseY));
            moveUntold = false;
            const int button = event.offset - MOUSE_BUTTON0;
            if (event.value & 0x80)
            {
                if (gRootContainer)
                    gRootContainer->OnMouseDown(button, int(mMouseX), int(mMouseY));
                mMouseButtons |= 1 << button;
            }
            else
            {
                if (gRootContainer)
                    gRootContainer->OnMouseUp(button, int(mMouseX), int(mMouseY));
                mMouseButtons &= ~(1 << button);
            }
        }
    }

    keepInside();
    mMouseDX = motionX;
    mMouseDY = motionY;

    if (gRootContainer)
    {
        gRootContainer->OnMouseHover();
        if (moveUntold)
            gRootContainer->OnMouseMove(int(mMouseX), int(mMouseY));
    }
}

bool Input::IsKeyDown(int code) const
{
    return code >= 0 && code < 256 && mKeyState[code] != 0;
}

char Input::ScanCodeToChar(int code) const
{
    if (code < 0 || code > 255 || !mKeyboard)
        return 0;
    const char fromKey = mKeyboard->KeyToChar(code, mShift, mCtrl, mAlt);
    if (code != mDeliveredKey || mDeliveredTyped < 0)
        return fromKey;
    // The desktop said what the press typed: that is the character, in any
    // layout. Keys that type no text keep their control codes (Return,
    // Backspace, Tab) and Ctrl's letters.
    if (mDeliveredTyped > 0)
        return static_cast<char>(mDeliveredTyped);
    const unsigned char control = static_cast<unsigned char>(fromKey);
    return control != 0 && (control < 0x20 || control == 0x7F) ? fromKey : 0;
}

std::string Input::GetKeyName(int code) const
{
    std::string name = mKeyboard ? mKeyboard->GetKeyName(code) : std::string();
    return name.empty() ? "<unknown>" : name;
}

void Input::SetMousePosition(int x, int y)
{
    mMouseX = float(x);
    mMouseY = float(y);
    if (gRootContainer)
        gRootContainer->OnMouseMove(x, y);
}

void Input::UnAcquire()
{
    mKeyboard->Unacquire();
    mMouse->Unacquire();
}

void Input::ClearKeyState()
{
    for (unsigned char& key : mKeyState)
        key = 0;
}

const char* Input::GetErrorText(int32_t result)
{
    switch (result)
    {
    case INPUT_E_PENDING: return "E_PENDING";
    case INPUT_ERR_OTHERAPPHASPRIO: return "DIERR_OTHERAPPHASPRIO";
    case INPUT_ERR_NOTACQUIRED: return "DIERR_NOTACQUIRED";
    case INPUT_ERR_NOTINITIALIZED: return "DIERR_NOTINITIALIZED";
    case INPUT_ERR_INPUTLOST: return "DIERR_INPUTLOST";
    case INPUT_ERR_INVALIDPARAM: return "DIERR_INVALIDPARAM";
    default: return "unknown error";
    }
}

void Input_UnAcquire()
{
    if (gInput)
        gInput->UnAcquire();
}
