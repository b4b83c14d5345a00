// The telephone and the hero's portrait as the player meets them: clicks
// switch an idle telephone off and on, a call rings four times on the game
// clock and is missed after the fourth, the hero alone picks up and the
// pick-up answers with the dialog's order, the callers are named, and the
// portrait blinks on the real clock drawing only its own generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Sound.h"
#include "engine/core/System.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/sim/Command.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/Message.h"
#include "game/sim/UnshownMessages.h"
#include "game/sim/StepEvents.h"
#include "game/families/Family.h"
#include "game/core/UnitNotices.h"
#include "platform/sound/RecordingSoundDevice.h"
#include "tests/ui/ingame/InGameUiFixture.h"
#include "tests/ui/ingame/RunningContracts.h"
#include "ui/frontend/ModelPreview.h"
#include "ui/ingame/InGamePanels.h"
#include "ui/ingame/TelephonePortrait.h"
#include "ui/ingame/TelephoneView.h"
#include "tests/support/SyncGeneratorStates.h"

namespace
{
using InGameUiTesting::InGameUiTest;

const int kStepLength = 100;

class TelephoneTest : public InGameUiTest
{
protected:
    void SetUp() override
    {
        InGameUiTest::SetUp();
        // The telephone's and the face's pictures as the game folder has them.
        std::filesystem::create_directories("data/user_interface");
        std::filesystem::create_directory_symlink(std::string(TARNWICK_GAME_DIR) +
                                                      "/data/user_interface/TelePhoneView",
                                                  "data/user_interface/TelePhoneView");
        Sound::UseDevice(&mDevice);
        ASSERT_TRUE(Sound::Initialize());
        gHumanPlayer->SetFamily(0);
        gGameTime.SetStepLength(kStepLength);
        gGameTime.SetStep(1000);
        gTelephoneView.Init();
        gTelephoneView.Show(true);
        UnshownMessages::Clear();
    }
    void TearDown() override
    {
        gTelephoneView.Destroy();
        gTelephoneView.Reset();
        gTelephonePortrait.Destroy();
        for (Family& family : gFamilies)
        {
            family.SetCapo(nullptr);
            for (int slot = 0; slot < Family::kNumCapoSottos; ++slot)
                family.SetCapoSotto(slot, nullptr);
        }
        gGameTime.SetStep(0);
        Sound::Deinitialize();
        Sound::UseDevice(nullptr);
        InGameUiTest::TearDown();
    }

    // One world step of the telephone at game time ms; the real clock moves
    // a tenth of a second with it.
    void StepTo(int ms)
    {
        gGameTime.SetStep(ms / kStepLength);
        InGameUiTesting::Clock() += 0.1;
        gTelephoneView.Update();
    }

    int Rings() const
    {
        int rings = 0;
        for (const std::string& call : mDevice.mCalls)
            rings += call.compare(0, 15, "PlaySoundPaused") == 0 && call.find("Telephone_Ring") != std::string::npos;
        return rings;
    }

    void ClickPhone()
    {
        int x = 0, y = 0;
        gTelephoneView.GetPhoneButton()->GetAbsolutePosition(&x, &y);
        int width = 0, height = 0;
        gRootContainer->GetSize(&width, &height);
        x = x < 0 ? x + width : x;
        y = y < 0 ? y + height : y;
        gRootContainer->OnMouseDown(1, x + 20, y + 20);
        gRootContainer->OnMouseUp(1, x + 20, y + 20);
    }

