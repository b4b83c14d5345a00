// The real program in a window of the OpenGL module under a virtual X server,
// worked through SDL's own events: the border scroll speed is dragged to its
// fastest and Invert Drag ticked on the profile's MOUSE page, a skirmish is
// started from the menus, the pointer held at the window's right edge
// scrolls the camera at the speed that setting gives, well above the
// default's, the mouse moved right with space held pans it the other way,
// and with Alt held turns it the other way (Invert Rotation X ticked too).
// A table of drag and rotation speeds set on the same page, each in a game of
// its own: a pan moves the camera, and a turn turns it, by as much per unit of
// mouse movement as the step set gives, and Invert Rotation Y tilts it the
// other way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/core/Input.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/render/RtsCamera.h"
#include "engine/ui/Slider.h"
#include "game/core/Profile.h"
#include "tests/platform/support/SdlEventQueue.h"
#include "tests/ui/frontend/WindowPointer.h"
#include "tests/app/ingame/SkirmishRun.h"
#include "ui/ingame/InGameLobby.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/UILayers.h"
#include "ui/options/MouseOptions.h"
#include "ui/options/OptionCheckButton.h"

namespace
{
using namespace SkirmishRun;

// How far the camera's pivot is followed along the edge scroll and the drag.
const float kScrolledUnits = 15.0f;
const float kDraggedUnits = 3.0f;
const int kSpaceKey = 57;
const int kAltKey = 56;
// How far the camera's turn is followed, in radians.
const float kTurned = 0.2f;

struct Scrolling
{
    int step = -1;
    int stored = -1;
    float zoom = 0.0f;
    float speedSetting = 0.0f;
    VX::Vec3f from;
    VX::Vec3f to;
    double startedAt = 0.0;
    double endedAt = 0.0;
    bool inverted = false;
    VX::Vec3f dragFrom;
    VX::Vec3f dragTo;
    bool rotationInverted = false;
    float yawFrom = 0.0f;
    float yawTo = 0.0f;
};

float Distance(const VX::Vec3f& a, const VX::Vec3f& b)
{
    const float dx = b.x - a.x, dz = b.z - a.z;
    return std::sqrt(dx * dx + dz * dz);
}

// The ground speed of edge scrolling for a scroll-speed step of the page, as
// the camera is meant to move: the step's speed factor times the zoom's
// spread, 300 units a second at a factor of one.
float ExpectedSpeed(int step, float zoom)
{
    return std::tan(zoom / 2.0f) * (float(step) + 1.0f) * 0.05f * 1.5f * 300.0f;
}

void ScrollAtTheFastestSetting(MenuDriver& driver, Scrolling& scrolling)
{
    driver.SetPointer(TestSupport::WindowPointer());
    driver.WaitFor("the window has the keyboard focus", []() { return TestSupport::SdlEventQueue::TakeFocus(); });
    driver.WaitFor("the opening has ended", []() { return MainMenu::GetOpeningState() == 4; });
    driver.ClickCaption("MOUSE");
    driver.WaitFor("the mouse page", []() {
        return gMouseOptions.GetPanel() != nullptr && MenuDriver::IsShown(gMouseOptions.GetScrollRow().GetSlider());
    });
    driver.DragBetween("the border scroll speed's thumb to the right end", [](int* x0, int* y0, int* x1, int* y1) {
        Slider* slider = gMouseOptions.GetScrollRow().GetSlider();
        VX::Widget* thumb = reinterpret_cast<VX::Widget*>(slider->GetThumb());
        int tx = 0, ty = 0, tw = 0, th = 0, sx = 0, sy = 0, sw = 0, sh = 0;
        thumb->GetAbsolutePosition(&tx, &ty);
        thumb->GetSize(&tw, &th);
        slider->GetAbsolutePosition(&sx, &sy);
        slider->GetSize(&sw, &sh);
        *x0 = tx + tw / 2;
        *y0 = ty + th / 2;
        *x1 = sx + sw + 20;
        *y1 = *y0;
        return true;
    });
    driver.WaitFor("the profile holds the new speed", [&scrolling]() {
        VX::IniFile* file = gProfile != nullptr ? gProfile->GetIniFile() : nullptr;
        if (file == nullptr || file->GetIntValue("Mouse", "Scroll", 10) <= 10)
            return false;
        scrolling.step = gMouseOptions.GetScrollRow().GetValue();
        scrolling.stored = file->GetIntValue("Mouse", "Scroll", 10);
        return true;
    });
    driver.Click("Invert Drag",
                 []() { return static_cast<VX::Widget*>(gMouseOptions.GetInvertDragRow().GetMarks()[0]); });
    driver.WaitFor("the profile holds the inverted drag", [&scrolling]() {
        VX::IniFile* file = gProfile != nullptr ? gProfile->GetIniFile() : nullptr;
        scrolling.inverted = file != nullptr && file->GetIntValue("Mouse", "DragInvert", 0) == 1;
        return scrolling.inverted;
    });
    driver.Click("Invert Rotation X",
                 []() { return static_cast<VX::Widget*>(gMouseOptions.GetInvertRotationRow().GetMarks()[0]); });
    driver.WaitFor("the profile holds the inverted turn", [&scrolling]() {
        VX::IniFile* file = gProfile != nullptr ? gProfile->GetIniFile() : nullptr;
        scrolling.rotationInverted = file != nullptr && file->GetIntValue("Mouse", "RotInvertX", 0) == 1 &&
                                     file->GetIntValue("Mouse", "RotInvertY", 0) == 0;
        return scrolling.rotationInverted;
    });
    OpenTheLobby(driver);
    ClickStart(driver);
    driver.WaitFor("the game past its pre-simulation", PastThePreSimulation);
    driver.Do("the pointer to the right edge", []() { TestSupport::SdlEventQueue::PushMouseMotion(1023, 384, 4000, 0); });
    driver.WaitFor("edge scrolling to the right", [&scrolling]() {
        if (gRtsCamera->mScrollState != 5)
            return false;
        scrolling.from = gRtsCamera->GetPointAtHeight(1.0f);
        scrolling.startedAt = VX::gTimer->GetTime();
        scrolling.zoom = gRtsCamera->mZoom;
        scrolling.speedSetting = gRtsCamera->mScrollSpeed;
        return true;
    });
    driver.WaitFor("the camera scrolled along", [&scrolling]() {
        const VX::Vec3f at = gRtsCamera->GetPointAtHeight(1.0f);
        if (Distance(scrolling.from, at) < kScrolledUnits)
            return false;
        scrolling.to = at;
        scrolling.endedAt = VX::gTimer->GetTime();
        return true;
    });
    driver.Do("the pointer back to the middle, space held", []() {
        TestSupport::SdlEventQueue::PushMouseMotion(512, 384, -600, 0);
        TestSupport::SdlEventQueue::PushKey(kSpaceKey, true);
    });
    driver.WaitFor("panning", [&scrolling]() {
        if (gRtsCamera->mScrollState != 1)
            return false;
        scrolling.dragFrom = gRtsCamera->GetPointAtHeight(1.0f);
        return true;
    });
    // A hand moving the mouse to the right, a little each frame.
    driver.WaitFor("the camera dragged along", [&scrolling]() {
        const VX::Vec3f at = gRtsCamera->GetPointAtHeight(1.0f);
        if (Distance(scrolling.dragFrom, at) >= kDraggedUnits)
        {
            scrolling.dragTo = at;
            return true;
        }
        TestSupport::SdlEventQueue::PushMouseMotion(512, 384, 8, 0);
        return false;
    });
    driver.Do("space let go, Alt held", []() {
        TestSupport::SdlEventQueue::PushKey(kSpaceKey, false);
        TestSupport::SdlEventQueue::PushKey(kAltKey, true);
    });
    driver.WaitFor("turning", [&scrolling]() {
        if (gRtsCamera->mScrollState != 2)
            return false;
        scrolling.yawFrom = gRtsCamera->mYaw;
        return true;
    });
    driver.WaitFor("the camera turned", [&scrolling]() {
        if (std::fabs(gRtsCamera->mYaw - scrolling.yawFrom) >= kTurned)
        {
            scrolling.yawTo = gRtsCamera->mYaw;
            return true;
        }
        TestSupport::SdlEventQueue::PushMouseMotion(512, 384, 8, 0);
        return false;
    });
    driver.Do("Alt let go, and quit", []() {
        TestSupport::SdlEventQueue::PushKey(kAltKey, false);
        VX::gSystem->ExecuteCommand("sys.quit");
    });
}

// The pointer's sensitivity as the page and the input layer hold it, at
// each point of a player's way: set, in the game, after it, on the page
// again, and in the next run of the program.
struct Sensitivity
{
    int stored = -1;
    std::vector<int> pageSteps;
    std::vector<float> factors;
};

void NoteSensitivity(Sensitivity& seen)
{
    seen.factors.push_back(gInput != nullptr ? gInput->mMouseSensitivity : 0.0f);
}

bool MousePageShown()
{
    return gMouseOptions.GetPanel() != nullptr && MenuDriver::IsShown(gMouseOptions.GetSensitivityRow().GetSlider());
}

void SetTheSensitivityAndPlay(MenuDriver& driver, Sensitivity& seen)
{
    driver.SetPointer(TestSupport::WindowPointer());
    driver.WaitFor("the window has the keyboard focus", []() { return TestSupport::SdlEventQueue::TakeFocus(); });
    driver.WaitFor("the opening has ended", []() { return MainMenu::GetOpeningState() == 4; });
    driver.ClickCaption("MOUSE");
    driver.WaitFor("the mouse page", MousePageShown);
    driver.DragBetween("the sensitivity's thumb to the right end", [](int* x0, int* y0, int* x1, int* y1) {
        Slider* slider = gMouseOptions.GetSensitivityRow().GetSlider();
        VX::Widget* thumb = reinterpret_cast<VX::Widget*>(slider->GetThumb());
        int tx = 0, ty = 0, tw = 0, th = 0, sx = 0, sy = 0, sw = 0, sh = 0;
        thumb->GetAbsolutePosition(&tx, &ty);
        thumb->GetSize(&tw, &th);
        slider->GetAbsolutePosition(&sx, &sy);
        slider->GetSize(&sw, &sh);
        *x0 = tx + tw / 2;
        *y0 = ty + th / 2;
        *x1 = sx + sw + 20;
        *y1 = *y0;
        return true;
    });
    driver.WaitFor("the profile holds the new sensitivity", [&seen]() {
        VX::IniFile* file = gProfile != nullptr ? gProfile->GetIniFile() : nullptr;
        if (file == nullptr || file->GetIntValue("Mouse", "Sensitivity", 10) <= 10)
            return false;
        seen.stored = file->GetIntValue("Mouse", "Sensitivity", 10);
        seen.pageSteps.push_back(gMouseOptions.GetSensitivityRow().GetValue());
        NoteSensitivity(seen);
        return true;
    });
    OpenTheLobby(driver);
    ClickStart(driver);
    driver.WaitFor("the game past its pre-simulation", PastThePreSimulation);
    driver.Do("note the game's sensitivity", [&seen]() { NoteSensitivity(seen); });
    driver.Do("Escape", []() {
        TestSupport::SdlEventQueue::PushKey(1, true);
        TestSupport::SdlEventQueue::PushKey(1, false);
    });
    driver.WaitFor("the in-game menu", []() { return gInGameLobby.IsVisible(); });
    driver.ClickCaption("End Game");
    driver.WaitFor("the question", []() { return gInGameLobby.GetOpenQuestion() != nullptr; });
    driver.ClickCaption("OK");
    driver.WaitFor("back in the lobby", []() {
        return (g_pWorld == nullptr || !g_pWorld->IsInitialized()) && gGame != nullptr && gGame->mStopped &&
               Lobby() != nullptr && gFrontEndLayer->IsVisible();
    });
    driver.Do("note the sensitivity after the game", [&seen]() { NoteSensitivity(seen); });
    driver.Hover("the PROFILE column", []() { return MenuDriver::FindByCaption("PROFILE"); });
    driver.ClickCaption("SELECT");
    driver.WaitFor("the question whether to leave the session", []() { return gMainMenu->GetConfirmation() != nullptr; });
    driver.ClickCaption("OK");
    driver.ClickCaption("MOUSE");
    driver.WaitFor("the mouse page again", MousePageShown);
    driver.Do("note the page", [&seen]() {
        seen.pageSteps.push_back(gMouseOptions.GetSensitivityRow().GetValue());
        NoteSensitivity(seen);
    });
    driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
}

class MouseOptionsRunTest : public RunFixture
{
protected:
    MouseOptionsRunTest() : RunFixture("mouseoptions") {}
};
} // namespace

