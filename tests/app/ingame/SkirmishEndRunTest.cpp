// The real program plays a skirmish on a custom map in a window of the OpenGL
// module under a virtual X server, worked through SDL's own events, started
// from the menus. A while into the game the player's boss falls: the banner
// slams "YOU DIED!", and with nobody else at the game the end menu opens by
// itself a few seconds later. Closed, it stays closed; Escape opens it again
// and the player leaves to the menus through it. Back at the menus the ended
// game's menu is gone for good: Escape on the credits returns to the menus,
// and Escape in a new lobby opens no menu or question of the old game.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "game/characters/Character.h"
#include "engine/ui/Label.h"
#include "engine/render/Renderer.h"
#include "game/families/Family.h"
#include "tests/platform/support/SdlEventQueue.h"
#include "tests/ui/frontend/WindowPointer.h"
#include "tests/app/ingame/CustomMapRun.h"
#include "tests/app/ingame/SkirmishRun.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/CharacterPortraitButton.h"
#include "ui/ingame/HelpBar.h"
#include "ui/ingame/InGameLobby.h"
#include "ui/ingame/LeaderBar.h"
#include "ui/ingame/WinLose.h"
#include "ui/lobby/MapSelect.h"

namespace
{
using namespace SkirmishRun;

const char* const kMapIni = "Custom/ending/map.ini";
const int kEscape = 1;
// Steps past the start (the map's pre-simulation is 300 steps).
const int kBossFallsAtStep = 360;

struct Ending
{
    std::string banner;
    int rivalResult = 0;
    double slammedAt = 0.0;
    double menuAt = 0.0;
    bool reopened = false;
    bool creditsShown = false;
    bool menuAfterCredits = true;
    bool profileAfterCredits = false;
    bool menuInLobby = true;
    // The help line: under the pointer before the game ended, and at the
    // menus after it.
    std::string lineInGame;
    std::string lineInNextGame = "(not read)";
    bool questionInLobby = true;
    // What the end menu said at each window size: its lines, where they
    // stood and the ink drawn there.
    struct Look
    {
        int width = 0, height = 0;
        std::string headline, reason, winner;
        // The note under the menu, empty while it does not show.
        std::string note;
        std::vector<std::string> faults;
    };
    std::vector<Look> looks;
    std::string rivalName;
};

bool Overlap(VX::Widget* a, VX::Widget* b)
{
    int ax = 0, ay = 0, aw = 0, ah = 0, bx = 0, by = 0, bw = 0, bh = 0;
    ScreenPlaceOf(a, &ax, &ay);
    a->GetSize(&aw, &ah);
    ScreenPlaceOf(b, &bx, &by);
    b->GetSize(&bw, &bh);
    return ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah;
}

// The end menu as a person reads it: each line of the outcome shown on the
// screen, over none of the menu's buttons or its panel, and drawn (pixels of
// a bright colour where its label stands).
void LookAtTheEnd(Ending& ending)
{
    Ending::Look look;
    const std::vector<unsigned char> frame = ReadFrame(&look.width, &look.height);
    TestSupport::GlScreenshot::WriteTga(std::string(TARNWICK_BINARY_DIR) + "/skirmish_end_" +
                                            std::to_string(look.width) + "x" + std::to_string(look.height) + ".tga",
                                        look.width, look.height, frame.data());
    struct Line
    {
        const char* what;
        Label* label;
        std::string* text;
    } lines[] = {{"the headline", gInGameLobby.GetResultHeadline(), &look.headline},
                 {"the reason", gInGameLobby.GetResultReason(), &look.reason},
                 {"the winner", gInGameLobby.GetResultWinner(), &look.winner}};
    VX::Widget* panel = gInGameLobby.IsSinglePlayerLayout() ? gInGameLobby.GetSinglePlayerFrame()
                                                            : gInGameLobby.GetButtonFrame();
    for (const Line& line : lines)
    {
        if (line.label == nullptr || !MenuDriver::IsShown(line.label))
        {
            look.faults.push_back(std::string(line.what) + " is not shown");
            continue;
        }
        *line.text = line.label->GetText();
        int x = 0, y = 0, w = 0, h = 0;
        ScreenPlaceOf(line.label, &x, &y);
        line.label->GetSize(&w, &h);
        if (x < 0 || y < 0 || x + w > look.width || y + h > look.height)
            look.faults.push_back(std::string(line.what) + " runs off the screen");
        if (Overlap(line.label, panel))
            look.faults.push_back(std::string(line.what) + " lies over the menu's panel");
        int ink = 0;
        for (int py = y; py < y + h; ++py)
            for (int px = x; px < x + w; ++px)
            {
                const unsigned char* p = PixelAt(frame, look.width, look.height, px, py);
                if (p != nullptr && std::max(p[0], std::max(p[1], p[2])) > 200)
                    ++ink;
            }
        if (ink < 30)
            look.faults.push_back(std::string(line.what) + " is not drawn (" + std::to_string(ink) + " pixels)");
    }
    if (Label* note = gInGameLobby.GetRunningNote(); note != nullptr && MenuDriver::IsShown(note))
        look.note = note->GetText();
    ending.looks.push_back(look);
}

void PressEscape()
{
    TestSupport::SdlEventQueue::PushKey(kEscape, true);
    TestSupport::SdlEventQueue::PushKey(kEscape, false);
}

MenuDriver::Condition AfterFrames(int frames)
{
    int seen = 0;
    return [seen, frames]() mutable { return ++seen > frames; };
}

void PlayToTheEnd(MenuDriver& driver, Ending& ending)
{
    driver.SetPointer(TestSupport::WindowPointer());
    driver.WaitFor("the window has the keyboard focus", []() { return TestSupport::SdlEventQueue::TakeFocus(); });
    OpenTheLobby(driver);
    ChooseLobbyMap(driver, kMapIni);
    ClickStart(driver);
    driver.WaitFor("the game past its pre-simulation", PastThePreSimulation);

    driver.WaitFor("the banner slammed", [&ending]() {
        if (WinLose::GetState() != WinLose::STATE_SLAMMED)
            return false;
        // The game's own clock, which the banner and the end-menu timer read:
        // the driver sees each a frame or so late, by different amounts.
        ending.slammedAt = WinLose::GetSlammedAt();
        ending.banner = WinLose::GetText() != nullptr ? WinLose::GetText()->GetText() : std::string();
        return true;
    });
    // Nothing is pressed: the menu comes by itself.
    driver.WaitFor("the end menu", [&ending]() {
        if (!gInGameLobby.IsVisible())
            return false;
        ending.menuAt = VX::gTimer->GetTime();
        return true;
    });
    driver.Do("note the rival's result", [&ending]() {
        const int rival = LocalFamily() == 0 ? 1 : 0;
        ending.rivalResult = gFamilies[rival].GetResult();
        if (gFamilies[rival].GetCapo() != nullptr)
            ending.rivalName = gFamilies[rival].GetCapo()->GetName();
    });
    driver.WaitFor("ten frames of the end menu", AfterFrames(10));
    driver.Do("read the end menu", [&ending]() { LookAtTheEnd(ending); });
    // Resumed, it does not come back by itself.
    ClickWidget(driver, "Resume", []() { return gInGameLobby.GetResumeButton(); });
    driver.WaitFor("the menu closed", []() { return !gInGameLobby.IsVisible(); });
    driver.WaitFor("two hundred frames without the menu", [&ending, frames = AfterFrames(200)]() mutable {
        ending.reopened = ending.reopened || gInGameLobby.IsVisible();
        return frames();
    });
    driver.Do("the window at 800x600", []() {
        gRenderer->SetDisplayMode(1, 800, 600, 0);
        gRootContainer->UpdateSize();
    });
    driver.WaitFor("ten frames at 800x600", AfterFrames(10));
    // The pointer rests on the boss's picture as the game is left: its line
    // shows, and the next game must not find it there.
    driver.Hover("the boss's picture", []() -> VX::Widget* {
        return gHudLeaderBar != nullptr ? gHudLeaderBar->GetPanel(0).mPortrait : nullptr;
    });
    driver.WaitFor("the help line over the boss's picture", [&ending]() {
        ending.lineInGame = HelpBar::GetText();
        return !ending.lineInGame.empty();
    });
    driver.Do("Escape", []() {
        TestSupport::SdlEventQueue::PushKey(kEscape, true);
        TestSupport::SdlEventQueue::PushKey(kEscape, false);
    });
    driver.WaitFor("the menu again", []() { return gInGameLobby.IsVisible(); });
    driver.WaitFor("ten frames of the menu", AfterFrames(10));
    driver.Do("read the end menu again", [&ending]() { LookAtTheEnd(ending); });
    driver.ClickCaption("End Game");
    driver.WaitFor("the question", []() { return gInGameLobby.GetOpenQuestion() != nullptr; });
    driver.ClickCaption("OK");
    driver.WaitFor("back at the menus", []() {
        return (g_pWorld == nullptr || !g_pWorld->IsInitialized()) && gGame != nullptr && gGame->mStopped &&
               MainMenu::GetOpeningState() == 4 && gFrontEndLayer != nullptr && gFrontEndLayer->IsVisible();
    });

    // The credits, left with Escape as their hint says.
    driver.Hover("the OPTIONS column", []() { return MenuDriver::FindByCaption("OPTIONS"); });
    driver.ClickCaption("CREDITS");
    // The game came back to its lobby, whose session ends when it is left.
    driver.WaitFor("the question whether to leave the session",
                   []() { return gMainMenu->GetConfirmation() != nullptr; });
    driver.ClickCaption("OK");
    driver.WaitFor("the credits", [&ending]() {
        ending.creditsShown = gMainMenu->GetCreditsScreen() != nullptr;
        return ending.creditsShown;
    });
    driver.WaitFor("thirty frames of the credits", AfterFrames(30));
    driver.Do("Escape on the credits", PressEscape);
    driver.WaitFor("the credits gone", []() { return gMainMenu->GetCreditsScreen() == nullptr; });
    driver.WaitFor("sixty frames at the menus", AfterFrames(60));
    driver.Do("note what shows", [&ending]() {
        ending.menuAfterCredits = gInGameLobby.IsVisible() || (gPauseLayer != nullptr && gPauseLayer->IsVisible());
        ending.profileAfterCredits = gMainMenu->GetProfileMenu() != nullptr && gFrontEndLayer->IsVisible();
    });

    // A new lobby: its Escape belongs to the front end, not to the old game.
    OpenTheLobby(driver);
    driver.Do("Escape in the lobby", PressEscape);
    driver.WaitFor("sixty frames in the lobby", AfterFrames(60));
    driver.Do("note what shows", [&ending]() {
        ending.menuInLobby = gInGameLobby.IsVisible() || (gPauseLayer != nullptr && gPauseLayer->IsVisible());
        ending.questionInLobby = gInGameLobby.GetOpenQuestion() != nullptr;
    });
    // The next game: nothing of the last one on its help line.
    ClickStart(driver);
    driver.WaitFor("the next game past its pre-simulation", PastThePreSimulation);
    driver.WaitFor("ten frames of the next game", AfterFrames(10));
    driver.Do("read the help line", [&ending]() { ending.lineInNextGame = HelpBar::GetText(); });
    driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
}

class SkirmishEndRunTest : public RunFixture
{
protected:
    SkirmishEndRunTest() : RunFixture("skirmishend") {}

