// The mission splash as a game starts behind it: a missing picture leaves a
// black screen and says so in the headline, a saved game tells no story, the
// music follows the player's setting, a long text wraps and the headline
// climbs with it so the text always ends 618 rows down a 768-row design, the
// status line stays right-aligned and START lets no held key into the game.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/IniFile.h"
#include "engine/core/Input.h"
#include "engine/core/Sound.h"
#include "engine/ui/Container.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "game/core/MapIniFile.h"
#include "game/core/SoundCuePlayer.h"
#include "game/play/Game.h"
#include "platform/sound/RecordingSoundDevice.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/ingame/InGameUiFixture.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/InGamePanels.h"
#include "ui/ingame/SplashScreen.h"

namespace
{
using InGameUiTesting::InGameUiTest;

// These 270 letters need 2700 pixels on one line in the test font, far more than the 870 that the
// text gets on a layer 1024 wide.
const char* const kLongText =
    "The harbour ward wakes up to four families and one question: who collects from the shops by the docks "
    "once the smoke has cleared, and who is fished out of the water in the morning. Take the shops, hold "
    "them, and keep the safehouse standing while the others try the same.";

// Adds a recording sound device, a font table and a map ini file to the in-game fixture. The ini
// file and the game differ from test to test, so UseMap() opens the one and a test that needs the
// other creates mGame itself.
class SplashScreenTest : public InGameUiTest
{
protected:
    void SetUp() override
    {
        InGameUiTest::SetUp();
        // The device has to be in place before Initialize(), so that the sound system starts on
        // the recorder.
        Sound::UseDevice(&mDevice);
        ASSERT_TRUE(Sound::Initialize());
        // Every splash text in the test font: ten pixels a letter, sixteen a line.
        TestSupport::WriteFile("fonts.ini", "[SplashScreen]\nHeadline=16 Test\nText=16 Test\nStatusText=16 Test\n"
                                            "[PrePlayMenu]\nButtons=16 Test\n");
        gFontTable = FontTable::Load("fonts.ini");
        // The file exists but holds no image data, so loading it fails on its content and not on a
        // missing file.
        TestSupport::WriteFile("picture.png", "not a picture");
    }
    // The order matters: the splash goes while its fonts, the game and the map file still exist,
    // and the cues stop while sound is still up. The device is detached last because mDevice is a
    // member and dies with the fixture.
    void TearDown() override
    {
        gSplashScreen.Destroy();
        InGamePanels::Uninstall();
        gSoundCuePlayer.StopAll();
        mGame.reset();
        if (gMapIniFile != nullptr)
            VX::IniFile::Close(gMapIniFile);
        // Cleared after closing, since UseMap() closes whatever the pointer still holds and would
        // otherwise close the same file twice in the next test.
        gMapIniFile = nullptr;
        delete gFontTable;
        gFontTable = nullptr;
        Sound::Deinitialize();
        Sound::UseDevice(nullptr);
        InGameUiTest::TearDown();
    }

    // Replaces the map's [Startup] section and the player's music setting. Both files are written
    // before the map is opened, and a test calls this before it builds the splash. An ini file
    // left from an earlier call is closed first, so calling it once per loop pass leaks nothing.
    void UseMap(const std::string& startup, int music)
    {
        if (gMapIniFile != nullptr)
            VX::IniFile::Close(gMapIniFile);
        TestSupport::WriteFile("map.ini", "[Startup]\n" + startup);
        TestSupport::WriteFile("config/user.ini", "[Game]\nMusic=" + std::to_string(music) + "\n");
        gMapIniFile = VX::IniFile::Open("map.ini");
    }

    // Counts every stream opened since the fixture was made, so a test compares the count before
    // and after a step.
    int MusicOpened() const { return mDevice.CountCalls("StreamOpen"); }

