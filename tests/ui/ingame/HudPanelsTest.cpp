/*
 * Runs the in-game HUD panels against a clock and a game step that the tests move by hand, then
 * reads back labels, positions, visibility and recorded sounds. The on-screen lines and the
 * win/lose banner follow Clock(), while the visual timer follows gGameTime, so a test moves the
 * one its panel reads and then calls that panel's Update. The panels are global state, built in
 * SetUp and destroyed in reverse order in TearDown. What a test adds on top, such as InGamePanels
 * or a dialog, it takes down itself. The step and script tests go through InGamePanels, which
 * carries world events to the panels.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Network.h"
#include "engine/core/Sound.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/core/CameraShake.h"
#include "game/sim/GameTime.h"
#include "game/sim/Message.h"
#include "game/sim/UnshownMessages.h"
#include "game/sim/StepEvents.h"
#include "game/core/session/Server.h"
#include "game/missions/ScriptRequests.h"
#include "platform/sound/RecordingSoundDevice.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/ingame/InGameUiFixture.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/AmmoBar.h"
#include "ui/ingame/AmmoBarButton.h"
#include "ui/ingame/HelpBar.h"
#include "ui/ingame/InGameLobby.h"
#include "ui/ingame/InGamePanels.h"
#include "ui/ingame/NPCDialog.h"
#include "ui/ingame/OnScreenMessageList.h"
#include "ui/ingame/UnlockNotice.h"
#include "ui/ingame/VisualTimer.h"
#include "ui/ingame/WinLose.h"

using InGameUiTesting::Clock;
using InGameUiTesting::InGameUiTest;
using WorldTestSupport::Bytes;
using WorldTestSupport::PayloadOf;

namespace
{
// The message font at 20 pixels, the sound device recording what plays, and
// the banner, the list, the timer and the ammunition bar built as the
// launcher builds them.
class HudPanelsTest : public InGameUiTest
{
protected:
    // The order matters twice here: fonts.ini has to exist before FontTable loads it, and the
    // recording device has to be in place before Sound starts, or the slams would not reach
    // mDevice. A failed ASSERT leaves SetUp at once, and the panels after it are then not built.
    void SetUp() override
    {
        InGameUiTest::SetUp();
        TestSupport::WriteFile("fonts.ini", "[OnScreenMessageList]\nFont=20 Arial\n");
        gFontTable = FontTable::Load("fonts.ini");
        Sound::UseDevice(&mDevice);
        ASSERT_TRUE(Sound::Initialize());
        ASSERT_TRUE(HelpBar::Init(5, -18));
        ASSERT_TRUE(WinLose::Init(296, 313));
        ASSERT_TRUE(OnScreenMessageList::Init(0, 384, 5, 1));
        ASSERT_TRUE(VisualTimer::Init(975, 450));
        ASSERT_TRUE(AmmoBar::Init(1, 148));
        // Steps of 64 ms turn step numbers into game time in the timer tests, so step 1 is 64 ms.
        // The step goes back to 0 because gGameTime is global and some tests move it forward.
        gGameTime.SetStepLength(64);
        gGameTime.SetStep(0);
    }
    void TearDown() override
    {
        AmmoBar::Destroy();
        VisualTimer::Destroy();
        OnScreenMessageList::Destroy();
        WinLose::Destroy();
        HelpBar::Destroy();
        Sound::Deinitialize();
        // Sound is shut down first and then loses its pointer to mDevice, which is a member of
        // this fixture and dies with it.
        Sound::UseDevice(nullptr);
        delete gFontTable;
        gFontTable = nullptr;
        InGameUiTest::TearDown();
    }

    // Copies the texts oldest first, the order in which the list keeps them. GetLines() is null
    // once the list has been destroyed, so a caller that may have no list has to check that before
    // calling this.
    static std::vector<std::string> Lines()
    {
        std::vector<std::string> texts;
        for (const OnScreenMessageList::Line& line : *OnScreenMessageList::GetLines())
            texts.push_back(line.mText);
        return texts;
    }

    // Counts the starts of one sound since the fixture was made. The file has to be spelled
    // exactly as in the recorded call, and the count is not reset within a test, so later checks
    // see the running total.
    int Plays(const std::string& file) const { return mDevice.CountCalls("PlaySoundPaused " + file); }

    PlatformSound::RecordingSoundDevice mDevice;
};

// The first slam goes with the banner's text at three seconds, the second with its picture at
// four.
const char* const kSlam1 = "data/sound/fx/logo_slam1.wav";
const char* const kSlam2 = "data/sound/fx/logo_slam2.wav";

TEST_F(HudPanelsTest, ASixthLinePushesTheOldestOutAtOnce)
{
    for (int i = 1; i <= 6; ++i)
        OnScreenMessageList::AddMessage("line %d", i);
    EXPECT_EQ(Lines(), std::vector<std::string>({"line 2", "line 3", "line 4", "line 5", "line 6"}));
}

TEST_F(HudPanelsTest, ALineStaysASecondAndAHundredthPerCharacterThenTheNextOnesTimeStarts)
{
    // Forty characters give 1 + 40 * 0.01 = 1.4 s. The checks fall on either side of that: both
    // lines are there at 1.39 s, and the first is gone at 1.41 s.
    const std::string forty(40, 'a');
    OnScreenMessageList::AddMessage("%s", forty.c_str());
    OnScreenMessageList::AddMessage("%s", "ten chars!");
    Clock() += 1.39;
    OnScreenMessageList::Update();
    EXPECT_EQ(Lines().size(), 2u);
    Clock() += 0.02;
    OnScreenMessageList::Update();
    ASSERT_EQ(Lines(), std::vector<std::string>({"ten chars!"}));
    // The second line's 1.1 s count from the first one's removal.
    Clock() += 1.09;
    OnScreenMessageList::Update();
    EXPECT_EQ(Lines().size(), 1u);
    // The ten characters last 1 + 10 * 0.01 = 1.1 s, so the line is still there 1.09 s after the
    // first one's removal and gone at 1.11 s. Had both times started together, it would have left
    // with the first line.
    Clock() += 0.02;
    OnScreenMessageList::Update();
    EXPECT_TRUE(Lines().empty());
}

TEST_F(HudPanelsTest, LinesStackUpwardsFromTheBaseLineTheOldestLowest)
{
    ASSERT_EQ(OnScreenMessageList::GetLineHeight(), 20);
    for (const char* text : {"oldest", "middle", "newest"})
        OnScreenMessageList::AddMessage("%s", text);
    OnScreenMessageList::Update();
    int width = 0, height = 0;
    gHudLayer->GetSize(&width, &height);
    // Each newer line sits one line height of 20 above the one before it: 384, 384 - 20, 384 - 40.
    // These are heights on a 768 pixel high screen and are scaled to the real layer below, with
    // one pixel allowed for rounding.
    const int expected[] = {384, 364, 344};
    int d = 0;
    for (const OnScreenMessageList::Line& line : *OnScreenMessageList::GetLines())
    {
        int x = 0, y = 0;
        gHudLayer->GetChildPosition(line.mLabel, &x, &y);
        EXPECT_EQ(x, 0);
        EXPECT_NEAR(y, expected[d] * height / 768, 1) << line.mText;
        EXPECT_EQ(line.mLabel->GetTextColor(), VX::RenderColor(255, 250, 0, 255));
        ++d;
    }
}

TEST_F(HudPanelsTest, LinesStandClearOfAnOpenDialogAndComeBackWhenItCloses)
{
    ASSERT_TRUE(gNPCDialog.Init());
    for (const char* text : {"oldest", "middle", "newest"})
        OnScreenMessageList::AddMessage("%s", text);
    // A bargain in the middle of the screen, over the list's base line.
    ASSERT_TRUE(gNPCDialog.Open(1500, 7, false, true, 0, 305, 3));
    // The dialog has to be shown before the list's Update, because the list places its labels
    // there and the rectangles are compared right after it.
    gNPCDialog.Show(true);
    ASSERT_TRUE(gNPCDialog.IsOpen());
    OnScreenMessageList::Update();
    int dx = 0, dy = 0, dw = 0, dh = 0;
    gHudLayer->GetChildPosition(gNPCDialog.GetRoot(), &dx, &dy);
    gNPCDialog.GetRoot()->GetSize(&dw, &dh);
    for (const OnScreenMessageList::Line& line : *OnScreenMessageList::GetLines())
    {
        int x = 0, y = 0, w = 0, h = 0;
        gHudLayer->GetChildPosition(line.mLabel, &x, &y);
        line.mLabel->GetSize(&w, &h);
        // A line is clear when its bottom edge is at or above the dialog's top, or its top edge is
        // at or below the dialog's bottom. Touching edges count as clear. The next check keeps the
        // list from dodging the dialog by leaving the top of the screen.
        EXPECT_TRUE(y + h <= dy || y >= dy + dh) << line.mText << " at " << y << " over the dialog " << dy << "+" << dh;
        EXPECT_GE(y, 0) << line.mText;
    }
    gNPCDialog.Show(false);
    OnScreenMessageList::Update();
    int width = 0, height = 0;
    gHudLayer->GetSize(&width, &height);
    int x = 0, y = 0;
    // The front of the list is the oldest line, which belongs on the base line, so its return to
    // the scaled 384 shows that the shift was undone and not kept.
    gHudLayer->GetChildPosition(OnScreenMessageList::GetLines()->front().mLabel, &x, &y);
    EXPECT_NEAR(y, 384 * height / 768, 1);
    gNPCDialog.Destroy();
}

TEST_F(HudPanelsTest, TheBannerDropsNewLinesAndClearsTheShownOnes)
{
    OnScreenMessageList::AddMessage("%s", "before");
    WinLose::Show(true, "You won");
    WinLose::Update();
    ASSERT_TRUE(WinLose::IsVisible());
    // This line arrives with the banner already up and has to be refused, while "before" was on
    // the list earlier and has to be removed. An empty list proves both.
    OnScreenMessageList::AddMessage("%s", "during");
    OnScreenMessageList::Update();
    EXPECT_TRUE(Lines().empty());
}

// The step that ends the local family's game hands the interface its end
// before the banner's turn and the step's lines after it: the banner shows
// and the lines of that step are not shown, as for a banner already up.
TEST_F(HudPanelsTest, TheLocalEndOfAStepShowsTheBannerAndDropsThatStepsLines)
{
    InGamePanels::Install();
    OnScreenMessageList::AddMessage("%s", "before");
    StepEvent ended;
    ended.mKind = StepEvent::LOCAL_GAME_ENDED;
    ended.mText = "You lost";
    StepEvent banner;
    banner.mKind = StepEvent::BANNER_TURN;
    // Only the text is set, so this event keeps the kind a new StepEvent starts with.
    StepEvent line;
    line.mText = "during";
    // The order in the list is the point: the end comes before the banner's turn, so the banner is
    // up by the time "during" is handled. The test makes no WinLose call of its own to show it.
    InGamePanels::ShowStepEvents({ended, banner, line});
    OnScreenMessageList::Update();
    EXPECT_TRUE(WinLose::IsVisible());
    EXPECT_EQ(WinLose::GetState(), WinLose::STATE_LOST);
    EXPECT_TRUE(Lines().empty());
    InGamePanels::Uninstall();
}

TEST_F(HudPanelsTest, TextsAreShownAsTheyStandAndLongOnesAreCut)
{
    // A translation with a stray percent sign arrives as the argument.
    OnScreenMessageList::Show("100% sure, %s and %n");
    const std::string long3000(3000, 'x');
    // AddMessage formats its arguments, while Show above takes the text as it is, so a "%s" inside
    // the text is not read as a format there. The formatted result is cut to kBufferSize - 1
    // characters, here a run of x shorter than the 3000 passed in.
    OnScreenMessageList::AddMessage("%s", long3000.c_str());
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "100% sure, %s and %n");
    EXPECT_EQ(lines[1], std::string(OnScreenMessageList::kBufferSize - 1, 'x'));
}

// The game's line goes to the interface's drain at once, which shows it on
// the list; a line no list takes (no drain, no list built) goes to the
// console and is kept; a line that lands while the banner shows is dropped.
TEST_F(HudPanelsTest, AGameLineReachesTheListAtOnceOrIsKeptUnshown)
{
    // One way a line can go: the three flags set up the drain, the list and the banner, and the
    // two vectors hold what should be on the list and what should be kept as unshown.
    struct Case
    {
        const char* name;
        bool drain;
        bool list;
        bool banner;
        std::vector<std::string> shown;
        std::vector<std::string> kept;
    };
    const std::vector<Case> cases = {
        {"drained onto the list", true, true, false, {"a line"}, {}},
        {"drained without a list", true, false, false, {}, {"a line"}},
        {"no drain", false, true, false, {}, {"a line"}},
        {"under the banner", true, true, true, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Building the list anew for each case drops the lines of the case before and brings back
        // the list that "drained without a list" destroyed.
        ASSERT_TRUE(OnScreenMessageList::Init(0, 384, 5, 1));
        if (!c.list)
            OnScreenMessageList::Destroy();
        if (c.drain)
            InGamePanels::Install();
        if (c.banner)
        {
            WinLose::Show(false, "You lost");
            WinLose::Update();
        }
        UnshownMessages::Clear();
        testing::internal::CaptureStdout();
        HandMessageToInterfaceNow("a line");
        const std::string console = testing::internal::GetCapturedStdout();
        // Lines() reads through GetLines(), so the case without a list compares an empty vector
        // instead.
        EXPECT_EQ(OnScreenMessageList::GetLines() != nullptr ? Lines() : std::vector<std::string>(), c.shown);
        EXPECT_EQ(UnshownMessages::Get(), c.kept);
        // The console has the line whenever it was either shown or kept. Under the banner both
        // vectors are empty, and the line must leave no trace there either.
        EXPECT_EQ(console.find("a line") != std::string::npos, !c.kept.empty() || !c.shown.empty()) << console;
        // The banner, the drain and the kept lines are global, so each is cleared here, or the
        // next case would start with them.
        WinLose::Hide();
        InGamePanels::Uninstall();
        UnshownMessages::Clear();
    }
}

// One reading of the timer: the mode passed to Start, the time in milliseconds, and the whole
// label text expected for it.
struct TimerCase
{
    int mode;
    int ms;
    const char* text;
};

TEST_F(HudPanelsTest, TheTimerWritesMinutesAndSecondsAfterItsCaption)
{
    // Part seconds are cut off, not rounded, so 299999 ms reads 04:59. Minutes do not turn into
    // hours: 3665 s is 61 * 60 + 5 and reads 61:05, and a hundred minutes take three digits.
    const TimerCase cases[] = {
        {0, 300000, "Time Remaining:05:00"},
        {0, 299999, "Time Remaining:04:59"},
        {1, (61 * 60 + 5) * 1000, "Time:61:05"},
        {1, 100 * 60 * 1000, "Time:100:00"},
    };
    int width = 0, height = 0;
    gHudLayer->GetSize(&width, &height);
    for (const TimerCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The timer starts a second longer than the case's time, so the text checked can only come
        // from SetTime.
        VisualTimer::Start(c.ms + 1000, c.mode);
        VisualTimer::SetTime(c.ms);
        Label* label = VisualTimer::GetLabel();
        EXPECT_EQ(label->GetText(), c.text);
        int x = 0, y = 0;
        gHudLayer->GetChildPosition(label, &x, &y);
        // It ends 15 pixels from the right edge.
        EXPECT_EQ(x, -15 - label->GetTextWidth());
        EXPECT_EQ(y, -318);
    }
}

TEST_F(HudPanelsTest, ACountdownRunsOnGameTimeAndHidesAtItsEnd)
{
    VisualTimer::Start(300000, VisualTimer::MODE_COUNTDOWN);
    VisualTimer::Update();
    EXPECT_EQ(VisualTimer::GetLabel()->GetText(), "Time Remaining:05:00");
    // Rounds up to the first step that covers the whole countdown: (300000 + 63) / 64 = 4688, and
    // 4688 * 64 = 300032 ms. Plain division would give 4687, which is 299968 ms and 32 ms too
    // early.
    gGameTime.SetStep((300000 + gGameTime.GetStepLength() - 1) / gGameTime.GetStepLength());
    VisualTimer::Update();
    EXPECT_FALSE(VisualTimer::IsVisible());
    // Stopping a hidden timer changes nothing.
    VisualTimer::Stop();
    EXPECT_FALSE(VisualTimer::IsVisible());
}

TEST_F(HudPanelsTest, AnotherModeKeepsTheLastTextUntilTheEnd)
{
    VisualTimer::Start(5000, VisualTimer::MODE_COUNTDOWN);
    VisualTimer::Update();
    const std::string last = VisualTimer::GetLabel()->GetText();
    // Mode 2 has no text of its own, so Update leaves the label alone. The one step taken next
    // makes this visible: 4936 ms would read 00:04 in a countdown, while the kept text still says
    // 00:05.
    VisualTimer::Start(5000, 2);
    gGameTime.SetStep(1);
    VisualTimer::Update();
    EXPECT_TRUE(VisualTimer::IsVisible());
    EXPECT_EQ(VisualTimer::GetLabel()->GetText(), last);
    // 5000 / 64 + 1 = 79 steps, or 5056 ms, which is past the end. The timer has to hide then even
    // in a mode that writes no text.
    gGameTime.SetStep(5000 / gGameTime.GetStepLength() + 1);
    VisualTimer::Update();
    EXPECT_FALSE(VisualTimer::IsVisible());
}

// The scripts' requests reach the HUD the moment they are made while the game
// view's panels take the world's events (the splash pauses the world before
// the script goes on), and only the console once the panels are gone.
TEST_F(HudPanelsTest, ScriptsRequestsReachTheHudAtOnceWhileItIsInstalled)
{
    InGamePanels::Install();
    // The percent sign checks that a script's text is passed on as text and not used as a format.
    ScriptRequests::AddOnScreenMessage("Half the town: 50% of it");
    EXPECT_EQ(Lines(), std::vector<std::string>({"Half the town: 50% of it"}));
    ScriptRequests::StartVisualTimer(300000, VisualTimer::MODE_COUNTDOWN);
    VisualTimer::Update();
    EXPECT_TRUE(VisualTimer::IsVisible());
    EXPECT_EQ(VisualTimer::GetLabel()->GetText(), "Time Remaining:05:00");
    ScriptRequests::StopVisualTimer();
    EXPECT_FALSE(VisualTimer::IsVisible());
    // The objective goes to the pause menu.
    gInGameLobby.Init();
    ScriptRequests::SetGoal("Find the boss");
    ASSERT_NE(gInGameLobby.GetObjectiveText(), nullptr);
    EXPECT_EQ(gInGameLobby.GetObjectiveText()->GetText(), "Find the boss");
    gInGameLobby.Destroy();
    // The unlock notice answers the script's splash screen, not the console,
    // and the world waits behind it from that moment.
    ASSERT_FALSE(g_pWorld->IsPaused());
    // The capture starts just before the request, so the search sees only what the splash screen
    // printed.
    testing::internal::CaptureStdout();
    ScriptRequests::ShowSplashScreen("unlocked.png", "Unlocked", "", "", 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("ShowSplashScreen"), std::string::npos);
    EXPECT_TRUE(g_pWorld->IsPaused());
    ASSERT_TRUE(gUnlockNotice.IsOpen());
    ASSERT_NE(gUnlockNotice.GetHeadline(), nullptr);
    EXPECT_EQ(gUnlockNotice.GetHeadline()->GetText(), "Unlocked");
    gUnlockNotice.Destroy();
    // The pause is lifted by hand so that the last check, made after the panels are gone, can show
    // that a splash request without an interface does not pause the world.
    g_pWorld->SetPaused(false);

    InGamePanels::Uninstall();
    testing::internal::CaptureStdout();
    ScriptRequests::AddOnScreenMessage("after");
    ScriptRequests::ShowSplashScreen("unlocked.png", "Unlocked", "", "", 3);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("AddOnScreenMessage(): after"), std::string::npos) << console;
    EXPECT_NE(console.find("ShowSplashScreen(): no interface to show 'Unlocked'"), std::string::npos) << console;
    // The one line is still the first request's. The list itself was not destroyed, so "after" is
    // missing because nothing carries it there any more.
    EXPECT_EQ(Lines().size(), 1u);
    EXPECT_FALSE(gUnlockNotice.IsOpen());
    EXPECT_FALSE(g_pWorld->IsPaused());
}

TEST_F(HudPanelsTest, TheBannerSlamsTheTextAtThreeSecondsThePictureAtFourAndGoesAfterTen)
{
    WinLose::Show(false, "You lost");
    EXPECT_EQ(gHudLayer->GetCapture(), WinLose::GetBanner());
    // The clock reads 2.9 s after Show here, then 3.1 s and 4.1 s in the next two blocks, just
    // short of or just past the slams at three and four.
    Clock() += 2.9;
    WinLose::Update();
    EXPECT_TRUE(WinLose::IsVisible());
    EXPECT_FALSE(WinLose::GetText()->IsVisible());
    EXPECT_EQ(Plays(kSlam1), 0);

    Clock() += 0.2;
    WinLose::Update();
    EXPECT_TRUE(WinLose::GetText()->IsVisible());
    EXPECT_FALSE(WinLose::GetPicture()->IsVisible());
    EXPECT_EQ(Plays(kSlam1), 1);
    EXPECT_GT(gCameraShake.GetAmplitude(), 0.0f);

    Clock() += 1.0;
    WinLose::Update();
    EXPECT_EQ(WinLose::GetState(), WinLose::STATE_SLAMMED);
    EXPECT_TRUE(WinLose::GetPicture()->IsVisible());
    // The first sound stays at one play, so a later update does not repeat a slam that has already
    // happened.
    EXPECT_EQ(Plays(kSlam1), 1);
    EXPECT_EQ(Plays(kSlam2), 1);

    // Not a single-player host: hidden after ten seconds, and every later
    // update shows it again before it hides it.
    Clock() += 9.9;
    WinLose::Update();
    EXPECT_TRUE(WinLose::IsVisible());
    Clock() += 0.2;
    WinLose::Update();
    EXPECT_FALSE(WinLose::IsVisible());
    EXPECT_EQ(gHudLayer->GetCapture(), nullptr);
    EXPECT_EQ(WinLose::GetState(), WinLose::STATE_SLAMMED);
    EXPECT_EQ(Plays(kSlam2), 1);
}

TEST_F(HudPanelsTest, ASinglePlayerHostHidesTheBannerSixSecondsAfterTheSlamAndEndsItAtEight)
{
    ASSERT_TRUE(VX::Network::Initialize());
    {
        Server host;
        ASSERT_TRUE(host.Host("boss", true));
        ASSERT_TRUE(host.IsSinglePlayerGame());
        WinLose::Show(true, "You won");
        // A single update at 4.1 s passes both slam times and has to reach the slammed state in
        // one go.
        Clock() += 4.1;
        WinLose::Update();
        ASSERT_EQ(WinLose::GetState(), WinLose::STATE_SLAMMED);
        EXPECT_EQ(Plays(kSlam2), 1);
        // Times in seconds since the slam. Hiding at six and ending at eight are separate: at 6.1
        // and 7.9 the banner is out of sight but its state is still slammed.
        const struct
        {
            double after;
            bool visible;
            int state;
        } timeline[] = {
            {5.9, true, WinLose::STATE_SLAMMED},   {6.1, false, WinLose::STATE_SLAMMED},
            {7.9, false, WinLose::STATE_SLAMMED},  {8.1, false, WinLose::STATE_HIDDEN},
            {12.0, false, WinLose::STATE_HIDDEN},
        };
        double at = 0.0;
        for (const auto& point : timeline)
        {
            SCOPED_TRACE(point.after);
            // The clock moves by the difference to the point before, so the third point adds 7.9 -
            // 6.1 = 1.8 s and not 7.9 s.
            Clock() += point.after - at;
            at = point.after;
            WinLose::Update();
            EXPECT_EQ(WinLose::IsVisible(), point.visible);
            EXPECT_EQ(WinLose::GetState(), point.state);
        }
        // Once it has ended it lets go of the mouse and stays away.
        EXPECT_EQ(gHudLayer->GetCapture(), nullptr);
        EXPECT_EQ(Plays(kSlam2), 1);
    }
    VX::Network::Deinitialize();
}

TEST_F(HudPanelsTest, AWonGameShowsTheWinPictureALostOneTheLosePicture)
{
    std::filesystem::create_directories("data/user_interface/winlose");
    for (const char* name : {"winlarge.png", "loselarge.png"})
        std::filesystem::copy_file(std::string(TARNWICK_GAME_DIR) + "/data/user_interface/winlose/" + name,
                                   std::string("data/user_interface/winlose/") + name);
    // SetUp built the banner before these copies were made, so it is built again to pick up the
    // two pictures.
    ASSERT_TRUE(WinLose::Init(296, 313));
    WinLose::Show(true, "won");
    const VX::Texture* win = WinLose::GetPicture()->GetTexture();
    WinLose::Show(false, "lost");
    const VX::Texture* lose = WinLose::GetPicture()->GetTexture();
    ASSERT_NE(win, nullptr);
    ASSERT_NE(lose, nullptr);
    EXPECT_NE(win, lose);
    EXPECT_EQ(WinLose::GetText()->GetText(), "lost");
}

TEST_F(HudPanelsTest, BulletCountsBelowAHundredShowInRed)
{
    // The rows are not in pool order: pool 0 shows in row 3, pool 1 in row 4 and pool 3 in row 0.
    // The counts 99 and 100 stand on either side of the limit, so exactly a hundred is still
    // white.
    Family& family = gFamilies[0];
    family.mAmmoPools.Add(0, 99);
    family.mAmmoPools.Add(1, 100);
    family.mAmmoPools.Add(3, 7);
    AmmoBar::Update();
    EXPECT_EQ(AmmoBar::GetRowLabel(3)->GetText(), "99");
    EXPECT_EQ(AmmoBar::GetRowLabel(3)->GetTextColor(), VX::RenderColor(255, 0, 0, 255));
    EXPECT_EQ(AmmoBar::GetRowLabel(4)->GetText(), "100");
    EXPECT_EQ(AmmoBar::GetRowLabel(4)->GetTextColor(), VX::RenderColor(255, 255, 255, 255));
    EXPECT_EQ(AmmoBar::GetRowLabel(0)->GetText(), "7");
    EXPECT_EQ(AmmoBar::GetCashLabel()->GetText(), "$" + std::to_string(family.GetMoney()));
}

TEST_F(HudPanelsTest, AGradeWithStockIsOrderedAndItsFrameFollowsTheExecutedOrder)
{
    Family& family = gFamilies[0];
    family.mAmmoPools.Add(1, 50);
    AmmoBar::Update();
    EXPECT_EQ(AmmoBar::GetMarker(0)->GetColor(), VX::RenderColor(255, 255, 255, 255));

    // An empty grade: nothing is ordered.
    AmmoBar::OnGradeClicked(2);
    EXPECT_TRUE(Queue().empty());

    AmmoBarButton* marker = AmmoBar::GetMarker(1);
    // Press and release together make the click. It only queues a command, whose last number is
    // the clicked marker's.
    marker->OnMouseDown(0, 1, 1);
    marker->OnMouseUp(0, 1, 1);
    const std::vector<Message*> queue = Queue();
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(PayloadOf(queue[0]->mCommand), Bytes().I(40).I(1).Get());
    // Until it has run the frame stays.
    AmmoBar::Update();
    EXPECT_EQ(AmmoBar::GetMarker(0)->GetColor(), VX::RenderColor(255, 255, 255, 255));
    // Running the order by hand stands in for the simulation step. The frame follows the family's
    // state and not the click, so it moves from marker 0 to marker 1 only after this and the next
    // Update.
    ASSERT_TRUE(family.ExecuteOrder(*queue[0]->mCommand));
    AmmoBar::Update();
    EXPECT_EQ(AmmoBar::GetMarker(0)->GetColor(), VX::RenderColor(0, 0, 0, 0));
    EXPECT_EQ(AmmoBar::GetMarker(1)->GetColor(), VX::RenderColor(255, 255, 255, 255));
}

TEST_F(HudPanelsTest, LeavingAButtonWhoseHintAnotherReplacedLeavesTheHelpLine)
{
    AmmoBarButton* cash = AmmoBar::GetRowButton(0);
    AmmoBarButton* bombs = AmmoBar::GetRowButton(1);
    cash->OnMouseEnter();
    EXPECT_EQ(HelpBar::GetText(), cash->mHint);
    bombs->OnMouseEnter();
    // The cash button is left after the bombs button has put up its hint. A button may clear the
    // help line only while its own hint is on it, or this late leave would wipe the newer text.
    cash->OnMouseLeave();
    EXPECT_EQ(HelpBar::GetText(), bombs->mHint);
    bombs->OnMouseLeave();
    EXPECT_EQ(HelpBar::GetText(), "");
}
} // namespace
