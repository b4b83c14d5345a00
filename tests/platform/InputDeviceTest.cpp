/*
 * Checks the input layer from the bottom up: the table between SDL scan codes and key codes, the
 * devices driven by ScriptedInput, the replaceable tick source, and the SDL devices on a hidden
 * window. The scripted tests follow one path: a device is acquired, ScriptedInput feeds it events,
 * and GetBufferedData or GetDeviceState reads back what was kept. The script and the tick source
 * are shared by the whole process, so the tests that touch them put them back. The SDL tests cover
 * refusal, since their window has no focus, and character lookup, which works on a device that is
 * not acquired.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input/InputDevice.h"
#include "platform/input/KeyCodes.h"
#include "platform/input/ScriptedInput.h"

using namespace PlatformInput;

// Pins the table to literal numbers. The round trip test below would still pass if two keys had
// swapped their codes; this sample would not.
TEST(KeyCodeTable, KnownKeysMapBothWays)
{
    struct Case
    {
        SDL_Scancode scanCode;
        int keyCode;
        const char* name;
    };
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, 1, "Esc"},        {SDL_SCANCODE_1, 2, "1"},
        {SDL_SCANCODE_0, 11, "0"},              {SDL_SCANCODE_RETURN, 28, "Enter"},
        {SDL_SCANCODE_LCTRL, 29, "Ctrl"},       {SDL_SCANCODE_A, 30, "A"},
        {SDL_SCANCODE_GRAVE, 41, "`"},          {SDL_SCANCODE_LSHIFT, 42, "Shift"},
        {SDL_SCANCODE_RSHIFT, 54, "Right Shift"}, {SDL_SCANCODE_LALT, 56, "Alt"},
        {SDL_SCANCODE_SPACE, 57, "Space"},      {SDL_SCANCODE_F1, 59, "F1"},
        {SDL_SCANCODE_F12, 88, "F12"},          {SDL_SCANCODE_KP_ENTER, 156, "Num Enter"},
        {SDL_SCANCODE_RCTRL, 157, "Right Ctrl"}, {SDL_SCANCODE_PRINTSCREEN, 183, "Print Screen"},
        {SDL_SCANCODE_RALT, 184, "Right Alt"},  {SDL_SCANCODE_UP, 200, "Up"},
        {SDL_SCANCODE_DELETE, 211, "Delete"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.keyCode, KeyCodeFromSdlScanCode(c.scanCode));
        EXPECT_EQ(int(c.scanCode), SdlScanCodeFromKeyCode(c.keyCode));
        EXPECT_STREQ(c.name, KeyCodeName(c.keyCode));
    }
}

TEST(KeyCodeTable, EveryMappedCodeRoundTripsAndNoTwoScanCodesShareOne)
{
    // Counts the pairs seen from the key code side; the scan code side is counted below. If two
    // scan codes gave the same key code, the way back could return only one of them, and the other
    // would fail its check.
    int mapped = 0;
    for (int keyCode = 0; keyCode < 256; ++keyCode)
    {
        int scanCode = SdlScanCodeFromKeyCode(keyCode);
        if (scanCode == SDL_SCANCODE_UNKNOWN)
        {
            EXPECT_EQ(nullptr, KeyCodeName(keyCode)) << keyCode;
            continue;
        }
        ++mapped;
        EXPECT_EQ(keyCode, KeyCodeFromSdlScanCode(scanCode)) << keyCode;
        EXPECT_NE(nullptr, KeyCodeName(keyCode)) << keyCode;
    }
    // An empty table would pass both loops with 0 equal to 0, so the count needs a floor.
    EXPECT_GT(mapped, 100);

    int reverse = 0;
    for (int scanCode = 0; scanCode < SDL_NUM_SCANCODES; ++scanCode)
    {
        int keyCode = KeyCodeFromSdlScanCode(scanCode);
        // Key code 0 is the answer for a scan code without a key, so there is nothing to follow
        // back.
        if (keyCode == 0)
            continue;
        ++reverse;
        EXPECT_EQ(scanCode, SdlScanCodeFromKeyCode(keyCode)) << scanCode;
    }
    EXPECT_EQ(mapped, reverse);
}

TEST(KeyCodeTable, OutOfRangeCodesAreRefused)
{
    // 256 is one past the last key code but still below SDL_NUM_SCANCODES, which is itself one
    // past the last scan code. The same values go to both directions, so each must check its own
    // range.
    for (int bad : {-1, 256, 100000, int(SDL_NUM_SCANCODES)})
    {
        EXPECT_EQ(0, KeyCodeFromSdlScanCode(bad));
        EXPECT_EQ(int(SDL_SCANCODE_UNKNOWN), SdlScanCodeFromKeyCode(bad));
        EXPECT_EQ(nullptr, KeyCodeName(bad));
        EXPECT_EQ(0, UsLayoutChar(bad, false));
    }
}

namespace
{
class ScriptedDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override { ScriptedInput::Reset(); }
    void TearDown() override
    {
        // The devices go before the shared script is reset, so nothing of this test is left for
        // the next one.
        delete mKeyboard;
        delete mMouse;
        ScriptedInput::Reset();
    }

    // Member initialisers run before SetUp, so both devices already exist when the first Reset is
    // made, and it must leave them usable.
    KeyboardDevice* mKeyboard = CreateScriptedKeyboard();
    MouseDevice* mMouse = CreateScriptedMouse();
};
} // namespace

TEST_F(ScriptedDeviceTest, BuffersTimeStampedEventsOnlyWhileAcquired)
{
    // Sent before Acquire, so it must be lost: below, the count is 2 and the first time stamp is
    // 10, not 5.
    ScriptedInput::PressKey(30, 5);
    ASSERT_EQ(INPUT_ERR_NOTACQUIRED, mKeyboard->Poll());
    ASSERT_EQ(INPUT_OK, mKeyboard->Acquire());
    ScriptedInput::PressKey(30, 10);
    ScriptedInput::ReleaseKey(30, 20);

    KeyEvent events[4];
    // The count goes in as the room in the array and comes back as the number of events written.
    int count = 4;
    ASSERT_EQ(INPUT_OK, mKeyboard->GetBufferedData(events, &count));
    ASSERT_EQ(2, count);
    EXPECT_EQ(30, events[0].code);
    EXPECT_EQ(0x80, events[0].data);
    EXPECT_EQ(10u, events[0].timeStamp);
    EXPECT_EQ(0, events[1].data);
    EXPECT_EQ(20u, events[1].timeStamp);
}

TEST_F(ScriptedDeviceTest, OverflowKeepsTheOldestEventsAndIsReportedOnce)
{
    ASSERT_EQ(INPUT_OK, mKeyboard->Acquire());
    for (int i = 0; i < INPUT_BUFFER_SIZE + 5; ++i)
        ScriptedInput::PressKey(30, uint32_t(i));

    // Five more places than the device can hold, so the count that comes back is limited by the
    // device's buffer and not by the array.
    static KeyEvent events[INPUT_BUFFER_SIZE + 5];
    int count = INPUT_BUFFER_SIZE + 5;
    EXPECT_EQ(INPUT_BUFFER_OVERFLOW, mKeyboard->GetBufferedData(events, &count));
    EXPECT_EQ(INPUT_BUFFER_SIZE, count);
    // Stamps start at 0, so a first stamp of 0 shows that the newest five presses were dropped.
    // Had the oldest gone, it would be 5.
    EXPECT_EQ(0u, events[0].timeStamp);
    count = 1;
    EXPECT_EQ(INPUT_OK, mKeyboard->GetBufferedData(events, &count));
    EXPECT_EQ(0, count);

    // The key state is kept apart from the event buffer: the overflow and the emptying read leave
    // key 30 down, as no release was sent.
    unsigned char state[256];
    ASSERT_EQ(INPUT_OK, mKeyboard->GetDeviceState(state));
    EXPECT_EQ(0x80, state[30]);
    EXPECT_EQ(0, state[31]);
}

TEST_F(ScriptedDeviceTest, BadReadArgumentsAreRefused)
{
    ASSERT_EQ(INPUT_OK, mKeyboard->Acquire());
    int count = -1;
    KeyEvent event;
    EXPECT_EQ(INPUT_ERR_INVALIDPARAM, mKeyboard->GetBufferedData(&event, &count));
    // A valid count again, so that the null array is the only thing wrong with the next call.
    count = 1;
    EXPECT_EQ(INPUT_ERR_INVALIDPARAM, mKeyboard->GetBufferedData(nullptr, &count));
    EXPECT_EQ(INPUT_ERR_INVALIDPARAM, mKeyboard->GetBufferedData(&event, nullptr));
}

TEST_F(ScriptedDeviceTest, LosingTheFocusUnacquiresUntilItComesBack)
{
    ASSERT_EQ(INPUT_OK, mMouse->Acquire());
    ScriptedInput::SetFocusLost(true);
    EXPECT_EQ(INPUT_ERR_NOTACQUIRED, mMouse->Poll());
    EXPECT_EQ(INPUT_ERR_OTHERAPPHASPRIO, mMouse->Acquire());
    ScriptedInput::MoveMouse(5, 0); // not seen: the window has no focus
    ScriptedInput::SetFocusLost(false);
    ASSERT_EQ(INPUT_OK, mMouse->Acquire());
    ScriptedInput::MoveMouse(0, -3);
    ScriptedInput::PressMouseButton(1);

    MouseEvent events[4];
    int count = 4;
    ASSERT_EQ(INPUT_OK, mMouse->GetBufferedData(events, &count));
    // Two events show that the move by 5 was dropped for good, and that a move of 0 along X makes
    // no event of its own.
    ASSERT_EQ(2, count);
    EXPECT_EQ(MOUSE_Y, events[0].offset);
    EXPECT_EQ(-3, events[0].value);
    EXPECT_EQ(MOUSE_BUTTON0 + 1, events[1].offset);
    EXPECT_EQ(0x80, events[1].value);
}

TEST_F(ScriptedDeviceTest, CharactersFollowShiftAndCtrl)
{
    struct Case
    {
        int code;
        bool shift, ctrl, alt;
        char expected;
    };
    // An expected 0 means no character. Ctrl with A gives control code 1, while Ctrl with Alt, or
    // Ctrl with a digit, gives nothing; Alt alone changes nothing.
    const Case cases[] = {
        {30, false, false, false, 'a'}, {30, true, false, false, 'A'}, {30, false, true, false, 1},
        {30, false, true, true, 0},     {30, false, false, true, 'a'}, {2, false, false, false, '1'},
        {2, true, false, false, '!'},   {2, false, true, false, 0},    {57, false, false, false, ' '},
        {42, false, false, false, 0},   {59, false, false, false, 0},  {0x37, false, false, false, '*'},
        {255, false, false, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.expected, mKeyboard->KeyToChar(c.code, c.shift, c.ctrl, c.alt));
    }
    EXPECT_EQ("Right Shift", mKeyboard->GetKeyName(54));
    // The device answers an unknown code with an empty string, where KeyCodeName answers with
    // null.
    EXPECT_EQ("", mKeyboard->GetKeyName(0));
}

namespace
{
uint32_t gFakeTicks = 0;
uint32_t FakeTicks() { return gFakeTicks; }
} // namespace

TEST(InputTicks, TestClockReplacesTheSystemClock)
{
    SetTickSource(FakeTicks);
    gFakeTicks = 123456;
    EXPECT_EQ(123456u, GetTicks());
    // Null brings the built-in clock back, which also keeps the fake one from leaking into later
    // tests.
    SetTickSource(nullptr);
    EXPECT_NE(123456u, GetTicks());
}

namespace
{
// A window of SDL's dummy video driver: real SDL devices, but a window that
// never gets the input focus.
class SdlDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SDL picks its video driver while the subsystem starts, so the hint has to be set first.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        mWindow = SDL_CreateWindow("input", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        ASSERT_NE(nullptr, mWindow) << SDL_GetError();
        mKeyboard = CreateSdlKeyboard(mWindow);
        mMouse = CreateSdlMouse(mWindow);
    }

    // Runs even when an assertion in SetUp failed, so the window may be null here. The devices
    // were created on the window and are deleted before it.
    void TearDown() override
    {
        delete mKeyboard;
        delete mMouse;
        if (mWindow)
            SDL_DestroyWindow(mWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    SDL_Window* mWindow = nullptr;
    KeyboardDevice* mKeyboard = nullptr;
    MouseDevice* mMouse = nullptr;
};
} // namespace

TEST_F(SdlDeviceTest, NoWindowNoDevice)
{
    EXPECT_EQ(nullptr, CreateSdlKeyboard(nullptr));
    EXPECT_EQ(nullptr, CreateSdlMouse(nullptr));
}

TEST_F(SdlDeviceTest, WindowWithoutFocusIsNotAcquiredAndItsEventsAreNotKept)
{
    EXPECT_EQ(INPUT_ERR_OTHERAPPHASPRIO, mKeyboard->Acquire());
    EXPECT_EQ(INPUT_ERR_OTHERAPPHASPRIO, mMouse->Acquire());
    EXPECT_EQ(INPUT_ERR_NOTACQUIRED, mKeyboard->Poll());
    EXPECT_EQ(INPUT_ERR_NOTACQUIRED, mMouse->Poll());

    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    // The event carries this window's id, so it cannot be passed over as meant for another window.
    event.key.windowID = SDL_GetWindowID(mWindow);
    event.key.keysym.scancode = SDL_SCANCODE_A;
    SDL_PushEvent(&event);
    KeyEvent keys[2];
    int count = 2;
    EXPECT_EQ(INPUT_ERR_NOTACQUIRED, mKeyboard->GetBufferedData(keys, &count));
    unsigned char state[256];
    EXPECT_EQ(INPUT_ERR_NOTACQUIRED, mKeyboard->GetDeviceState(state));

    // The pump leaves no keyboard or mouse event behind in SDL's own queue.
    mKeyboard->Poll();
    // Peeking only looks, so a result of 0 means that the pushed key press was already taken out
    // by the device.
    EXPECT_EQ(0, SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_MOUSEWHEEL));
}

TEST_F(SdlDeviceTest, CharactersComeFromTheLayoutAndTheModifiers)
{
    struct Case
    {
        int code;
        bool shift, ctrl;
        char expected;
    };
    // No device is acquired here, yet characters are found. Code 14 gives character 8, while 211
    // gives none.
    const Case cases[] = {
        {30, false, false, 'a'}, {30, true, false, 'A'}, {30, false, true, 1},  {2, false, false, '1'},
        {2, true, false, '!'},   {57, false, false, ' '}, {59, false, false, 0}, {0x4F, false, false, '1'},
        {211, false, false, 0},  {14, false, false, 8},   {0, false, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.expected, mKeyboard->KeyToChar(c.code, c.shift, c.ctrl, false));
    }
    EXPECT_EQ("Num 1", mKeyboard->GetKeyName(0x4F));
}