TEST_F(MouseOptionsRunTest, TheFastestBorderScrollSpeedSetOnTheMousePageScrollsTheGamesCameraByIt)
{
    Scrolling scrolling;
    DrivenShell shell([&scrolling](MenuDriver& driver) { ScrollAtTheFastestSetting(driver, scrolling); });
    const int code = Run("RendererOGL.so", shell);

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver);
    ASSERT_TRUE(shell.mDriver->IsFinished()) << StepsOf(*shell.mDriver);
    EXPECT_EQ(scrolling.step, scrolling.stored);
    // The page's last step of twenty.
    EXPECT_EQ(scrolling.step, 19);
    const double seconds = scrolling.endedAt - scrolling.startedAt;
    ASSERT_GT(seconds, 0.0);
    const float speed = Distance(scrolling.from, scrolling.to) / float(seconds);
    const float expected = ExpectedSpeed(scrolling.step, scrolling.zoom);
    // Frames come unevenly on a loaded machine; the default speed is under
    // 55 % of the fastest, so the band still tells the two apart.
    EXPECT_GT(speed, 0.75f * expected) << "speed setting " << scrolling.speedSetting;
    EXPECT_LT(speed, 1.25f * expected) << "speed setting " << scrolling.speedSetting;
    EXPECT_GT(speed, 1.3f * ExpectedSpeed(10, scrolling.zoom));
    // Moved right with space held, the inverted drag pans against the way
    // the right edge scrolls.
    EXPECT_TRUE(scrolling.inverted);
    const float along = (scrolling.dragTo.x - scrolling.dragFrom.x) * (scrolling.to.x - scrolling.from.x) +
                        (scrolling.dragTo.z - scrolling.dragFrom.z) * (scrolling.to.z - scrolling.from.z);
    EXPECT_LT(along, 0.0f);
    // Moved right with Alt held, the camera turns the inverted way: its yaw
    // falls where the default's rises.
    EXPECT_TRUE(scrolling.rotationInverted);
    EXPECT_LT(scrolling.yawTo, scrolling.yawFrom);
}

