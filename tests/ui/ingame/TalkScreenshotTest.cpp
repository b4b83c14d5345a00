// The screens through which the game talks to the player, drawn by the OpenGL
// module with our own pictures and fonts and read back: the sample city's
// splash, the ringing telephone with two contracts' tasks, the information dialog
// with a live portrait and a scrolling text, and the single-player pause menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollBar.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterVisual.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "game/core/session/Server.h"
#include "game/families/Family.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Soldier.h"
#include "tests/support/GlScreenshot.h"
#include "engine/core/Timer.h"
#include "tests/support/LayoutCheck.h"
#include "ui/frontend/MenuButton.h"
#include "tests/ui/ingame/HudScreenshotFixture.h"
#include "tests/ui/ingame/RunningContracts.h"
#include "ui/ingame/InGameLobby.h"
#include "ui/ingame/InformationDialog.h"
#include "ui/ingame/SplashScreen.h"
#include "ui/ingame/TelephoneView.h"
#include "ui/ingame/WinLose.h"

namespace
{
using HudScreenshot::Rgb;

const Rgb kCream{230, 235, 200};
const Rgb kBlue{0, 210, 255};
const Rgb kOrange{255, 150, 0};
const Rgb kGold{211, 179, 88};

class TalkScreenshotTest : public HudScreenshot::Fixture
{
protected:
    void SetUp() override
    {
        StartScreen("talkshot", true);
        if (!StartedScreen())
            return;
        StartOnePlayerWorld();
        gGameTime.SetStepLength(64);
        gGameTime.SetStep(50);
        gHumanPlayer->SetFamily(0);
    }
    void TearDown() override
    {
        if (mStarted)
        {
            gSplashScreen.Destroy();
            gInformationDialog.Destroy();
            gTelephoneView.Destroy();
            gTelephoneView.Reset();
            gInGameLobby.Destroy();
            WinLose::Destroy();
            mServer.reset();
            if (gMapIniFile != nullptr)
                VX::IniFile::Close(gMapIniFile);
            gMapIniFile = nullptr;
            StopWorld();
            delete gHumanPlayer;
            gHumanPlayer = nullptr;
        }
        StopScreen();
    }

    void Draw(const char* png)
    {
        Fixture::Draw();
        // Kept beside the run for a look at what was checked.
        TestSupport::GlScreenshot::WriteTga(std::string(TARNWICK_BINARY_DIR) + "/testwork/" + png + ".tga", mWidth, mHeight, mPixels.data());
    }

    std::unique_ptr<Server> mServer;
};

// The in-game menus at each size the display options offer on a 1280 x 1024
// desktop.
struct MenuScreenSize
{
    int width, height;
};

class TalkMenuScreenshotTest : public TalkScreenshotTest, public ::testing::WithParamInterface<MenuScreenSize>
{
protected:
    void SetUp() override
    {
        SetScreenSize(GetParam().width, GetParam().height);
        TalkScreenshotTest::SetUp();
        if (!StartedScreen())
            return;
        ASSERT_EQ(GetParam().width, mWidth);
        ASSERT_EQ(GetParam().height, mHeight);
    }

    // The picture's name with the screen's size, so both sizes are kept.
    std::string Sized(const char* name) const
    {
        return std::string(name) + "_" + std::to_string(mWidth) + "x" + std::to_string(mHeight);
    }
};
} // namespace

