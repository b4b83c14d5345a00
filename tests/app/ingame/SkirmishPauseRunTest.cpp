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
#include "tests/support/TempFolder.h"
#include "engine/ui/Label.h"
#include "ui/frontend/CampaignSelectScreen.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/frontend/UILayers.h"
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
    bool menuInSecond = true;
    bool pausedInSecond = true;
    int secondFrom = -1;
    int secondLater = -1;
    bool menuInLobby = true;
    bool menuAfterCredits = true;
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
        behind.menuInSecond = gInGameLobby.IsVisible() || gPauseLayer->IsVisible();
        behind.pausedInSecond = g_pWorld->IsPaused();
        behind.secondFrom = gGameTime.GetStep();
    });
    // The second game plays in front of the player, not behind a menu.
    auto frames = std::make_shared<int>(0);
    driver.WaitFor("sixty frames of the second game", [frames]() { return ++*frames > 60; });
    driver.Do("note the second game's step", [&behind]() { behind.secondLater = gGameTime.GetStep(); });
}

// The game is ended from its menu while every family still plays: back in
// its lobby, and then on the credits, Escape belongs to the front end. The
// world kept the families' set-up without results and read as running, and
// Escape opened the old game's menu there, whose "END this game?" was
// answered by nothing.
void LeaveForTheMenus(MenuDriver& driver, Behind& behind)
{
    driver.Do("Escape", PressEscape);
    driver.WaitFor("the in-game menu", []() { return gInGameLobby.IsVisible(); });
    driver.ClickCaption("End Game");
    driver.WaitFor("the question", []() { return gInGameLobby.GetOpenQuestion() != nullptr; });
    driver.ClickCaption("OK");
    driver.WaitFor("back in the lobby", []() {
        return (g_pWorld == nullptr || !g_pWorld->IsInitialized()) && gGame != nullptr && gGame->mStopped &&
               Lobby() != nullptr && gFrontEndLayer->IsVisible();
    });
    driver.Do("Escape in the lobby", PressEscape);
    auto frames = std::make_shared<int>(0);
    driver.WaitFor("sixty frames in the lobby", [frames]() { return ++*frames > 60; });
    driver.Do("note the lobby", [&behind]() {
        behind.menuInLobby = gInGameLobby.IsVisible() || gPauseLayer->IsVisible() ||
                             gInGameLobby.GetOpenQuestion() != nullptr;
    });
    driver.Hover("the OPTIONS column", []() { return MenuDriver::FindByCaption("OPTIONS"); });
    driver.ClickCaption("CREDITS");
    driver.WaitFor("the question whether to leave the session",
                   []() { return gMainMenu->GetConfirmation() != nullptr; });
    driver.ClickCaption("OK");
    driver.WaitFor("the credits", []() { return gMainMenu->GetCreditsScreen() != nullptr; });
    driver.Do("Escape on the credits", PressEscape);
    driver.WaitFor("the credits gone", []() { return gMainMenu->GetCreditsScreen() == nullptr; });
    auto more = std::make_shared<int>(0);
    driver.WaitFor("sixty frames at the menus", [more]() { return ++*more > 60; });
    driver.Do("note the menus", [&behind]() {
        behind.menuAfterCredits = gInGameLobby.IsVisible() || gPauseLayer->IsVisible();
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
    LeaveForTheMenus(driver, behind);
    driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
}

// A campaign level stands still behind its menu, and says so; the menu's
// Restart (no saved starting point, so it asks) plays the level again in
// front of the player, running, and the next Escape holds it again.
struct Campaign
{
    bool menuPaused = false;
    bool menuLabel = false;
    bool menuInSecond = true;
    bool pausedInSecond = true;
    bool labelInSecond = true;
    int secondFrom = -1;
    int secondLater = -1;
    bool pausedAgain = false;
    bool labelAgain = false;
    // The step the first game stood at when its menu restarted it. It lives
    // here, beside what the run notes, because the driver's steps run long
    // after the function that lists them has returned.
    int restartedAt = -1;
};

bool PauseLabelShown()
{
    const Label* label = g_pWorld != nullptr ? g_pWorld->GetPauseLabel() : nullptr;
    return label != nullptr && label->IsVisible() && label->GetText() == "Paused";
}

CampaignSelectScreen* CampaignScreen()
{
    return gMainMenu != nullptr ? gMainMenu->GetCampaignSelectScreen() : nullptr;
}

void RestartACampaignLevel(MenuDriver& driver, Campaign& seen)
{
    driver.SetPointer(TestSupport::WindowPointer());
    driver.WaitFor("the window has the keyboard focus", []() { return TestSupport::SdlEventQueue::TakeFocus(); });
    driver.WaitFor("the opening has ended", []() { return MainMenu::GetOpeningState() == 4; });
    driver.Hover("the SINGLEPLAYER column", []() { return MenuDriver::FindByCaption("SINGLEPLAYER"); });
    driver.ClickCaption("CAMPAIGN");
    driver.WaitFor("the level open", []() {
        return CampaignScreen() != nullptr && CampaignScreen()->GetAcceptButton()->IsEnabled();
    });
    driver.Click("accept", []() { return CampaignScreen() != nullptr ? CampaignScreen()->GetAcceptButton() : nullptr; });
    driver.WaitFor("the level past its pre-simulation", PastThePreSimulation);
    driver.Do("Escape", PressEscape);
    driver.WaitFor("the in-game menu", []() { return gInGameLobby.IsVisible(); });
    auto frames = std::make_shared<int>(0);
    driver.WaitFor("ten frames of the menu", [frames]() { return ++*frames > 10; });
    driver.Do("note the held world", [&seen]() {
        seen.menuPaused = g_pWorld->IsPaused();
        seen.menuLabel = PauseLabelShown();
        seen.restartedAt = gGameTime.GetStep();
    });
    ClickWidget(driver, "Restart", []() -> VX::Widget* { return gInGameLobby.GetRestartButton(); });
    ClickWidget(driver, "yes", []() -> VX::Widget* {
        MessageDialog* question = gInGameLobby.GetOpenQuestion();
        return question != nullptr && !question->GetButtons().empty() ? question->GetButtons()[0] : nullptr;
    });
    // The second game counts its steps from the start again.
    auto begun = std::make_shared<bool>(false);
    driver.WaitFor("the level again past its pre-simulation", [&seen, begun]() {
        *begun = *begun || gGameTime.GetStep() < seen.restartedAt;
        return *begun && PastThePreSimulation();
    });
    driver.Do("note the second game", [&seen]() {
        seen.menuInSecond = gInGameLobby.IsVisible() || gPauseLayer->IsVisible();
        seen.pausedInSecond = g_pWorld->IsPaused();
        seen.labelInSecond = PauseLabelShown();
        seen.secondFrom = gGameTime.GetStep();
    });
    auto more = std::make_shared<int>(0);
    driver.WaitFor("sixty frames of the second game", [more]() { return ++*more > 60; });
    driver.Do("note the step", [&seen]() { seen.secondLater = gGameTime.GetStep(); });
    driver.Do("Escape", PressEscape);
    driver.WaitFor("the menu of the second game", []() { return gInGameLobby.IsVisible(); });
    auto again = std::make_shared<int>(0);
    driver.WaitFor("ten frames of the menu", [again]() { return ++*again > 10; });
    driver.Do("note the held world", [&seen]() {
        seen.pausedAgain = g_pWorld->IsPaused();
        seen.labelAgain = PauseLabelShown();
    });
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
    EXPECT_FALSE(behind.menuInSecond) << "the menu that restarted the game stayed open over the new one";
    EXPECT_FALSE(behind.pausedInSecond);
    EXPECT_GT(behind.secondLater, behind.secondFrom);
    EXPECT_FALSE(behind.menuInLobby) << "Escape in the lobby opened the ended game's menu";
    EXPECT_FALSE(behind.menuAfterCredits) << "Escape on the credits opened the ended game's menu";
}

TEST_F(SkirmishPauseRunTest, ACampaignLevelStandsBehindItsMenuAndItsRestartPlaysInFront)
{
    Campaign seen;
    DrivenShell shell([&seen](MenuDriver& driver) { RestartACampaignLevel(driver, seen); });
    const int code = Run("RendererOGL.so", shell);

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver)
                                                      << TestSupport::ReadFile("console.log");
    ASSERT_TRUE(shell.mDriver->IsFinished()) << StepsOf(*shell.mDriver);
    EXPECT_TRUE(seen.menuPaused);
    EXPECT_TRUE(seen.menuLabel);
    EXPECT_FALSE(seen.menuInSecond) << "the menu that restarted the level stayed open over it";
    EXPECT_FALSE(seen.pausedInSecond);
    EXPECT_FALSE(seen.labelInSecond);
    EXPECT_GT(seen.secondLater, seen.secondFrom) << "the restarted level does not run";
    EXPECT_TRUE(seen.pausedAgain);
    EXPECT_TRUE(seen.labelAgain);
}