namespace
{
// A setting of the mouse page: a slider step, or -1 to leave it untouched.
struct MouseSpeeds
{
    const char* name;
    int drag;
    int rotation;
    bool invertY;
};

void PrintTo(const MouseSpeeds& row, std::ostream* out)
{
    *out << row.name;
}

// The camera's speed factor for a step of the page's speed sliders.
float SpeedOfStep(int step)
{
    return (float(step) + 1.0f) * 0.05f * 1.5f;
}

// How a pan and a turn went, per unit of mouse movement the game read.
struct Followed
{
    int dragStored = -1;
    int rotationStored = -1;
    int invertYStored = -1;
    float zoom = 0.0f;
    float dragMouse = 0.0f;
    float dragMoved = 0.0f;
    float yawMouse = 0.0f;
    float yawTurned = 0.0f;
    float pitchMouse = 0.0f;
    float pitchTurned = 0.0f;
};

// Moves the mouse a little each frame until the game has read at least
// `mouse` units of it, then waits for the camera's smoothing to run out: the
// camera's tail after the hand stops is part of the movement it gives. The
// smoothing lags by a number of frames that changes with the frame's length;
// small moves over many frames keep what that changes of the whole small.
// `read` gives the followed quantity, `moved` the mouse movement the game
// read this frame.
class Follow
{
public:
    Follow(float mouse, int dx, int dy, std::function<float()> read, std::function<float()> moved)
        : mWanted(mouse), mDX(dx), mDY(dy), mRead(std::move(read)), mMoved(std::move(moved))
    {
    }

