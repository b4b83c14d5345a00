// The real program in a window of the OpenGL module under a virtual X server:
// a skirmish on the sample city started from the menus, the pointer resting in
// the middle of the window. Each of the four arrow keys, held through SDL's
// own events, scrolls the city its way at one steady pace, the pace at which
// a person crosses the city in a few seconds.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "game/map/logic/Map.h"
#include "tests/app/ingame/SkirmishRun.h"
#include "tests/platform/support/SdlEventQueue.h"
#include "tests/ui/frontend/WindowPointer.h"
#include "ui/ingame/WorldInputOverlay.h"

namespace
{
using namespace SkirmishRun;

struct Arrow
{
    const char* name;
    int code;
    // The way the view's centre goes on the ground, in the camera's frame:
    // right (+1) or left (-1) across the screen, down (+1) or up (-1).
    int across, down;
};

const Arrow kArrows[] = {{"Left", 203, -1, 0}, {"Right", 205, 1, 0}, {"Up", 200, 0, -1}, {"Down", 208, 0, 1}};

// One held key: where the view's centre went and in how long.
struct Scroll
{
    VX::Vec3f from, to;
    double began = 0.0, ended = 0.0;
    float yaw = 0.0f;
};

VX::Vec3f ViewCentre()
{
    return gRtsCamera != nullptr ? gRtsCamera->GetPointAtHeight(1.0f) : VX::Vec3f(0.0f, 0.0f, 0.0f);
}

double Now()
{
    return VX::gTimer != nullptr ? VX::gTimer->GetTime() : 0.0;
}

void HoldEachArrow(MenuDriver& driver, std::vector<Scroll>& scrolls)
{
    driver.SetPointer(TestSupport::WindowPointer());
    driver.WaitFor("the window has the keyboard focus", []() { return TestSupport::SdlEventQueue::TakeFocus(); });
    driver.Do("the window at 1024x768", []() {
        gRenderer->SetDisplayMode(1, 1024, 768, 0);
        gRootContainer->UpdateSize();
    });
    OpenTheLobby(driver);
    ClickStart(driver);
    driver.WaitFor("the game past its pre-simulation", PastThePreSimulation);
    // The pointer in the middle of the window, away from the scrolling edges.
    driver.Hover("the middle of the city", []() -> VX::Widget* { return gWorldInputOverlay; });
    scrolls.resize(sizeof kArrows / sizeof kArrows[0]);
    for (size_t i = 0; i < scrolls.size(); ++i)
    {
        const Arrow arrow = kArrows[i];
        Scroll& scroll = scrolls[i];
        // Each key starts from the city's middle, so that no edge stops it.
        driver.Do("the view on the city's middle", []() {
            gRtsCamera->LookAt(VX::Vec3f(2.5f * float(gMap->GetWidth()), 1.0f, 2.5f * float(gMap->GetHeight())));
        });
        driver.WaitFor("ten frames at rest", [frames = 0]() mutable { return ++frames > 10; });
        driver.Do(std::string("hold ") + arrow.name, [&scroll, arrow]() {
            scroll.from = ViewCentre();
            scroll.yaw = gRtsCamera->mYaw;
            scroll.began = Now();
            TestSupport::SdlEventQueue::PushKey(arrow.code, true);
        });
        driver.WaitFor("fifteen frames with the key held", [frames = 0]() mutable { return ++frames > 15; });
        driver.Do(std::string("let go of ") + arrow.name, [&scroll, arrow]() {
            TestSupport::SdlEventQueue::PushKey(arrow.code, false);
            scroll.to = ViewCentre();
            scroll.ended = Now();
        });
        driver.WaitFor("ten frames after", [frames = 0]() mutable { return ++frames > 10; });
    }
    driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
}

class ArrowKeysRunTest : public RunFixture
{
protected:
    ArrowKeysRunTest() : RunFixture("arrowkeys") {}
};
} // namespace

TEST_F(ArrowKeysRunTest, EachArrowKeyScrollsTheCityItsWayAtOneSteadyPace)
{
    std::vector<Scroll> scrolls;
    DrivenShell shell([&scrolls](MenuDriver& driver) { HoldEachArrow(driver, scrolls); }, 150.0);
    const int code = Run("RendererOGL.so", shell);

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver);
    ASSERT_EQ(scrolls.size(), 4u);
    std::vector<float> paces;
    for (size_t i = 0; i < scrolls.size(); ++i)
    {
        const Scroll& s = scrolls[i];
        const Arrow& arrow = kArrows[i];
        SCOPED_TRACE(arrow.name);
        const float dx = s.to.x - s.from.x, dz = s.to.z - s.from.z;
        // The move in the camera's frame: across the screen and down it.
        const float across = dx * std::cos(s.yaw) - dz * std::sin(s.yaw);
        const float down = dx * std::sin(s.yaw) + dz * std::cos(s.yaw);
        const float travelled = std::hypot(dx, dz);
        const double seconds = s.ended - s.began;
        ASSERT_GT(seconds, 0.0);
        const float pace = float(travelled / seconds);
        paces.push_back(pace);
        // Its own way, not the other axis's.
        if (arrow.across != 0)
        {
            EXPECT_GT(across * float(arrow.across), 0.8f * travelled) << across << "," << down;
        }
        else
        {
            EXPECT_GT(down * float(arrow.down), 0.8f * travelled) << across << "," << down;
        }
        // The sample city's 120 units in about five seconds.
        EXPECT_GE(pace, 12.0f) << travelled << " units in " << seconds << " s";
        EXPECT_LE(pace, 50.0f) << travelled << " units in " << seconds << " s";
    }
    // One pace for all four.
    for (float pace : paces)
        EXPECT_NEAR(pace, paces[0], 0.25f * paces[0]);
}
