#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/core/Input.h"
#include "engine/core/System.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "platform/input/InputDevice.h"
#include "platform/input/ScriptedInput.h"
#include "tests/support/TempFolder.h"

using PlatformInput::ScriptedInput::PressKey;
using PlatformInput::ScriptedInput::ReleaseKey;
namespace Scripted = PlatformInput::ScriptedInput;

namespace
{

const int KEY_A = 30;
const int KEY_S = 31;
const int KEY_D = 32;
const int KEY_LSHIFT = 42;
const int KEY_RSHIFT = 54;
const int KEY_CONSOLE = 41;

std::vector<std::string> gEvents;
uint32_t gNow = 0;
uint32_t TestTicks() { return gNow; }

bool RecordCallback(int code)
{
    gEvents.push_back("callback " + std::to_string(code));
    return false;
}

// Takes the focus and records what reaches it.
class RecordingWidget : public VX::Widget
{
public:
    explicit RecordingWidget(Container* parent) : VX::Widget(parent) {}
    bool TakeFocus() override { return true; }
    void OnKeyDown(int key, bool shift, bool ctrl, bool alt) override
    {
        char text[64];
        std::snprintf(text, sizeof text, "down %d%s%s%s", key, shift ? " shift" : "", ctrl ? " ctrl" : "",
                      alt ? " alt" : "");
        gEvents.push_back(text);
    }
    void OnKeyUp(int key, bool, bool, bool) override { gEvents.push_back("up " + std::to_string(key)); }
    void OnMouseDown(int button, int x, int y) override { Mouse("mdown", button, x, y); }
    void OnMouseUp(int button, int x, int y) override { Mouse("mup", button, x, y); }
    void OnMouseMove(int x, int y) override { Mouse("move", -1, x, y); }

private:
    void Mouse(const char* what, int button, int x, int y)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%s %d %d,%d", what, button, x, y);
        gEvents.push_back(text);
    }
};

std::vector<std::string> TakeEvents()
{
    std::vector<std::string> events;
    events.swap(gEvents);
    return events;
}

// Input on the scripted source without the rest of the engine: the key handler
// uses no key, so every press goes on to the callback and the widgets.
class InputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gEvents.clear();
        gNow = 100000;
        PlatformInput::SetTickSource(TestTicks);
        Scripted::Reset();
        gRootContainer = mRoot = new Container(nullptr, true);
        mWidget = new RecordingWidget(mRoot);
        mWidget->SetSize(200, 100);
        ASSERT_TRUE(mRoot->SetFocus(mWidget));
        ASSERT_TRUE(Input::Initalize());
        gInput->mKeyCallback = RecordCallback;
    }

    void TearDown() override
    {
        Input::Deinitialize();
        delete mWidget;
        delete mRoot;
        gRootContainer = nullptr;
        PlatformInput::SetTickSource(nullptr);
        Scripted::Reset();
    }

    void UpdateAt(uint32_t now)
    {
        gNow = now;
        gInput->Update();
    }

    TestSupport::TempFolder mFolder{"input"};
    Container* mRoot = nullptr;
    RecordingWidget* mWidget = nullptr;
};

} // namespace

TEST_F(InputTest, HeldKeyRepeatsAfterOneSecondThenEvery70Milliseconds)
{
    struct Step
    {
        uint32_t time;
        int press;   // key pressed at that time, 0 none
        int release; // key released at that time, 0 none
        int presses; // presses delivered by the update at that time
    };
    const Step steps[] = {
        {100000, KEY_A, 0, 1}, {100500, 0, 0, 0}, {101000, 0, 0, 0}, {101001, 0, 0, 1},
        {101050, 0, 0, 0},     {101070, 0, 0, 0}, {101071, 0, 0, 1}, {101141, 0, 0, 1},
        // A long frame delivers one repeat only; the next frames catch up.
        {103000, 0, 0, 1},     {103001, 0, 0, 1}, {103002, 0, KEY_A, 0}, {106000, 0, 0, 0},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.time);
        gNow = step.time;
        if (step.press)
            PressKey(step.press);
        if (step.release)
            ReleaseKey(step.release);
        UpdateAt(step.time);
        int presses = 0;
        for (const std::string& event : TakeEvents())
            presses += event == "callback 30";
        EXPECT_EQ(step.presses, presses);
    }
}

TEST_F(InputTest, RepeatTimingComesFromTheEventTimeStamp)
{
    // Pressed 400 ms before the frame that reads it.
    PressKey(KEY_A, 99600);
    UpdateAt(100000);
    TakeEvents();
    UpdateAt(100600);
    EXPECT_TRUE(TakeEvents().empty());
    UpdateAt(100601);
    EXPECT_EQ(std::vector<std::string>({"callback 30", "down 30"}), TakeEvents());
}

