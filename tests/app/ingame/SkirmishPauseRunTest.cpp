// The real program in a window of the OpenGL module under a virtual X server,
// worked through SDL's own events: a skirmish started from the menus is hosted
// for the computer players as well, so Escape's menu leaves its world running
// behind it (only a single-player game stands still there), and Escape again
// closes the menu. The menu's Restart then plays the map again in the same
// process: the first game's panels are let go (its countdown gone) and the
// second game's are built anew.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "engine/core/System.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "tests/platform/support/SdlEventQueue.h"
#include "tests/ui/frontend/WindowPointer.h"
#include "tests/app/ingame/SkirmishRun.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/ingame/InGameLobby.h"
#include "ui/ingame/Minimap.h"
#include "ui/ingame/StatsScreen.h"
#include "ui/ingame/VisualTimer.h"

namespace
{
using namespace SkirmishRun;

const int kEscape = 1;

void PressEscape()
{
    TestSupport::SdlEventQueue::PushKey(kEscape, true);
    TestSupport::SdlEventQueue::PushKey(kEscape, false);
}

struct Behind
{
    int openedAt = -1;
    int laterAt = -1;
    bool menuOpen = false;
    bool paused = true;
    bool closed = false;
    int restartedAt = -1;
    bool firstStatsBuilt = false;
    bool firstCountdownShown = false;
    bool firstCountdownInSecond = true;
    bool secondStatsBuilt = false;
    size_t secondStatsRows = 0;
    bool secondMinimap = false;
};

// The menu's Restart asks first in a game of several families; yes plays the
// map again.
void RestartFromTheMenu(MenuDriver& driver, Behind& behind)
{
    // A lost safehouse's countdown of ten minutes, as the step starts one.
    driver.Do("a countdown in the first game", []() { VisualTimer::Start(600000, VisualTimer::MODE_COUNTDOWN); });
    driver.WaitFor("the countdown shows", [&behind]() {
        behind.firstStatsBuilt = gStatsScreen.IsBuilt();
        behind.firstCountdownShown = VisualTimer::IsVisible();
        return behind.firstCountdownShown;
    });
    driver.Do("Escape", PressEscape);
    driver.WaitFor("the in-game menu again", [&behind]() {
        behind.restartedAt = gGameTime.GetStep();
        return gInGameLobby.IsVisible();
    });
    ClickWidget(driver, "Restart", []() -> VX::Widget* { return gInGameLobby.GetRestartButton(); });
    ClickWidget(driver, "yes", []() -> VX::Widget* {
        MessageDialog* question = gInGameLobby.GetOpenQuestion();
        return question != nullptr && !question->GetButtons().empty() ? question->GetButtons()[0] : nullptr;
    });
    // Only the splash is drawn while the map loads again: the next frame the
    // driver sees is of the second game, steps behind the first.
    driver.WaitFor("the second game past its pre-simulation", [&behind]() {
        return gGameTime.GetStep() < behind.restartedAt && PastThePreSimulation();
    });
    driver.Do("note the second game's panels", [&behind]() {
        behind.firstCountdownInSecond = VisualTimer::IsVisible();
        behind.secondStatsBuilt = gStatsScreen.IsBuilt();
        behind.secondStatsRows = gStatsScreen.GetRows().size();
        behind.secondMinimap = gMiniMap.IsVisible();
    });
}

void EscapeInASkirmish(MenuDriver& driver, Behind& behind)
{
    driver.SetPointer(TestSupport::WindowPointer());
    driver.WaitFor("the window has the keyboard focus", []() { return TestSupport::SdlEventQueue::TakeFocus(); });
    driver.WaitFor("the opening has ended", []() { return MainMenu::GetOpeningState() == 4; });
    OpenTheLobby(driver);
    ClickStart(driver);
    driver.WaitFor("the game past its pre-simulation", PastThePreSimulation);
    driver.Do("Escape", PressEscape);
    driver.WaitFor("the in-game menu", [&behind]() {
        behind.openedAt = gGameTime.GetStep();
        return gInGameLobby.IsVisible();
    });
    // The driver asks once a drawn frame.
    auto frames = std::make_shared<int>(0);
    driver.WaitFor("ninety frames of the menu", [frames]() { return ++*frames > 90; });
    driver.Do("note the step", [&behind]() {
        behind.laterAt = gGameTime.GetStep();
        behind.menuOpen = gInGameLobby.IsVisible();
        behind.paused = g_pWorld->IsPaused();
    });
    driver.Do("Escape", PressEscape);
    driver.WaitFor("the menu closed", [&behind]() {
        behind.closed = !gInGameLobby.IsVisible();
        return behind.closed;
    });
    RestartFromTheMenu(driver, behind);
    driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
}

class SkirmishPauseRunTest : public RunFixture
{
protected:
    SkirmishPauseRunTest() : RunFixture("skirmishpause") {}
};
} // namespace

TEST_F(SkirmishPauseRunTest, TheInGameMenuOfASkirmishLeavesItsWorldRunningBehindIt)
{
    Behind behind;
    DrivenShell shell([&behind](MenuDriver& driver) { EscapeInASkirmish(driver, behind); });
    const int code = Run("RendererOGL.so", shell);

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver);
    ASSERT_TRUE(shell.mDriver->IsFinished()) << StepsOf(*shell.mDriver);
    EXPECT_TRUE(behind.menuOpen);
    EXPECT_FALSE(behind.paused);
    // A step is 64 ms of the game's clock; ninety frames take longer than
    // three steps on any machine (79 steps seen).
    std::printf("steps %d to %d behind the menu\n", behind.openedAt, behind.laterAt);
    EXPECT_GE(behind.laterAt, behind.openedAt + 3) << behind.openedAt << " to " << behind.laterAt;
    EXPECT_TRUE(behind.closed);

    // The restart: the first game's countdown went with its stop, the
    // second game built its own statistics screen and minimap.
    EXPECT_TRUE(behind.firstStatsBuilt);
    EXPECT_TRUE(behind.firstCountdownShown);
    EXPECT_FALSE(behind.firstCountdownInSecond);
    EXPECT_TRUE(behind.secondStatsBuilt);
    EXPECT_GT(behind.secondStatsRows, 0u);
    EXPECT_TRUE(behind.secondMinimap);
}