    PlatformSound::RecordingSoundDevice mDevice;
    std::unique_ptr<Game> mGame;
};

TEST_F(SplashScreenTest, WhatTheSplashShowsFollowsTheMapTheSavegameAndTheMusicSetting)
{
    struct Case
    {
        const char* name;
        // Lines for [Startup]. A headline or text left out is replaced by a "Missing" wording,
        // which the expected strings spell out.
        std::string startup;
        int music;
        // A load file name blanks both headline and text, so only the suffix about the missing
        // picture remains in the headline.
        bool loading;
        const char* headline;
        const char* text;
        // With Music=1 a left-out SplashMusic key still opens a stream, while a key that is
        // present but empty opens none.
        bool musicPlays;
    } cases[] = {
        {"no picture", "SplashHeadline=Docks\nSplashText=Hold them.\n", 1, false, "Docks - SplashScreen Missing",
         "Hold them.", true},
        {"a picture that does not load", "SplashImage=picture.png\n", 1, false,
         "Headline Missing - SplashScreen Missing", "Text Missing", true},
        {"a saved game", "SplashHeadline=Docks\nSplashText=Hold them.\n", 1, true, " - SplashScreen Missing", "",
         true},
        {"music off", "SplashHeadline=Docks\n", 0, false, "Docks - SplashScreen Missing", "Text Missing", false},
        {"no splash music", "SplashMusic=\n", 1, false, "Headline Missing - SplashScreen Missing", "Text Missing",
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UseMap(c.startup, c.music);
        mGame.reset(new Game());
        if (c.loading)
            mGame->SetLoadFileName("save.dat");
        const int before = MusicOpened();
        gSplashScreen.Init("Loading data...");
        ASSERT_TRUE(gSplashScreen.IsOpen());
        EXPECT_EQ(gSplashScreen.GetHeadline()->GetText(), c.headline);
        EXPECT_EQ(gSplashScreen.GetText()->GetText(), c.text);
        EXPECT_FALSE(gSplashScreen.HasImage());
        EXPECT_EQ(gSplashScreen.GetBackground()->GetTexture(), nullptr);
        EXPECT_EQ(MusicOpened() - before, c.musicPlays ? 1 : 0);
        EXPECT_EQ(gSplashScreen.GetStatus()->GetText(), "Loading data...");
        EXPECT_FALSE(gSplashScreen.GetStartButton()->IsVisible());
        gSplashScreen.Destroy();
        EXPECT_FALSE(gSplashScreen.IsOpen());
        // The old game is deleted here because reset(new Game()) in the next pass would build the
        // new one first and have two alive for a moment.
        mGame.reset();
    }
}

TEST_F(SplashScreenTest, ALongTextWrapsAndItsEndStaysAt618Of768Rows)
{
    int width = 0, height = 0;
    gFrontEndLayer->GetSize(&width, &height);
    struct Case
    {
        const char* text;
    } cases[] = {{"One line."}, {kLongText}};
    // Larger than any real row, so the first pass always succeeds and the second must place the
    // headline higher than the first did.
    int previousHeadlineY = 100000;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // SplashText holds only the key MISSION_TEXT, and the wording comes from the locale table.
        // The file is rewritten in each pass, so the language has to be set again before the
        // splash is built.
        TestSupport::WriteFile("data/locale/english.lcl", "splashscreen\nMISSION_TEXT\n" + std::string(c.text) + "\n\n");
        ASSERT_TRUE(LocaleTable::Get().SetLanguage("english"));
        UseMap("SplashText=MISSION_TEXT\n", 1);
        gSplashScreen.Init("");
        Label* text = gSplashScreen.GetText();
        int textWidth = 0, textHeight = 0, x = 0, y = 0, hx = 0, hy = 0;
        text->GetSize(&textWidth, &textHeight);
        EXPECT_EQ(textWidth, 17 * width / 20);
        // Measured with the label's own font and width, so the expected height follows the
        // wrapping instead of a fixed number of lines.
        const int wrapped = static_cast<int>(text->GetFont()->GetTextHeight(c.text, textWidth, true));
        gSplashScreen.GetRoot()->GetChildPosition(text, &x, &y);
        gSplashScreen.GetRoot()->GetChildPosition(gSplashScreen.GetHeadline(), &hx, &hy);
        // The factor is 110 / 1024, which puts the text 110 pixels in on a layer 1024 wide.
        EXPECT_EQ(x, static_cast<int>(width * 0.107421875));
        // The factor is 1 / 768 cut short, and the cast drops the fraction. One 16-pixel line on a
        // layer 768 high gives 602 * 0.99999997, so y is 601 and not 602; an exact division here
        // would be off by one.
        EXPECT_EQ(y, static_cast<int>((618 - wrapped) * height * 0.0013020833));
        // The headline, one 16-pixel line, stands 20 pixels above the text.
        EXPECT_EQ(hy, y - 16 - 20);
        EXPECT_LT(hy, previousHeadlineY);
        previousHeadlineY = hy;
        gSplashScreen.Destroy();
    }
}

TEST_F(SplashScreenTest, TheStatusLineStaysRightAlignedAndStartLetsNoHeldKeyThrough)
{
    UseMap("", 0);
    // The first status line builds the splash.
    gSplashScreen.SetStatusText("Loading data...");
    ASSERT_TRUE(gSplashScreen.IsOpen());
    for (const char* status : {"Time remaining : 9 seconds", "Starting up...", ""})
    {
        SCOPED_TRACE(status);
        gSplashScreen.SetStatusText(status);
        int x = 0, y = 0;
        gSplashScreen.GetRoot()->GetChildPosition(gSplashScreen.GetStatus(), &x, &y);
        // A negative x counts from the right edge. "Starting up..." has 14 letters, so x is -10 -
        // 140 = -150, and an empty line stands at -10.
        EXPECT_EQ(x, -10 - 10 * static_cast<int>(std::string(status).size()));
        EXPECT_EQ(y, 10);
    }

    gSplashScreen.ShowStartButton();
    MenuButton* start = gSplashScreen.GetStartButton();
    ASSERT_TRUE(start->IsVisible());
    EXPECT_EQ(start->GetText(), "START");
    // The key is held before the click, so the zero checked further down can only come from
    // pressing START.
    Hold(57, true);
    int x = 0, y = 0, width = 0, height = 0;
    start->GetAbsolutePosition(&x, &y);
    gRootContainer->GetSize(&width, &height);
    // A negative position counts from the right or bottom edge, but the click needs real
    // coordinates: -50 on a width of 1024 becomes 974.
    x = x < 0 ? x + width : x;
    y = y < 0 ? y + height : y;
    // Sent through the root container, so the click has to find its own way to the button, ten
    // pixels inside its corner.
    gRootContainer->OnMouseDown(1, x + 10, y + 10);
    gRootContainer->OnMouseUp(1, x + 10, y + 10);
    EXPECT_TRUE(gSplashScreen.IsStartPressed());
    EXPECT_FALSE(start->IsVisible());
    EXPECT_EQ(gInput->mKeyState[57], 0);
    gSplashScreen.Destroy();
    // Destroy() also forgets the press, so the next splash does not begin as already started.
    EXPECT_FALSE(gSplashScreen.IsStartPressed());
}
} // namespace