TEST_F(InputTest, ModifiersNeverRepeatAndBothShiftsAreTracked)
{
    PressKey(KEY_LSHIFT);
    PressKey(KEY_RSHIFT);
    UpdateAt(100000);
    EXPECT_TRUE(gInput->mShift);
    UpdateAt(105000);
    ReleaseKey(KEY_LSHIFT);
    UpdateAt(105001);
    EXPECT_TRUE(gInput->mShift);
    EXPECT_EQ('A', gInput->ScanCodeToChar(KEY_A));
    ReleaseKey(KEY_RSHIFT);
    UpdateAt(105002);
    EXPECT_FALSE(gInput->mShift);
    EXPECT_EQ('a', gInput->ScanCodeToChar(KEY_A));

    EXPECT_EQ(std::vector<std::string>({"callback 42", "down 42 shift", "callback 54", "down 54 shift", "up 42",
                                        "up 54"}),
              TakeEvents());
}

// What a press types is what the desktop's text input said it typed, under
// any layout: AltGr's third level, a dead key's accented letter, a character
// the US layout puts elsewhere. Keys that type no text keep their control
// codes; without a word from the desktop the key's own character stands.
TEST_F(InputTest, APressTypesWhatTheDesktopSaidItTyped)
{
    class TypingWidget : public VX::Widget
    {
    public:
        explicit TypingWidget(Container* parent) : VX::Widget(parent) {}
        bool TakeFocus() override { return true; }
        void OnKeyDown(int key, bool, bool, bool) override
        {
            if (const char c = gInput->ScanCodeToChar(key))
                mTyped += c;
        }
        std::string mTyped;
    };
    TypingWidget typing(mRoot);
    ASSERT_TRUE(mRoot->SetFocus(&typing));
    const int KEY_Q = 16, KEY_2 = 3, KEY_RALT = 184, KEY_RETURN = 28, KEY_DEAD = 13, KEY_S = 31;
    PressKey(KEY_RALT);
    Scripted::TypeKey(KEY_Q, '@');
    ReleaseKey(KEY_Q);
    ReleaseKey(KEY_RALT);
    PressKey(KEY_LSHIFT);
    Scripted::TypeKey(KEY_2, '"');
    ReleaseKey(KEY_2);
    ReleaseKey(KEY_LSHIFT);
    Scripted::TypeKey(KEY_DEAD, 0);
    Scripted::TypeKey(KEY_A, 0xE4);
    Scripted::TypeKey(KEY_S, 0xDF);
    Scripted::TypeKey(KEY_RETURN, 0);
    PressKey(KEY_A);
    UpdateAt(100000);
    EXPECT_EQ(typing.mTyped, "@\"\xE4\xDF\ra");
    ASSERT_TRUE(mRoot->SetFocus(mWidget));
}

TEST_F(InputTest, PressGoesToCallbackThenWidgetsAndReleaseOnlyToWidgets)
{
    PressKey(KEY_A);
    ReleaseKey(KEY_A);
    UpdateAt(100000);
    EXPECT_EQ(std::vector<std::string>({"callback 30", "down 30", "up 30"}), TakeEvents());
    EXPECT_FALSE(gInput->IsKeyDown(KEY_A));

    PressKey(KEY_A);
    UpdateAt(100001);
    EXPECT_TRUE(gInput->IsKeyDown(KEY_A));
    EXPECT_FALSE(gInput->IsKeyDown(-1));
    EXPECT_FALSE(gInput->IsKeyDown(256));
    gInput->ClearKeyState();
    EXPECT_FALSE(gInput->IsKeyDown(KEY_A));
}