    // Once a frame; true when the movement has been followed to its end.
    bool operator()(float* mouse, float* change)
    {
        const float now = mRead();
        if (!mStarted)
        {
            mStarted = true;
            mFrom = mLast = now;
        }
        mMouse += mMoved();
        const float step = std::fabs(now - mLast);
        mLast = now;
        if (std::fabs(mMouse) < mWanted)
        {
            TestSupport::SdlEventQueue::PushMouseMotion(512, 384, mDX, mDY);
            return false;
        }
        // The smoothing decays by at least a tenth a frame: a frame that adds
        // under a thousandth of the whole leaves at most a hundredth to come.
        if (step > 0.001f * std::fabs(now - mFrom) || ++mStill < 3)
        {
            if (step > 0.001f * std::fabs(now - mFrom))
                mStill = 0;
            return false;
        }
        *mouse = mMouse;
        *change = now - mFrom;
        return true;
    }

private:
    float mWanted;
    int mDX;
    int mDY;
    std::function<float()> mRead;
    std::function<float()> mMoved;
    bool mStarted = false;
    float mFrom = 0.0f;
    float mLast = 0.0f;
    float mMouse = 0.0f;
    int mStill = 0;
};

// Drags a speed slider's thumb to an end of its track: step 0 or the last.
void SetSliderToAnEnd(MenuDriver& driver, const std::string& what, OptionSlider& row, bool right)
{
    driver.DragBetween(what, [&row, right](int* x0, int* y0, int* x1, int* y1) {
        Slider* slider = row.GetSlider();
        VX::Widget* thumb = reinterpret_cast<VX::Widget*>(slider->GetThumb());
        int tx = 0, ty = 0, tw = 0, th = 0, sx = 0, sy = 0, sw = 0, sh = 0;
        thumb->GetAbsolutePosition(&tx, &ty);
        thumb->GetSize(&tw, &th);
        slider->GetAbsolutePosition(&sx, &sy);
        slider->GetSize(&sw, &sh);
        *x0 = tx + tw / 2;
        *y0 = ty + th / 2;
        *x1 = right ? sx + sw + 20 : sx - 20;
        *y1 = *y0;
        return true;
    });
}

int ProfileValue(const char* key)
{
    VX::IniFile* file = gProfile != nullptr ? gProfile->GetIniFile() : nullptr;
    return file != nullptr ? file->GetIntValue("Mouse", key, -1) : -1;
}

float MouseReadX()
{
    return gInput != nullptr ? gInput->mMouseDX : 0.0f;
}

float MouseReadY()
{
    return gInput != nullptr ? gInput->mMouseDY : 0.0f;
}

void PanAndTurnAtTheSetSpeeds(MenuDriver& driver, const MouseSpeeds& row, Followed& followed)
{
    driver.SetPointer(TestSupport::WindowPointer());
    driver.WaitFor("the window has the keyboard focus", []() { return TestSupport::SdlEventQueue::TakeFocus(); });
    driver.WaitFor("the opening has ended", []() { return MainMenu::GetOpeningState() == 4; });
    driver.ClickCaption("MOUSE");
    driver.WaitFor("the mouse page", []() {
        return gMouseOptions.GetPanel() != nullptr && MenuDriver::IsShown(gMouseOptions.GetDragRow().GetSlider());
    });
    if (row.drag >= 0)
        SetSliderToAnEnd(driver, "the drag speed's thumb to an end", gMouseOptions.GetDragRow(), row.drag > 0);
    if (row.rotation >= 0)
        SetSliderToAnEnd(driver, "the rotation speed's thumb to an end", gMouseOptions.GetRotationRow(),
                         row.rotation > 0);
    if (row.invertY)
        driver.Click("Invert Rotation Y",
                     []() { return static_cast<VX::Widget*>(gMouseOptions.GetInvertRotationRow().GetMarks()[1]); });
    driver.WaitFor("the profile holds the page's settings", [&row]() {
        return (row.drag < 0 || ProfileValue("Drag") == row.drag) &&
               (row.rotation < 0 || ProfileValue("Rotation") == row.rotation) &&
               (!row.invertY || ProfileValue("RotInvertY") == 1);
    });
    driver.Do("note what the profile holds", [&followed]() {
        followed.dragStored = ProfileValue("Drag");
        followed.rotationStored = ProfileValue("Rotation");
        followed.invertYStored = ProfileValue("RotInvertY");
    });
    OpenTheLobby(driver);
    ClickStart(driver);
    driver.WaitFor("the game past its pre-simulation", PastThePreSimulation);
    driver.Do("space held", []() { TestSupport::SdlEventQueue::PushKey(kSpaceKey, true); });
    driver.WaitFor("panning", [&followed]() {
        followed.zoom = gRtsCamera->mZoom;
        return gRtsCamera->mScrollState == 1;
    });
    // The pivot's distance from where the pan began, along the ground.
    auto pivotFrom = std::make_shared<VX::Vec3f>();
    driver.Do("note the pivot", [pivotFrom]() { *pivotFrom = gRtsCamera->GetPointAtHeight(1.0f); });
    auto pan = std::make_shared<Follow>(
        150.0f, 2, 0, [pivotFrom]() { return Distance(*pivotFrom, gRtsCamera->GetPointAtHeight(1.0f)); }, MouseReadX);
    driver.WaitFor("the camera panned to its end", [pan, &followed]() {
        return (*pan)(&followed.dragMouse, &followed.dragMoved) && gRtsCamera->mScrollState == 1;
    });
    driver.Do("space let go, Alt held", []() {
        TestSupport::SdlEventQueue::PushKey(kSpaceKey, false);
        TestSupport::SdlEventQueue::PushKey(kAltKey, true);
    });
    driver.WaitFor("turning", []() { return gRtsCamera->mScrollState == 2; });
    auto yaw = std::make_shared<Follow>(200.0f, 2, 0, []() { return gRtsCamera->mYaw; }, MouseReadX);
    driver.WaitFor("the camera turned to its end", [yaw, &followed]() {
        return (*yaw)(&followed.yawMouse, &followed.yawTurned) && gRtsCamera->mScrollState == 2;
    });
    // Tilted towards the top of the pitch range, where there is the more room
    // from the start: the mouse moves up, or down with Invert Rotation Y.
    auto pitch = std::make_shared<Follow>(80.0f, 0, row.invertY ? 1 : -1, []() { return gRtsCamera->mPitch; },
                                          MouseReadY);
    driver.WaitFor("the camera tilted to its end", [pitch, &followed]() {
        return (*pitch)(&followed.pitchMouse, &followed.pitchTurned) && gRtsCamera->mScrollState == 2;
    });
    driver.Do("Alt let go, and quit", []() {
        TestSupport::SdlEventQueue::PushKey(kAltKey, false);
        VX::gSystem->ExecuteCommand("sys.quit");
    });
}

class MouseSpeedsRunTest : public RunFixture, public ::testing::WithParamInterface<MouseSpeeds>
{
protected:
    MouseSpeedsRunTest() : RunFixture("mousespeeds") {}
};

// Within 15 % of the set rate: the smoothing's tail is followed to under a
// hundredth, and frames of uneven length change its gain a little (about 1 %
// seen on a loaded machine). The sliders' ends give 0.09 and 1.8 times the
// middle step's rate.
void ExpectRate(float measured, float expected, const char* what)
{
    EXPECT_GT(measured, 0.85f * expected) << what;
    EXPECT_LT(measured, 1.15f * expected) << what;
}
} // namespace

TEST_P(MouseSpeedsRunTest, APanAndATurnFollowTheMousePagesSpeedsAndInvertRotationY)
{
    const MouseSpeeds& row = GetParam();
    Followed followed;
    DrivenShell shell([&row, &followed](MenuDriver& driver) { PanAndTurnAtTheSetSpeeds(driver, row, followed); });
    const int code = Run("RendererOGL.so", shell);

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver);
    ASSERT_TRUE(shell.mDriver->IsFinished()) << StepsOf(*shell.mDriver);
    const int drag = row.drag >= 0 ? row.drag : 10;
    const int rotation = row.rotation >= 0 ? row.rotation : 10;
    // An untouched page leaves the profile without the key; the game then
    // takes the middle step.
    if (row.drag >= 0)
    {
        EXPECT_EQ(row.drag, followed.dragStored);
    }
    if (row.rotation >= 0)
    {
        EXPECT_EQ(row.rotation, followed.rotationStored);
    }
    if (row.invertY)
    {
        EXPECT_EQ(1, followed.invertYStored);
    }

    std::printf("pan %.4f units over %.1f, turn %.4f rad over %.1f, tilt %.4f rad over %.1f, zoom %.3f\n",
                followed.dragMoved, followed.dragMouse, followed.yawTurned, followed.yawMouse, followed.pitchTurned,
                followed.pitchMouse, followed.zoom);
    // Ground units per unit of mouse movement: the zoom's spread times the
    // drag speed, 0.6 at a factor of one.
    ASSERT_GT(std::fabs(followed.dragMouse), 0.0f);
    ExpectRate(followed.dragMoved / std::fabs(followed.dragMouse),
               std::tan(followed.zoom / 2.0f) * SpeedOfStep(drag) * 0.6f, "pan");
    // Radians per unit of mouse movement: 0.004 at a factor of one; the mouse
    // moved right turns the yaw up, moved up tilts the pitch up unless
    // Invert Rotation Y is ticked.
    ASSERT_GT(std::fabs(followed.yawMouse), 0.0f);
    ASSERT_GT(std::fabs(followed.pitchMouse), 0.0f);
    ExpectRate(followed.yawTurned / followed.yawMouse, SpeedOfStep(rotation) * 0.004f, "turn");
    const float tilt = followed.pitchTurned / -followed.pitchMouse;
    ExpectRate(row.invertY ? -tilt : tilt, SpeedOfStep(rotation) * 0.004f, "tilt");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, MouseSpeedsRunTest,
    ::testing::Values(MouseSpeeds{"untouched", -1, -1, false}, MouseSpeeds{"slowest_drag_fastest_turn_y_inverted", 0, 19, true},
                      MouseSpeeds{"fastest_drag_slowest_turn", 19, 0, false}),
    [](const ::testing::TestParamInfo<MouseSpeeds>& info) { return std::string(info.param.name); });