TEST_F(TalkScreenshotTest, TheSampleCitysSplashShowsItsPictureHeadlineTextAndStatus)
{
    gMapIniFile = VX::IniFile::Open("data/maps/samplecity/samplecity.ini");
    ASSERT_NE(gMapIniFile, nullptr);
    gSplashScreen.Init("Loading data...");
    ASSERT_TRUE(gSplashScreen.HasImage());
    gSplashScreen.SetStatusText("Time remaining : 9 seconds");
    Draw("talk_splash");

    // Our dusk sky at the top, the roofs' dark at the bottom left.
    EXPECT_TRUE(Near(At(mWidth / 2, 2), Rgb{30, 20, 60}, 30)) << Describe(mWidth / 2, 2);
    EXPECT_GT(CountNear(0, mHeight - 60, 200, mHeight, Rgb{18, 16, 22}, 20), 2000);
    // The orange headline above the text, the text's light letters ending
    // 618 of 768 rows down.
    int hx = 0, hy = 0, tx = 0, ty = 0;
    gSplashScreen.GetRoot()->GetChildPosition(gSplashScreen.GetHeadline(), &hx, &hy);
    gSplashScreen.GetRoot()->GetChildPosition(gSplashScreen.GetText(), &tx, &ty);
    EXPECT_GT(CountNear(hx, hy, hx + 300, hy + 40, kOrange, 60), 100) << "no orange headline";
    const int textEnd = 618 * mHeight / 768;
    EXPECT_GT(CountNear(tx, ty, tx + 17 * mWidth / 20, textEnd, Rgb{255, 254, 207}, 40), 200) << "no text";
    EXPECT_LT(CountNear(tx, textEnd + 4, tx + 17 * mWidth / 20, textEnd + 40, Rgb{255, 254, 207}, 40), 20)
        << "text below row 618";
    // The cream status line in the top-right corner.
    EXPECT_GT(CountNear(mWidth - 260, 8, mWidth - 8, 34, kCream, 60), 40) << "no status line";
}

TEST_F(TalkScreenshotTest, ARingingTelephoneShakesUnderItsTaskList)
{
    InGameUiTesting::RunningContracts contracts;
    contracts.Start({"Deliver 20 cases of liquor", "Repay the harbour master $5000"});
    gTelephoneView.Init();
    gTelephoneView.Show(true);
    gTelephoneView.StartRinging(nullptr);
    // Real time 0.15 s: the second frame, its left handset end lifted.
    gTelephoneView.Update();
    Draw("talk_telephone");

    const int px = mWidth - 128, py = mHeight - 128;
    // The red body and the cream rim of the dial.
    EXPECT_GT(CountNear(px + 30, py + 100, px + 98, py + 115, Rgb{150, 20, 20}, 40), 300) << Describe(px + 40, py + 110);
    EXPECT_GT(CountNear(px + 50, py + 74, px + 78, py + 102, kCream, 40), 40) << Describe(px + 64, py + 75);
    // "Tasks:" in cream, right-aligned 20 pixels left of the screen's edge,
    // just above the telephone.
    EXPECT_GT(CountNear(mWidth - 120, py - 50, mWidth - 20, py - 34, kCream, 60), 20) << "no task heading";
    EXPECT_LT(CountNear(mWidth - 19, py - 50, mWidth, py - 34, kCream, 60), 3);
    // The two contracts' tasks in gold on the lines below it, right-aligned alike.
    for (int line = 1; line <= 2; ++line)
    {
        const int top = py - 50 + 16 * line;
        EXPECT_GT(CountNear(mWidth - 160, top, mWidth - 20, top + 16, kGold, 60), 20) << "no task on line " << line;
        EXPECT_LT(CountNear(mWidth - 19, top, mWidth, top + 16, kGold, 60), 3) << "line " << line;
    }
}