    PlatformSound::RecordingSoundDevice mDevice;
};

TEST_F(TelephoneTest, ClicksSwitchAnIdleTelephoneOffAndOnAndOffStaysOffWhileACallRings)
{
    StepTo(100000);
    EXPECT_EQ(gTelephoneView.GetShownImage(), 0);
    ClickPhone();
    EXPECT_TRUE(gTelephoneView.IsSwitchedOff());
    StepTo(100100);
    EXPECT_EQ(gTelephoneView.GetShownImage(), 3);
    ClickPhone();
    EXPECT_FALSE(gTelephoneView.IsSwitchedOff());
    StepTo(100200);
    EXPECT_EQ(gTelephoneView.GetShownImage(), 0);

    ClickPhone();
    gTelephoneView.StartRinging(nullptr);
    StepTo(100300);
    EXPECT_EQ(gTelephoneView.GetShownImage(), 3);
}

TEST_F(TelephoneTest, ACallRingsFourTimesFiveSecondsApartAndIsMissedAfterTheFourth)
{
    const int t = 100000;
    StepTo(t);
    gTelephoneView.GetDialog().Begin(41, 7);
    gTelephoneView.GetDialog().Show(true);
    gTelephoneView.StartRinging(nullptr);
    EXPECT_EQ(Rings(), 1);
    struct Mark
    {
        int at;
        int rings;
        bool ringing;
    } marks[] = {
        // Each period ends at the first step past it, and the next is timed
        // from that step: 100 ms steps put the rings at 5100, 10200, 15300.
        {t + 5000, 1, true},  {t + 5100, 2, true},  {t + 10100, 2, true}, {t + 10200, 3, true},
        {t + 15300, 4, true}, {t + 20300, 4, true}, {t + 20400, 4, false}};
    for (const Mark& mark : marks)
    {
        SCOPED_TRACE(mark.at - t);
        // Every step of the way, so a period ends at the first step past it.
        for (int ms = gGameTime.GetTime() + kStepLength; ms <= mark.at; ms += kStepLength)
            StepTo(ms);
        EXPECT_EQ(Rings(), mark.rings);
        EXPECT_EQ(gTelephoneView.IsRinging(), mark.ringing);
    }
    // Missed: the dialog closed and the telephone is idle again.
    EXPECT_FALSE(gTelephoneView.GetDialog().IsVisible());
    EXPECT_EQ(gTelephoneView.GetShownImage(), 0);
    EXPECT_EQ(gTelephoneView.GetRingChannel(), -1);
}

TEST_F(TelephoneTest, ItShakesInTheFirstTwoSecondsOfEachRing)
{
    StepTo(100000);
    gTelephoneView.StartRinging(nullptr);
    std::vector<int> shaking, still;
    for (int ms = 100100; ms < 105000; ms += kStepLength)
    {
        StepTo(ms);
        (ms < 102000 ? shaking : still).push_back(gTelephoneView.GetShownImage());
    }
    // The real clock moves a tenth a step: the three frames take turns.
    EXPECT_NE(std::find(shaking.begin(), shaking.end(), 1), shaking.end());
    EXPECT_NE(std::find(shaking.begin(), shaking.end(), 2), shaking.end());
    EXPECT_NE(std::find(shaking.begin(), shaking.end(), 0), shaking.end());
    EXPECT_EQ(std::count(still.begin(), still.end(), 0), static_cast<long>(still.size()));
}

TEST_F(TelephoneTest, TheHeroAlonePicksUpAndThePickUpAnswersWithTheDialogsOrder)
{
    Mafioso* hero = AddSoldier(0, 10.0f, 10.0f, DORSIO, Mafioso::kBloodfamily);
    Mafioso* gunman = AddSoldier(0, 12.0f, 10.0f, GUNMAN, Mafioso::kBloodfamily);
    struct Case
    {
        const char* name;
        Character* capo;
        Character* sotto;
        bool heldByBoss;
        int bossMode;
        int command;
        bool picksUp;
        std::vector<std::vector<int>> sent;
        const char* message;
    } cases[] = {
        {"hero as capo", hero, nullptr, false, 0, 41, true, {{41, 12648430, 7}}, nullptr},
        {"hero as capo sotto", gunman, hero, false, 3, 41, true, {{41, 12648430, 7}}, nullptr},
        {"no order to send", hero, nullptr, false, 0, -1, true, {}, nullptr},
        {"nobody in office", nullptr, nullptr, false, 0, 41, false, {}, "You need a leader in office to answer the phone!"},
        {"another man", gunman, nullptr, false, 3, 41, false, {}, "Only Lorvanzo can use the phone!!"},
        {"hero under a boss", hero, nullptr, true, 3, 41, false, {}, "Only Lorvanzo can use the phone!!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gFamilies[0].SetCapo(c.capo);
        gFamilies[0].SetCapoSotto(0, c.sotto);
        gFamilies[0].mBossMode = c.bossMode;
        hero->SetNPCBossControlled(c.heldByBoss);
        UnshownMessages::Clear();
        const size_t before = FamilyOrders().size();

        StepTo(gGameTime.GetTime() + kStepLength);
        ASSERT_TRUE(gTelephoneView.GetDialog().Begin(c.command, 7));
        gTelephoneView.StartRinging(nullptr);
        ClickPhone();

        EXPECT_EQ(gTelephoneView.IsRinging(), !c.picksUp);
        EXPECT_EQ(gTelephoneView.GetDialog().IsVisible(), c.picksUp);
        const std::vector<std::vector<int>> all = FamilyOrders();
        EXPECT_EQ(std::vector<std::vector<int>>(all.begin() + static_cast<long>(before), all.end()), c.sent);
        const std::vector<std::string>& lines = UnshownMessages::Get();
        if (c.message != nullptr)
        {
            EXPECT_NE(std::find(lines.begin(), lines.end(), c.message), lines.end());
        }
        else
        {
            EXPECT_TRUE(lines.empty());
        }
        if (c.picksUp)
        {
            EXPECT_EQ(gTelephoneView.GetRingChannel(), -1);
            gTelephoneView.GetDialog().Press(1);
        }
        gTelephoneView.Reset();
    }
}

TEST_F(TelephoneTest, TheCallerIsNamedAndShownAndStrangersStandForTheRussian)
{
    gTelephoneView.SetSource(51);
    EXPECT_EQ(gTelephoneView.GetSource(), 51);
    EXPECT_EQ(gTelephoneView.GetDialog().GetHeadlineLabel()->GetText(), "The Rat");
    EXPECT_EQ(gTelephoneView.GetDialog().GetModelPreview()->GetWeapon(), 0);
    EXPECT_TRUE(gTelephoneView.GetDialog().GetModelPreview()->IsVisible());

    gTelephoneView.SetSource(16);
    EXPECT_EQ(gTelephoneView.GetDialog().GetHeadlineLabel()->GetText(), "Wen Tao");
    EXPECT_EQ(gTelephoneView.GetDialog().GetModelPreview()->GetWeapon(), 9);

    gTelephoneView.SetSource(3);
    EXPECT_EQ(gTelephoneView.GetSource(), 20);
    EXPECT_EQ(gTelephoneView.GetDialog().GetHeadlineLabel()->GetText(), "Dimitri Volkov");
    EXPECT_EQ(gTelephoneView.GetDialog().GetModelPreview()->GetWeapon(), 9);
}

TEST_F(TelephoneTest, TheTaskListShowsTasksInCreamRightAligned)
{
    const VX::RenderColor cream(230, 235, 200, 255);
    const VX::RenderColor gold(211, 179, 88, 255);
    const VX::RenderColor white(255, 255, 255, 255);
    struct Case
    {
        const char* what;
        std::vector<std::string> tasks;
        // The two lines under the heading.
        std::string first, second;
        VX::RenderColor firstColour, secondColour;
    };
    // Two task lines fit over the telephone: a third contract is not listed.
    const Case cases[] = {
        {"no contract runs", {}, "", "", white, white},
        {"three contracts run",
         {"Deliver 20 cases of liquor", "Repay the harbour master $5000", "Hear the tip at the docks"},
         "Deliver 20 cases of liquor",
         "Repay the harbour master $5000",
         gold,
         gold},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        InGameUiTesting::RunningContracts contracts;
        contracts.Start(c.tasks);

        StepTo(100000);
        Label* heading = gTelephoneView.GetInfoLine(0);
        ASSERT_NE(heading, nullptr);
        EXPECT_TRUE(heading->IsVisible());
        EXPECT_EQ(heading->GetText(), "Tasks:");
        EXPECT_EQ(heading->GetTextColor(), cream);
        int rootWidth = 0, rootHeight = 0;
        gTelephoneView.GetInfoRoot()->GetSize(&rootWidth, &rootHeight);
        EXPECT_EQ(rootHeight, 50);
        for (int line = 0; line <= 2; ++line)
        {
            Label* label = gTelephoneView.GetInfoLine(line);
            int width = 0, height = 0, x = 0, y = 0;
            label->GetSize(&width, &height);
            gTelephoneView.GetInfoRoot()->GetChildPosition(label, &x, &y);
            EXPECT_EQ(x + width, rootWidth) << "line " << line << " ends at the right edge";
            EXPECT_EQ(y, 16 * line);
        }
        EXPECT_EQ(gTelephoneView.GetInfoLine(1)->GetText(), c.first);
        EXPECT_EQ(gTelephoneView.GetInfoLine(1)->GetTextColor(), c.firstColour);
        EXPECT_EQ(gTelephoneView.GetInfoLine(2)->GetText(), c.second);
        EXPECT_EQ(gTelephoneView.GetInfoLine(2)->GetTextColor(), c.secondColour);
        EXPECT_EQ(gTelephoneView.GetInfoLine(3)->GetText(), "");
    }
}

TEST_F(TelephoneTest, ThePortraitBlinksOnTheRealClockDrawingOnlyItsOwnGenerator)
{
    gTelephonePortrait.Init();
    const std::vector<uint32_t> before = SyncGeneratorStates();
    const uint32_t localBefore = gRandomLocal.mWord0;
    const uint32_t ownBefore = gTelephonePortrait.GetBlinkRandom().mWord0;

    // Not before twelve seconds; by seventeen the eyes have changed.
    const double start = InGameUiTesting::Clock();
    double blinkAt = -1.0;
    for (int i = 1; i <= 170 && blinkAt < 0.0; ++i)
    {
        InGameUiTesting::Clock() = start + 0.1 * i;
        gTelephonePortrait.Update();
        if (gTelephonePortrait.IsBlinking())
            blinkAt = InGameUiTesting::Clock() - start;
    }
    ASSERT_GT(blinkAt, 12.0);
    EXPECT_LE(blinkAt, 17.0);
    EXPECT_EQ(gTelephonePortrait.GetEyeIcon(0)[0], 'l');
    EXPECT_EQ(gTelephonePortrait.GetEyeIcon(1)[0], 'r');

    // A quarter of a second later both eyes are open again.
    InGameUiTesting::Clock() += 0.2;
    gTelephonePortrait.Update();
    EXPECT_TRUE(gTelephonePortrait.IsBlinking());
    InGameUiTesting::Clock() += 0.1;
    gTelephonePortrait.Update();
    EXPECT_FALSE(gTelephonePortrait.IsBlinking());
    EXPECT_STREQ(gTelephonePortrait.GetEyeIcon(0), "l1");
    EXPECT_STREQ(gTelephonePortrait.GetEyeIcon(1), "r1");

    // The face's blinking draws its own generator: it leaves this machine's
    // local one, which other drawings draw, and the synchronised ones be.
    EXPECT_NE(gTelephonePortrait.GetBlinkRandom().mWord0, ownBefore);
    EXPECT_EQ(gRandomLocal.mWord0, localBefore);
    EXPECT_EQ(SyncGeneratorStates(), before);
}
} // namespace

// The calls the world places reach the telephone as events of the step: only
// a visible telephone that neither rings nor is open takes one (its dialog
// readied with the call's question, the caller named, the ring carrying the
// call's value, and the text written down for the game's call history); a
// busy telephone misses the call and keeps what it had. Two calls of one
// step meet the telephone in the order the step placed them.
TEST_F(TelephoneTest, OnlyAFreeTelephoneTakesACallAndABusyOneKeepsWhatItHad)
{
    InGamePanels::Install();
    auto call = [](const char* text, int caller, int ring) {
        StepEvent event;
        event.mKind = StepEvent::TELEPHONE_CALL;
        event.mDialog.mAnswerCommand = 41;
        event.mDialog.mAnswerValue = ring;
        event.mDialog.mMainText = text;
        event.mDialog.mButtons = {"Accept", "Decline"};
        event.mValue = caller;
        event.mRingValue = ring;
        return event;
    };
    struct Case
    {
        const char* what;
        bool visible;
        bool ringing;
        bool open;
        int calls;
        bool takes;
        const char* text;
        int source;
        int answerValue;
    };
    const Case cases[] = {
        {"a free telephone", true, false, false, 1, true, "Bring the crates.", 16, 12},
        {"a ringing telephone", true, true, false, 1, false, "Earlier call.", 51, 3},
        {"an open telephone", true, false, true, 1, false, "Earlier call.", 51, 3},
        {"a hidden telephone", false, false, false, 1, false, "Earlier call.", 51, 3},
        {"two calls in one step: the first", true, false, false, 2, true, "Bring the crates.", 16, 12},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gTelephoneView.Reset();
        gTelephoneView.GetDialog().Show(false);
        gTelephoneView.Show(true);
        // What the telephone had: an earlier call, answered or ringing.
        InGamePanels::ShowStepEvents({call("Earlier call.", 51, 3)});
        ASSERT_TRUE(gTelephoneView.IsRinging());
        if (!c.ringing)
            gTelephoneView.Reset();
        gTelephoneView.GetDialog().Show(c.open);
        gTelephoneView.Show(c.visible);

        std::vector<StepEvent> events = {call("Bring the crates.", 16, 12)};
        if (c.calls == 2)
            events.push_back(call("A second call.", 20, 13));
        InGamePanels::ShowStepEvents(events);
        EXPECT_EQ(gTelephoneView.IsRinging(), c.takes || c.ringing);
        EXPECT_EQ(gTelephoneView.GetDialog().GetMainText(), c.text);
        EXPECT_EQ(UnitNotices::GetTelephoneDialogText(), c.text);
        EXPECT_EQ(gTelephoneView.GetSource(), c.source);
        EXPECT_EQ(gTelephoneView.GetDialog().GetAnswerValue(), c.answerValue);
    }
    gTelephoneView.GetDialog().Show(false);
    InGamePanels::Uninstall();
}
