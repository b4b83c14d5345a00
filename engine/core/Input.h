#pragma once

#include <cstdint>
#include <string>

class Button;
namespace PlatformInput
{
class KeyboardDevice;
class MouseDevice;
}

// Called with the key code of every newly pressed (or repeating) key that the
// engine's key handler did not use. The launcher, an in-game panel and the
// editor set it directly; its result is ignored.
typedef bool (*InputKeyCallback)(int keyCode);

// Keyboard and mouse, read once per frame and turned into the engine's events.
// Keys are named by their DirectInput key codes everywhere (1 Escape, 28 Enter,
// 42 left Shift, 88 F12, ...). The fields are read directly by the camera, the
// interface panels, the player's control, the Lua library and the cursor.
class Input
{
public:
    // The name is kept as every caller spells it.
    static bool Initalize();
    static void Deinitialize();

    void Update();
    bool IsKeyDown(int code) const;
    char ScanCodeToChar(int code) const;
    std::string GetKeyName(int code) const;
    void SetMousePosition(int x, int y);
    void UnAcquire();
    void ClearKeyState();

    static const char* GetErrorText(int32_t result);

    float mMouseSensitivity = 1.0f;
    PlatformInput::KeyboardDevice* mKeyboard = nullptr;
    PlatformInput::MouseDevice* mMouse = nullptr;
    int mRepeatKey = -1;
    int32_t mRepeatTime = -1;
    float mMouseX = 0.0f;
    float mMouseY = 0.0f;
    float mMouseDX = 0.0f;
    float mMouseDY = 0.0f;
    int mWheelCount = 0;
    int mMouseButtons = 0;
    bool mShift = false;
    bool mAlt = false;
    bool mCtrl = false;
    float mWheelSpeed = 60.0f;
    unsigned char mKeyState[256] = {};
    InputKeyCallback mKeyCallback = nullptr;
    Button* mBackgroundButton = nullptr;

private:
    Input() = default;
    ~Input();

    // The key press being delivered and what it typed (the device's `typed`;
    // -1 when the device does not say), which ScanCodeToChar gives for it.
    int mDeliveredKey = -1;
    int mDeliveredTyped = -1;
    int mRepeatTyped = -1;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    bool CreateDevices();
    void CreateBackgroundButton();
    void DeliverKeyPress(int code);
    void ReadKeyboardBuffer();
    void ReadKeyboardImmediate();
    void ReadMouse();
};

extern Input* gInput;

// The same as Input::UnAcquire on gInput; nothing without it.
void Input_UnAcquire();