TEST_F(TalkScreenshotTest, TheDialogShowsALivePortraitAndAScrollingText)
{
    ASSERT_NE(CharacterAnim::GetCharacterAnim(GUNMAN), nullptr);
    Soldier* speaker = AddFigure(new Soldier(GUNMAN), 0);
    ASSERT_EQ(speaker->GetID(), 0);

    gInformationDialog.Init(false);
    ASSERT_TRUE(gInformationDialog.Begin(38, -1));
    gInformationDialog.SetHeadline("Lorvanzo", "Welcome");
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "The shop by the docks pays nobody yet, and the family needs every dollar it can take. ";
    gInformationDialog.SetMainText(text, false);
    gInformationDialog.SetButtonTexts("I'm on it!", "");
    gInformationDialog.SetPortraitCharacter(0);
    gInformationDialog.Show(true);
    ASSERT_NE(gInformationDialog.GetScrollBar(), nullptr);
    Draw("talk_dialog");

    const int x = mWidth / 2 - 256, y = mHeight / 2 - 128;
    // The panel's cream rim, the figure in the picture's place.
    EXPECT_TRUE(Near(At(x + 1, y + 100), kCream, 40)) << Describe(x + 1, y + 100);
    EXPECT_GT(LitIn(x + 13, y + 23, x + 191, y + 209), 300) << "no figure in the portrait";
    // The blue thumb at the top of the 100-pixel track.
    EXPECT_GT(CountNear(x + 489, y + 70, x + 496, y + 90, kBlue, 40), 30) << Describe(x + 491, y + 72);
    // The text's cream letters stop at the view's 158 rows.
    EXPECT_GT(CountNear(x + 224, y + 35, x + 494, y + 193, kCream, 50), 300) << "no main text";
    // The mission's one answer in green on the first button; the second is hidden.
    EXPECT_GT(CountNear(x + 220, y + 200, x + 347, y + 225, Rgb{0, 255, 0}, 60), 30) << "no green answer";
    EXPECT_LT(CountNear(x + 353, y + 200, x + 480, y + 225, Rgb{255, 0, 0}, 60), 5);

    // Scrolled to the end, other lines show.
    const std::vector<unsigned char> top = mPixels;
    gInformationDialog.GetScrollBar()->SetPosition(1.0f);
    Draw("talk_dialog_scrolled");
    int changed = 0;
    for (int yy = y + 40; yy < y + 190; ++yy)
        for (int xx = x + 224; xx < x + 480; ++xx)
        {
            const size_t at = (size_t(mHeight - 1 - yy) * size_t(mWidth) + size_t(xx)) * 4;
            changed += top[at] != mPixels[at] ? 1 : 0;
        }
    EXPECT_GT(changed, 200);
}

TEST_F(TalkScreenshotTest, TheDialogsPictureOfACharacterTypeShowsTheWholeFigure)
{
    gInformationDialog.Init(false);
    ASSERT_TRUE(gInformationDialog.Begin(38, -1));
    gInformationDialog.SetHeadline("Lorvanzo", "Welcome");
    gInformationDialog.SetMainText("A gunman waits at the docks.", false);
    gInformationDialog.SetButtonTexts("I'm on it!", "");
    gInformationDialog.SetPortraitType(GUNMAN);
    gInformationDialog.Show(true);
    Draw("talk_dialog_figure");

    // The figure from head to feet: lit in the upper and the lower half of
    // the picture, and not cut off at its top or bottom edge.
    const int x = mWidth / 2 - 256, y = mHeight / 2 - 128;
    EXPECT_GT(LitIn(x + 13, y + 23, x + 191, y + 116), 150) << "no head and body in the picture";
    EXPECT_GT(LitIn(x + 13, y + 116, x + 191, y + 209), 150) << "no legs in the picture";
    EXPECT_LT(LitIn(x + 13, y + 23, x + 191, y + 27), 40) << "the figure runs out at the top";
}

TEST_P(TalkMenuScreenshotTest, TheSinglePlayerPauseMenuShowsItsButtonsObjectiveAndHint)
{
    gMapIniFile = VX::IniFile::Open("data/maps/samplecity/samplecity.ini");
    mServer.reset(new Server());
    mServer->Host("boss", true);
    WinLose::Init(0, 0);
    gInGameLobby.Init();
    gInGameLobby.SetGoal("Take the shop by the docks.");
    gInGameLobby.Show(true);
    ASSERT_TRUE(gInGameLobby.IsSinglePlayerLayout());
    // The sample city's hints are the skirmish cities' first-game help.
    ASSERT_EQ(gInGameLobby.GetHints().size(), 9u);
    Draw(Sized("talk_pause").c_str());

    // The frame is as tall as the city's tallest hint needs, 222 at least.
    int frameWidth = 0, frameHeight = 0;
    gInGameLobby.GetSinglePlayerFrame()->GetSize(&frameWidth, &frameHeight);
    ASSERT_GE(frameHeight, 222);
    const int x = (mWidth - 602) / 2, y = (mHeight - frameHeight) / 2;
    // The frame's light blue rim and its dark inside over the dimmed screen.
    EXPECT_TRUE(Near(At(x + 300, y), kBlue, 40)) << Describe(x + 300, y);
    EXPECT_TRUE(Near(At(x + 100, y + 8), Rgb{16, 20, 28}, 30)) << Describe(x + 100, y + 8);
    // Four buttons down the left, their captions light blue.
    for (int k = 0; k < 4; ++k)
        EXPECT_GT(CountNear(x + 20, y + 21 + 48 * k, x + 148, y + 53 + 48 * k, kBlue, 60), 20) << "button " << k;
    // The objective in cream and the first hint's orange number.
    EXPECT_GT(CountNear(x + 185, y + 33, x + 580, y + 73, kCream, 50), 60) << "no objective";
    EXPECT_GT(CountNear(x + 185, y + 100, x + 240, y + 150, kOrange, 60), 10) << "no hint number";
    // Its texts fit, lie apart and stand out from the menu drawn under them.
    TestSupport::Frame frame;
    frame.width = mWidth;
    frame.height = mHeight;
    frame.rgba = mPixels.data();
    const std::vector<TestSupport::LayoutFault> faults = TestSupport::CheckLayout(gRootContainer, frame);
    EXPECT_TRUE(faults.empty()) << TestSupport::DescribeFaults(faults);
}