TEST_F(MouseOptionsRunTest, ThePointersSensitivitySetOnTheMousePageStaysThroughAGameAndTheNextRun)
{
    Sensitivity seen;
    DrivenShell shell([&seen](MenuDriver& driver) { SetTheSensitivityAndPlay(driver, seen); });
    EXPECT_EQ(0, Run("RendererOGL.so", shell));
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver);
    // The program started again opens the page as it was left.
    DrivenShell again([&seen](MenuDriver& driver) {
        driver.SetPointer(TestSupport::WindowPointer());
        driver.WaitFor("the window has the keyboard focus", []() { return TestSupport::SdlEventQueue::TakeFocus(); });
        driver.WaitFor("the opening has ended", []() { return MainMenu::GetOpeningState() == 4; });
        driver.Do("note the sensitivity at the start", [&seen]() { NoteSensitivity(seen); });
        driver.ClickCaption("MOUSE");
        driver.WaitFor("the mouse page", MousePageShown);
        driver.Do("note the page", [&seen]() { seen.pageSteps.push_back(gMouseOptions.GetSensitivityRow().GetValue()); });
        driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
    });
    EXPECT_EQ(0, Run("RendererOGL.so", again));
    ASSERT_TRUE(again.mDriver->GetFailure().empty()) << again.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*again.mDriver);

    ASSERT_GT(seen.stored, 10);
    const float factor = PROFILE::MouseFactor(seen.stored);
    // Set, in the game, after it, on the page again, at the next start.
    ASSERT_EQ(seen.factors.size(), 5u);
    for (size_t k = 0; k < seen.factors.size(); ++k)
        EXPECT_FLOAT_EQ(seen.factors[k], factor) << "point " << k;
    ASSERT_EQ(seen.pageSteps.size(), 3u);
    for (int step : seen.pageSteps)
        EXPECT_EQ(step, seen.stored);
}