// The splash silences sample files while it is up over the game's installed
// panels, as the unlock notice does; the cue player hears of each change at
// once, whichever comes first, the splash or the panels.
TEST_F(SplashScreenTest, ASampleFileIsSilentOnlyWhileTheSplashIsUpOverTheInstalledPanels)
{
    UseMap("SplashHeadline=Docks\n", 0);
    mGame.reset(new Game());
    struct Case
    {
        const char* name;
        bool installed;
        // Says whether the splash is built before or after the panels are installed, since the cue
        // player must end up in the same state either way.
        bool splashFirst;
        bool plays;
    } cases[] = {
        {"no splash, the panels installed", true, false, true},
        {"the splash over the installed panels", true, false, false},
        {"the panels installed over the splash", true, true, false},
        {"the splash without the panels", false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A row needs a splash if it comes first or if the sample is expected to be silent. The
        // first row has neither, so none is built.
        const bool splash = c.splashFirst || !c.plays;
        if (c.splashFirst)
            gSplashScreen.Init("Loading data...");
        if (c.installed)
            InGamePanels::Install();
        if (splash && !c.splashFirst)
            gSplashScreen.Init("Loading data...");
        ASSERT_EQ(gSplashScreen.IsOpen(), splash);
        // A silenced sample shows as a null result.
        EXPECT_EQ(gSoundCuePlayer.PlaySample("data/sound/fx/a.wav") != nullptr, c.plays);
        gSplashScreen.Destroy();
        EXPECT_NE(gSoundCuePlayer.PlaySample("data/sound/fx/a.wav"), nullptr) << "the splash gone";
        // The last row never installed the panels, so this gives Uninstall() something to undo,
        // and each row ends with them uninstalled.
        InGamePanels::Install();
        InGamePanels::Uninstall();
    }
}