double gEndClock = 0.0;
double EndClock()
{
    return gEndClock;
}

// The in-game menu's other forms: the host's of a shared game, a joined
// player's (no server of his own: Leave Game, Restart greyed) and the end menu
// of a game of one player once its banner has slammed down, which shows the
// buttons in place of the objective. Each one's texts fit, lie apart and stand
// out from the menu drawn under them.
TEST_P(TalkMenuScreenshotTest, TheSharedGamesMenuAndTheEndMenuHoldTheirTexts)
{
    struct Form
    {
        const char* name;
        bool hosted;
        bool singlePlayer;
        bool ended;
        const char* leaveText;
    };
    const Form forms[] = {
        {"talk_menu_host", true, false, false, "End Game"},
        {"talk_menu_joined", false, false, false, "Leave Game"},
        {"talk_menu_end", true, true, true, "End Game"},
    };
    // The banner slams down on a clock the test turns.
    VX::Timer::Deinitialize();
    gEndClock = 50.0;
    VX::Timer::SetClockSource(&EndClock);
    VX::Timer::Initialize();
    gMapIniFile = VX::IniFile::Open("data/maps/samplecity/samplecity.ini");
    WinLose::Init(0, 0);
    gInGameLobby.Init();
    for (const Form& form : forms)
    {
        SCOPED_TRACE(form.name);
        mServer.reset();
        if (form.hosted)
        {
            mServer.reset(new Server());
            mServer->Host("boss", form.singlePlayer);
        }
        if (form.ended)
        {
            WinLose::Show(true, "You won");
            gEndClock += 4.1;
            WinLose::Update();
            WinLose::Update();
            ASSERT_EQ(WinLose::GetState(), WinLose::STATE_SLAMMED);
        }
        gInGameLobby.Show(true);
        ASSERT_FALSE(gInGameLobby.IsSinglePlayerLayout());
        EXPECT_EQ(form.leaveText, gInGameLobby.GetLeaveEndButton()->GetText());
        Draw(Sized(form.name).c_str());
        TestSupport::Frame frame;
        frame.width = mWidth;
        frame.height = mHeight;
        frame.rgba = mPixels.data();
        const std::vector<TestSupport::LayoutFault> faults = TestSupport::CheckLayout(gRootContainer, frame);
        EXPECT_TRUE(faults.empty()) << TestSupport::DescribeFaults(faults);
        gInGameLobby.Show(false);
    }
    mServer.reset();
    VX::Timer::Deinitialize();
    VX::Timer::SetClockSource(nullptr);
    VX::Timer::Initialize();
}

INSTANTIATE_TEST_SUITE_P(DisplaySizes, TalkMenuScreenshotTest,
                         ::testing::Values(MenuScreenSize{800, 600}, MenuScreenSize{1024, 768}, MenuScreenSize{1280, 720},
                                           MenuScreenSize{1280, 1024}),
                         [](const ::testing::TestParamInfo<MenuScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });
