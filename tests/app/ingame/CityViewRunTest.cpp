// The real program in a window of the OpenGL module under a virtual X server:
// a skirmish on the Quayside, the smallest shipped city, started from the
// menus at 1024 x 768 and at 800 x 600. The view is taken towards each of the
// city's four corners as far as the camera lets it go; each time the street
// corner a tile and a half in from the city's corner shows on the screen,
// clear of the screen's rim and of the HUD's panels, so a person can scroll
// to whatever stands at the city's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/System.h"
#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "game/families/Building.h"
#include "game/map/helpers/TilePickResult.h"
#include "game/map/logic/Map.h"
#include "game/players/ContextActionTable.h"
#include "game/players/LocalPlayer.h"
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

// One of the city's businesses as the player meets it at the start: what the
// help line says of it under the pointer and how bright it is drawn.
struct Named
{
    std::string help;
    bool onScreen = false;
    int brightness = 0;
};

void LookAtEachBusiness(MenuDriver& driver, std::vector<Named>& named)
{
    driver.SetPointer(TestSupport::WindowPointer());
    driver.WaitFor("the window has the keyboard focus", []() { return TestSupport::SdlEventQueue::TakeFocus(); });
    driver.Do("the window at 1024x768", []() {
        gRenderer->SetDisplayMode(1, 1024, 768, 0);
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
    // Every building of the small city; the ones without a business say nothing.
    named.resize(16);
    for (size_t k = 0; k < named.size(); ++k)
    {
        driver.Do("the view on building " + std::to_string(k), [k]() {
            if (k < gBuildings.size())
            {
                const VX::Vec2i root = gBuildings[k]->GetRootTile();
                gRtsCamera->LookAt(VX::Vec3f(5.0f * float(root.x) + 2.5f, 1.0f, 5.0f * float(root.y) + 2.5f));
            }
        });
        driver.WaitFor("ten frames for the view to settle", [frames = 0]() mutable { return ++frames > 10; });
        driver.Do("what the help line and the screen show of it", [k, &named]() {
            if (k >= gBuildings.size() || gBuildings[k]->GetBusiness() == nullptr)
                return;
            Named& one = named[k];
            TilePickResult pick;
            pick.mBuildingFront.mBusiness = gBuildings[k]->GetBusiness();
            one.help = HelpLineText(-1, &pick, gHumanPlayer != nullptr ? gHumanPlayer->GetFamily() : nullptr);
            const VX::Vec2i root = gBuildings[k]->GetRootTile();
            int x = 0, y = 0;
            one.onScreen = ScreenPointOf(VX::Vec3f(5.0f * float(root.x) + 2.5f, 2.0f, 5.0f * float(root.y) + 2.5f),
                                         &x, &y);
            int w = 0, h = 0;
            const std::vector<unsigned char> rgba = ReadFrame(&w, &h);
            // The brightest of the pixels around the point: a wall or a roof,
            // dimmed by the fog where nobody watches it, or the fog's black.
            for (int dy = -6; dy <= 6; ++dy)
                for (int dx = -6; dx <= 6; ++dx)
                    if (const unsigned char* p = PixelAt(rgba, w, h, x + dx, y + dy))
                        one.brightness = std::max(one.brightness, int(p[0]) + int(p[1]) + int(p[2]));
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

// At the start most of the city still lies in the unexplored dark: the help
// line names a business only where the screen draws it, and names the ones
// the family has seen.
TEST_F(CityViewRunTest, TheHelpLineNamesOnlyBuildingsThePlayerCanSee)
{
    std::vector<Named> named;
    DrivenShell shell([&named](MenuDriver& driver) { LookAtEachBusiness(driver, named); }, 150.0);
    const int code = Run("RendererOGL.so", shell);
    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver);
    int namedCount = 0, darkCount = 0;
    for (size_t k = 0; k < named.size(); ++k)
    {
        const Named& one = named[k];
        if (!one.onScreen)
            continue;
        SCOPED_TRACE("building " + std::to_string(k) + " \"" + one.help + "\"");
        if (!one.help.empty())
        {
            ++namedCount;
            EXPECT_GT(one.brightness, 30) << "named over the dark";
        }
        else if (one.brightness <= 30)
            ++darkCount;
    }
    // Both kinds are met: the family's own street, and the dark beyond it.
    EXPECT_GT(namedCount, 0);
    EXPECT_GT(darkCount, 0);
}
