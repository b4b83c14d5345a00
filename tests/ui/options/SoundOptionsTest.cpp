/*
 * Checks the sound options screen from the stored volumes to the calls on the sound device. The
 * fixture tests open the screen through the main menu's own callback, change it by dragging rows
 * or answering the dialog, and then look at the ini files and the recorded calls. Frames matter in
 * between, because volumes reach the device and a dialog's answer is acted on when the menu runs
 * one. Recorded calls pile up until a test clears them, so a count covers everything since the
 * last clear.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/IniFile.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "tests/ui/options/OptionsFixture.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/options/SoundOptions.h"

namespace
{
class SoundOptionsTest : public OptionsTest::OptionsFixture
{
protected:
    // The menu holds the screen, so the pointer is only good until the menu leaves the page; after
    // that GetSoundOptions gives null.
    SoundOptions* Open()
    {
        MainMenu::PrePlayButtonCallback(MainMenu::BTN_OPTIONS, 2);
        return gMainMenu->GetSoundOptions();
    }
    int StreamOpens() const { return mDevice.CountCalls("StreamOpen data/streams/preplay.ogg"); }
};
} // namespace

TEST(SoundOptionsSteps, VolumesAndStepsConvertAsTheFilesStoreThem)
{
    struct
    {
        // Twenty steps span 0 to 255 and fractions are dropped: step 6 is 6 * 255 / 20 = 76.5,
        // stored as 76.
        int step, volume;
    } const toVolume[] = {{0, 0}, {1, 12}, {6, 76}, {10, 127}, {20, 255}};
    for (const auto& c : toVolume)
        EXPECT_EQ(c.volume, SoundOptions::StepToVolume(c.step)) << c.step;
    struct
    {
        // The way back rounds to the nearest step, otherwise 76 (5.96 steps) would reopen as 5.
        // Volume 6 is 0.47 steps and gives 0, 7 is 0.55 and gives 1; values beyond either end are
        // clamped.
        int volume, step;
    } const toStep[] = {{0, 0}, {76, 6}, {127, 10}, {255, 20}, {6, 0}, {7, 1}, {300, 20}, {-40, 0}, {100000, 20}};
    for (const auto& c : toStep)
        EXPECT_EQ(c.step, SoundOptions::VolumeToStep(c.volume)) << c.volume;
}

TEST_F(SoundOptionsTest, DefaultFilesShowTheDefaultStepsAndApplyWritesTheDefaultVolumes)
{
    SoundOptions* screen = Open();
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(20, screen->GetMasterRow().GetValue());
    EXPECT_EQ(6, screen->GetMusicRow().GetValue());
    EXPECT_EQ(10, screen->GetEffectsRow().GetValue());
    EXPECT_EQ(20, screen->GetSpeechRow().GetValue());
    EXPECT_EQ("30 %", screen->GetMusicRow().GetValueText()->GetText());
    EXPECT_FALSE(screen->GetApplyButton()->IsEnabled());

    // The first frame hands both volumes to the sound system.
    mDevice.mCalls.clear();
    Frame();
    EXPECT_EQ(1, mDevice.CountCalls("SetSFXMasterVolume 255"));
    // A second frame with unchanged volumes must not send them again, so the count stays at one.
    Frame();
    EXPECT_EQ(1, mDevice.CountCalls("SetSFXMasterVolume"));

    // Apply is disabled while nothing has changed, so the handler is called directly instead of
    // through a click.
    SoundOptions::OnApply(nullptr, screen);
    EXPECT_EQ("255", ReadIni("config/user.ini", "Settings", "SpeakVolume"));
    EXPECT_EQ("127", ReadIni("config/user.ini", "Settings", "SFXVolume"));
    EXPECT_EQ("76", ReadIni("config/user.ini", "Settings", "MusicVolume"));
    EXPECT_EQ("255", ReadIni("config/system.ini", "Sound", "Volume"));
}

TEST_F(SoundOptionsTest, StoredVolumesOutsideTheRangeAreHeldToTheEndsOfTheRows)
{
    // The file has to be in place before Open, which sets the rows from it.
    TestSupport::WriteFile("config/user.ini", "[Settings]\nSpeakVolume=900\nSFXVolume=-30\nMusicVolume=127\n");
    SoundOptions* screen = Open();
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(20, screen->GetSpeechRow().GetValue());
    EXPECT_EQ("100 %", screen->GetSpeechRow().GetValueText()->GetText());
    EXPECT_EQ(0, screen->GetEffectsRow().GetValue());
    EXPECT_EQ("OFF", screen->GetEffectsRow().GetValueText()->GetText());
}

TEST_F(SoundOptionsTest, MusicMadeAudibleByApplyStartsThePrePlayMusicOnce)
{
    TestSupport::WriteFile("config/user.ini", "[Settings]\nMusicVolume=0\n");
    SoundOptions* screen = Open();
    ASSERT_NE(nullptr, screen);
    Frame();
    EXPECT_EQ(0, screen->GetMusicRow().GetValue());
    DragTo(screen->GetMusicRow(), 10);
    EXPECT_EQ(10, screen->GetMusicRow().GetValue());
    EXPECT_TRUE(screen->IsPending());
    EXPECT_TRUE(screen->GetApplyButton()->IsEnabled());
    // Dragging alone leaves the music silent; the stream opens only on Apply.
    EXPECT_EQ(0, StreamOpens());

    Click(screen->GetApplyButton());
    EXPECT_EQ(1, StreamOpens());
    EXPECT_EQ("127", ReadIni("config/user.ini", "Settings", "MusicVolume"));
    EXPECT_FALSE(screen->IsPending());
    Frame();
    // The music is already audible, so applying again must not open the stream a second time.
    SoundOptions::OnApply(nullptr, screen);
    EXPECT_EQ(1, StreamOpens());
}

TEST_F(SoundOptionsTest, LeavingWithAChangeAsksAndOkRestoresTheAppliedVolumes)
{
    SoundOptions* screen = Open();
    ASSERT_NE(nullptr, screen);
    Frame();
    DragTo(screen->GetMasterRow(), 0);
    Frame();
    // The master slider is heard at once, and the sound system stores it.
    EXPECT_EQ("0", ReadIni("config/system.ini", "Sound", "Volume"));

    MainMenu::PrePlayButtonCallback(MainMenu::BTN_OPTIONS, 1);
    MessageDialog* question = gMainMenu->GetConfirmation();
    ASSERT_NE(nullptr, question);
    EXPECT_EQ("Discard changes?", question->GetTextLabel()->GetText());
    EXPECT_EQ(screen, gMainMenu->GetSoundOptions());

    // Cancel stays on the screen with the change.
    question->mResult = 1;
    Frame();
    EXPECT_EQ(screen, gMainMenu->GetSoundOptions());
    EXPECT_EQ(0, screen->GetMasterRow().GetValue());

    // Cancel used up the first question, so leaving again has to raise a new one.
    MainMenu::PrePlayButtonCallback(MainMenu::BTN_OPTIONS, 1);
    ASSERT_NE(nullptr, gMainMenu->GetConfirmation());
    gMainMenu->GetConfirmation()->mResult = 0;
    // Earlier frames already sent 255, so the record is cleared to count only the call that
    // restores the volume.
    mDevice.mCalls.clear();
    Frame();
    EXPECT_EQ(nullptr, gMainMenu->GetSoundOptions());
    EXPECT_EQ(1, mDevice.CountCalls("SetSFXMasterVolume 255"));
    EXPECT_EQ("255", ReadIni("config/system.ini", "Sound", "Volume"));
    EXPECT_EQ("76", ReadIni("config/user.ini", "Settings", "MusicVolume"));
    // After OK the menu goes on to the page that was asked for before the question.
    EXPECT_EQ("GRAPHICS", gMainMenu->GetTitle()->GetText());
}
