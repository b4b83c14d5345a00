// The real program in a window of the OpenGL module under a virtual X server:
// a skirmish on the Quayside, the smallest shipped city, started from the
// menus at 1024 x 768 and at 800 x 600. The view is taken towards each of the
// city's four corners as far as the camera lets it go; each time the street
// corner a tile and a half in from the city's corner shows on the screen,
// clear of the screen's rim and of the HUD's panels, so a person can scroll
// to whatever stands at the city's edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/System.h"
#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "game/map/logic/Map.h"
#include "tests/app/ingame/SkirmishRun.h"
#include "tests/platform/support/SdlEventQueue.h"
#include "tests/support/FramePng.h"
#include "tests/ui/frontend/WindowPointer.h"
#include "ui/ingame/WorldInputOverlay.h"
#include "ui/lobby/MapSelect.h"

namespace
{
using namespace SkirmishRun;

struct Corner
{
    const char* name;
    int right, far; // 0 the city's low side, 1 its high side
};

const Corner kCorners[] = {{"low x, low z", 0, 0}, {"high x, low z", 1, 0}, {"low x, high z", 0, 1},
                           {"high x, high z", 1, 1}};

struct Look
{
    std::string what;
    bool shown = false;
    int x = -1, y = -1;
};

void LookAtEachCorner(MenuDriver& driver, int width, int height, std::vector<Look>& looks)
{
    driver.SetPointer(TestSupport::WindowPointer());
    driver.WaitFor("the window has the keyboard focus", []() { return TestSupport::SdlEventQueue::TakeFocus(); });
    driver.Do("the window at the size", [width, height]() {
        gRenderer->SetDisplayMode(1, width, height, 0);
        gRootContainer->UpdateSize();
    });
    OpenTheLobby(driver);
    driver.ClickUntil(
        "the Quayside in the map pane",
        []() -> VX::Widget* { return gMapSelect != nullptr ? gMapSelect->GetNextArrow() : nullptr; },
        []() {
            return gMapSelect != nullptr && gMapSelect->GetCurrentMap() >= 0 &&
                   gMapSelect->GetMaps()[size_t(gMapSelect->GetCurrentMap())].mName == "Quayside";
        });
    driver.WaitFor("the lobby ready again", LobbyShown);
    ClickStart(driver);
    driver.WaitFor("the game past its pre-simulation", PastThePreSimulation);
    driver.Hover("the middle of the city", []() -> VX::Widget* { return gWorldInputOverlay; });
    looks.resize(sizeof kCorners / sizeof kCorners[0]);
    for (size_t k = 0; k < looks.size(); ++k)
    {
        const Corner& corner = kCorners[k];
        Look& look = looks[k];
        look.what = std::to_string(width) + "x" + std::to_string(height) + " " + corner.name;
        const Corner at = corner;
        driver.Do("the view pushed past " + look.what, [at]() {
            gRtsCamera->LookAt(VX::Vec3f(at.right ? 500.0f : -500.0f, 1.0f, at.far ? 500.0f : -500.0f));
        });
        driver.WaitFor("ten frames for the camera to settle", [frames = 0]() mutable { return ++frames > 10; });
        driver.Do("where the corner shows", [&look, at]() {
            const float cityWidth = 5.0f * float(gMap->GetWidth()), cityDepth = 5.0f * float(gMap->GetHeight());
            const float x = at.right ? cityWidth - 7.5f : 7.5f;
            const float z = at.far ? cityDepth - 7.5f : 7.5f;
            look.shown = ScreenPointOf(VX::Vec3f(x, 0.0f, z), &look.x, &look.y);
            int w = 0, h = 0;
            const std::vector<unsigned char> rgba = ReadFrame(&w, &h);
            std::string name = look.what;
            for (char& c : name)
                c = (c == ' ' || c == ',') ? '_' : c;
            TestSupport::WriteFramePng(std::string(TARNWICK_BINARY_DIR) + "/testwork/cityview-" + name + ".png", w, h,
                                       rgba, "CityViewRunTest");
        });
    }
    driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
}

class CityViewRunTest : public RunFixture
{
protected:
    CityViewRunTest() : RunFixture("cityview") {}
};
} // namespace

TEST_F(CityViewRunTest, EachCornerOfTheQuaysideCanBeScrolledIntoView)
{
    for (const auto& size : {std::pair<int, int>(1024, 768), std::pair<int, int>(800, 600)})
    {
        std::vector<Look> looks;
        DrivenShell shell(
            [&looks, size](MenuDriver& driver) { LookAtEachCorner(driver, size.first, size.second, looks); }, 150.0);
        const int code = Run("RendererOGL.so", shell);
        EXPECT_EQ(0, code);
        ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                          << StepsOf(*shell.mDriver);
        ASSERT_EQ(4u, looks.size());
        for (const Look& look : looks)
            EXPECT_TRUE(look.shown) << look.what << ": nearest pixel " << look.x << "," << look.y;
    }
}