TEST_F(InputTest, BufferOverflowDeliversEveryHeldKeyAsANewPress)
{
    PressKey(KEY_A);
    PressKey(KEY_S);
    for (int i = 0; i < 600; ++i)
    {
        PressKey(KEY_D);
        ReleaseKey(KEY_D);
    }
    UpdateAt(100000);
    EXPECT_EQ(std::vector<std::string>({"callback 30", "down 30", "callback 31", "down 31"}), TakeEvents());
    EXPECT_TRUE(gInput->IsKeyDown(KEY_A));
    EXPECT_FALSE(gInput->IsKeyDown(KEY_D));
    // Presses from the immediate state start no repeat.
    UpdateAt(102000);
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(InputTest, MouseMovementButtonsAndWheel)
{
    gInput->SetMousePosition(10, 20);
    EXPECT_EQ(std::vector<std::string>({"move -1 10,20"}), TakeEvents());
    gInput->mMouseSensitivity = 2.0f;

    // The press of the same frame lands where the mouse is when it is
    // pressed, the widgets told of the move first: a quick hand that moves
    // onto a box and clicks within one frame clicks the box.
    Scripted::MoveMouse(3, -4);
    Scripted::PressMouseButton(0);
    Scripted::TurnWheel(120);
    Scripted::TurnWheel(-120);
    Scripted::TurnWheel(-5);
    UpdateAt(100000);
    EXPECT_EQ(std::vector<std::string>({"move -1 16,12", "mdown 0 16,12"}), TakeEvents());
    EXPECT_FLOAT_EQ(16.0f, gInput->mMouseX);
    EXPECT_FLOAT_EQ(12.0f, gInput->mMouseY);
    EXPECT_FLOAT_EQ(6.0f, gInput->mMouseDX);
    EXPECT_FLOAT_EQ(-8.0f, gInput->mMouseDY);
    EXPECT_EQ(-1, gInput->mWheelCount);
    EXPECT_EQ(1, gInput->mMouseButtons);

    Scripted::PressMouseButton(1);
    Scripted::PressMouseButton(5); // beyond the middle button: ignored
    UpdateAt(100001);
    EXPECT_EQ(3, gInput->mMouseButtons);
    Scripted::ReleaseMouseButton(0);
    UpdateAt(100002);
    EXPECT_EQ(2, gInput->mMouseButtons);
    EXPECT_FLOAT_EQ(0.0f, gInput->mMouseDX);
    EXPECT_EQ(std::vector<std::string>({"mdown 1 16,12", "mup 0 16,12"}), TakeEvents());
}

TEST_F(InputTest, NothingIsDeliveredWhileTheWindowHasNoFocus)
{
    Scripted::SetFocusLost(true);
    PressKey(KEY_A);
    Scripted::MoveMouse(5, 5);
    UpdateAt(100000);
    UpdateAt(102000);
    EXPECT_TRUE(TakeEvents().empty());

    Scripted::SetFocusLost(false);
    UpdateAt(102001); // acquires again
    PressKey(KEY_S);
    UpdateAt(102002);
    EXPECT_EQ(std::vector<std::string>({"callback 31", "down 31"}), TakeEvents());

    gInput->UnAcquire();
    PressKey(KEY_D);
    Input_UnAcquire();
    UpdateAt(102003); // the key went by while unacquired
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(InputTest, WheelSpeedIsReadAndWrittenBack)
{
    Input::Deinitialize();
    {
        VX::IniFile* ini = VX::IniFile::Open("config/system.ini");
        ASSERT_NE(nullptr, ini);
        ini->SetValue("Input", "WheelSpeed", "12.5");
        VX::IniFile::Close(ini);
    }
    ASSERT_TRUE(Input::Initalize());
    EXPECT_FLOAT_EQ(12.5f, gInput->mWheelSpeed);
    Input::Deinitialize();
    std::filesystem::remove("config/system.ini");

    ASSERT_TRUE(Input::Initalize());
    EXPECT_FLOAT_EQ(60.0f, gInput->mWheelSpeed);
    EXPECT_NE(std::string::npos, TestSupport::ReadFile("config/system.ini").find("60.000000"));
}

TEST(InputErrorText, NamesTheKnownCodes)
{
    struct Case
    {
        uint32_t code;
        const char* name;
    };
    const Case cases[] = {
        {0x8000000A, "E_PENDING"},           {0x80070005, "DIERR_OTHERAPPHASPRIO"},
        {0x8007000C, "DIERR_NOTACQUIRED"},   {0x80070015, "DIERR_NOTINITIALIZED"},
        {0x8007001E, "DIERR_INPUTLOST"},     {0x80070057, "DIERR_INVALIDPARAM"},
        {0, "unknown error"},                {0x80004005, "unknown error"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.name, Input::GetErrorText(int32_t(c.code)));
}

TEST(InputKeyNames, ComeFromTheTableOrAreUnknown)
{
    TestSupport::TempFolder folder("inputnames");
    Scripted::Reset();
    ASSERT_TRUE(Input::Initalize());
    EXPECT_EQ("Esc", gInput->GetKeyName(1));
    EXPECT_EQ("Right Alt", gInput->GetKeyName(184));
    EXPECT_EQ("<unknown>", gInput->GetKeyName(0));
    EXPECT_EQ("<unknown>", gInput->GetKeyName(999));
    EXPECT_EQ(0, gInput->ScanCodeToChar(999));
    Input::Deinitialize();
    EXPECT_EQ(nullptr, gInput);
}

namespace
{

// The whole engine on the null renderer, in a program folder of its own: the
// console's key handler, the root container and the screen are the real ones.
class InputInEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gEvents.clear();
        gNow = 100000;
        PlatformInput::SetTickSource(TestTicks);
        Scripted::Reset();
        std::filesystem::create_directories("Renderers");
        std::filesystem::copy_file(TARNWICK_GAME_DIR "/Renderers/RendererNull.so", "Renderers/RendererNull.so",
                                   std::filesystem::copy_options::overwrite_existing);
        TestSupport::WriteFile("config/system.ini", "[System]\nExitedProperly=1\n[RendererFactory]\n"
                                                    "UsedRendererDLL=Renderers\\RendererNull.so\n");
        setenv("TARNWICK_PROGRAM_DIR", std::filesystem::current_path().c_str(), 1);
        ASSERT_TRUE(VX::System::Initialize("Renderers/"));
        ASSERT_NE(nullptr, gInput);
        gInput->mKeyCallback = RecordCallback;
        mWidget = new RecordingWidget(gRootContainer);
        mWidget->SetSize(200, 100);
        ASSERT_TRUE(gRootContainer->SetFocus(mWidget));
    }

    void TearDown() override
    {
        delete mWidget;
        VX::System::Destroy();
        unsetenv("TARNWICK_PROGRAM_DIR");
        PlatformInput::SetTickSource(nullptr);
        Scripted::Reset();
    }

    void UpdateAt(uint32_t now)
    {
        gNow = now;
        gInput->Update();
    }

    TestSupport::TempFolder mFolder{"inputengine"};
    RecordingWidget* mWidget = nullptr;
};

} // namespace

TEST_F(InputInEngineTest, KeyHandlerFirstCallbackOnlyWhenDeclinedWidgetsOnlyWithConsoleClosed)
{
    // The console key is the handler's own: the callback never sees it, and
    // the console is open by the time the widgets would.
    PressKey(KEY_CONSOLE);
    ReleaseKey(KEY_CONSOLE);
    UpdateAt(100000);
    EXPECT_TRUE(VX::gSystem->CIsDown());
    EXPECT_TRUE(TakeEvents().empty());

    // With the console open, typing edits its line: the handler takes every
    // key, and neither the callback nor the widgets see it.
    PressKey(KEY_A);
    ReleaseKey(KEY_A);
    UpdateAt(100001);
    EXPECT_TRUE(TakeEvents().empty());

    // Closing it: the key is the console's too, and types nothing into the
    // widget that has the focus; only its release reaches the widgets.
    PressKey(KEY_CONSOLE);
    ReleaseKey(KEY_CONSOLE);
    UpdateAt(100002);
    EXPECT_FALSE(VX::gSystem->CIsDown());
    EXPECT_EQ(std::vector<std::string>({"up 41"}), TakeEvents());

    PressKey(KEY_A);
    ReleaseKey(KEY_A);
    UpdateAt(100003);
    EXPECT_EQ(std::vector<std::string>({"callback 30", "down 30", "up 30"}), TakeEvents());
}

TEST_F(InputInEngineTest, ConsoleKeyRepeatsLikeAnyOther)
{
    PressKey(KEY_CONSOLE);
    UpdateAt(100000);
    EXPECT_TRUE(VX::gSystem->CIsDown());
    UpdateAt(101001);
    EXPECT_FALSE(VX::gSystem->CIsDown());
    UpdateAt(101071);
    EXPECT_TRUE(VX::gSystem->CIsDown());
}

TEST_F(InputInEngineTest, MouseStartsCentredAndStaysOnTheScreen)
{
    int width = 0, height = 0;
    gRenderer->GetScreenSize(&width, &height);
    ASSERT_GT(width, 0);
    EXPECT_FLOAT_EQ(float(width / 2), gInput->mMouseX);
    EXPECT_FLOAT_EQ(float(height / 2), gInput->mMouseY);

    Scripted::MoveMouse(width, -height);
    UpdateAt(100000);
    EXPECT_FLOAT_EQ(float(width - 1), gInput->mMouseX);
    EXPECT_FLOAT_EQ(0.0f, gInput->mMouseY);
    EXPECT_FLOAT_EQ(float(width), gInput->mMouseDX);
    EXPECT_FLOAT_EQ(float(-height), gInput->mMouseDY);
}

TEST_F(InputInEngineTest, ClickOnNoWidgetLandsOnTheBackgroundButtonAndKeepsTheFocus)
{
    ASSERT_NE(nullptr, gInput->mBackgroundButton);
    int x = 0, y = 0, z = 0;
    gRootContainer->GetChildPositionZ(gInput->mBackgroundButton, &x, &y, &z);
    EXPECT_EQ(2147483647, z);

    gInput->SetMousePosition(500, 500); // outside the recording widget
    TakeEvents();
    Scripted::PressMouseButton(0);
    Scripted::ReleaseMouseButton(0);
    UpdateAt(100000);
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(mWidget, gRootContainer->GetFocus());
}
