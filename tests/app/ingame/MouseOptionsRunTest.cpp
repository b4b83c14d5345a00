// The real program in a window of the OpenGL module under a virtual X server,
// worked through SDL's own events: the border scroll speed is dragged to its
// fastest and Invert Drag ticked on the profile's MOUSE page, a skirmish is
// started from the menus, the pointer held at the window's right edge
// scrolls the camera at the speed that setting gives, well above the
// default's, the mouse moved right with space held pans it the other way,
// and with Alt held turns it the other way (Invert Rotation X ticked too).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/render/RtsCamera.h"
#include "engine/ui/Slider.h"
#include "game/core/Profile.h"
#include "tests/platform/support/SdlEventQueue.h"
#include "tests/ui/frontend/WindowPointer.h"
#include "tests/app/ingame/SkirmishRun.h"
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