    // A custom map, as one made in the editor lies: the Quayside's two
    // families with a set-up that lets the player's boss fall a while in.
    void SetUp() override
    {
        RunFixture::SetUp();
        if (IsSkipped())
            return;
        WriteMapWithSetup("data/maps/quayside/quayside.ini", kMapIni, "Custom/ending/setup.lua",
                          "\nrk.startdeterministicscript(\"Custom/ending/fall.lua\")\n", true);
        TestSupport::WriteFile("Custom/ending/fall.lua", "while rk.gettimestep() < " + std::to_string(kBossFallsAtStep) +
                                                             " do\n  vx.wait()\nend\n"
                                                             "local families = family.getfamilies()\n"
                                                             "charactercmd.damage(family.getcapo(families[0]), 100000)\n");
    }
};
} // namespace

TEST_F(SkirmishEndRunTest, TheEndMenuOpensByItselfAfterTheLossBannerAndTheGameIsLeftThroughIt)
{
    Ending ending;
    DrivenShell shell([&ending](MenuDriver& driver) { PlayToTheEnd(driver, ending); });
    const int code = Run("RendererOGL.so", shell);

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver);
    ASSERT_TRUE(shell.mDriver->IsFinished()) << StepsOf(*shell.mDriver);
    EXPECT_EQ(ending.banner, "YOU DIED!");
    // The end menu says what happened, at both sizes.
    ASSERT_EQ(ending.looks.size(), 2u);
    EXPECT_EQ(ending.looks[0].width, 1024);
    EXPECT_EQ(ending.looks[1].width, 800);
    for (const Ending::Look& look : ending.looks)
    {
        SCOPED_TRACE(std::to_string(look.width) + "x" + std::to_string(look.height));
        for (const std::string& fault : look.faults)
            ADD_FAILURE() << fault;
        EXPECT_EQ(look.headline, "DEFEAT");
        EXPECT_EQ(look.reason, "YOU DIED!");
        EXPECT_FALSE(ending.rivalName.empty());
        EXPECT_EQ(look.winner, ending.rivalName + " won the game.");
        // The game is decided: the note under the menu says so and what its
        // buttons do now, not that P pauses it.
        EXPECT_NE(std::string::npos, look.note.find("The game is over")) << look.note;
        EXPECT_NE(std::string::npos, look.note.find("Resume goes back to look at the city")) << look.note;
        EXPECT_EQ(std::string::npos, look.note.find("press P")) << look.note;
    }
    // The line the pointer left over a picture of the ended game is gone
    // with it: the next game does not start with it.
    EXPECT_FALSE(ending.lineInGame.empty());
    EXPECT_NE(ending.lineInNextGame, ending.lineInGame);
    EXPECT_NE(ending.lineInNextGame, "(not read)");
    EXPECT_EQ(ending.rivalResult, 2) << "the rival family won";
    // Five seconds after the last slam, as in a single-player game.
    EXPECT_GE(ending.menuAt - ending.slammedAt, 5.0);
    EXPECT_LT(ending.menuAt - ending.slammedAt, 30.0);
    EXPECT_FALSE(ending.reopened);
    EXPECT_TRUE(ending.creditsShown);
    EXPECT_FALSE(ending.menuAfterCredits) << "Escape on the credits opened the ended game's menu";
    EXPECT_TRUE(ending.profileAfterCredits);
    EXPECT_FALSE(ending.menuInLobby) << "Escape in the lobby opened the ended game's menu";
    EXPECT_FALSE(ending.questionInLobby);
}
