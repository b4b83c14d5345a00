#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Sound.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/characters/CharacterProperties.h"
#include "game/core/LocaleTable.h"
#include "game/core/SoundCuePlayer.h"
#include "game/sim/TypeNames.h"
#include "game/play/Game.h"
#include "platform/sound/RecordingSoundDevice.h"
#include "tests/ui/ingame/InGameUiFixture.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/InGamePanels.h"
#include "ui/ingame/UnlockNotice.h"

using InGameUiTesting::InGameUiTest;

namespace
{
// The HUD with the interface's panels installed, as the launcher leaves
// them, and the sound device recording what plays.
class UnlockNoticeTest : public InGameUiTest
{
protected:
    void SetUp() override
    {
        InGameUiTest::SetUp();
        Sound::UseDevice(&mDevice);
        ASSERT_TRUE(Sound::Initialize());
        InGamePanels::Install();
        mGame.reset(new Game());
    }
    void TearDown() override
    {
        gUnlockNotice.Destroy();
        mGame.reset();
        InGamePanels::Uninstall();
        // The samples the cases started go with this device.
        gSoundCuePlayer.StopAll();
        Sound::Deinitialize();
        Sound::UseDevice(nullptr);
        InGameUiTest::TearDown();
    }

    int Children() const { return int(gHudLayer->GetChildren().size()); }

    PlatformSound::RecordingSoundDevice mDevice;
    std::unique_ptr<Game> mGame;
};
} // namespace

TEST_F(UnlockNoticeTest, CapitalsAreMadeByteByByteAndLeaveOtherBytesAlone)
{
    struct Case
    {
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"Sniper unlocked!", "SNIPER UNLOCKED!"},
        {"", ""},
        // UTF-8 and Latin-1 bytes are negative chars: they stay as they are.
        {"Se\xc3\xb1or unlocked!", "SE\xc3\xb1OR UNLOCKED!"},
        {"\xe9l\xe8ve 9", "\xe9L\xe8VE 9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnlockNotice::ToCapitals(c.in), c.out) << c.in;
}

TEST_F(UnlockNoticeTest, ANoticePausesTakesTheMouseReplacesAnOpenOneAndOnlyItsButtonLetsTheWorldGoOn)
{
    const int before = Children();
    gUnlockNotice.Show("data/pic.png", "Chapter one", "The docks are ours.", "", -1);
    ASSERT_TRUE(gUnlockNotice.IsOpen());
    EXPECT_TRUE(mWorld->IsPaused());
    EXPECT_EQ(gHudLayer->GetCapture(), gUnlockNotice.GetRoot());
    EXPECT_EQ(gUnlockNotice.GetUnlockLine(), nullptr);
    EXPECT_EQ(gUnlockNotice.GetHeadline()->GetText(), "Chapter one");
    EXPECT_EQ(Children(), before + 1);

    // A second notice replaces the first; the world stays paused.
    gUnlockNotice.Show("data/pic2.png", "Chapter two", "The river too.", "", -1);
    EXPECT_EQ(Children(), before + 1);
    EXPECT_EQ(gUnlockNotice.GetHeadline()->GetText(), "Chapter two");
    EXPECT_TRUE(mWorld->IsPaused());

    // The button, clicked, closes it and the world goes on.
    MenuButton* button = gUnlockNotice.GetGoOnButton();
    button->OnMouseDown(0, 1, 1);
    button->OnMouseUp(0, 1, 1);
    EXPECT_FALSE(gUnlockNotice.IsOpen());
    EXPECT_FALSE(mWorld->IsPaused());
    EXPECT_FALSE(gHudLayer->HasCapture());
    EXPECT_EQ(Children(), before);

    // The end of a game takes it away without letting the world go on.
    gUnlockNotice.Show("data/pic.png", "End", "Over.", "", -1);
    gUnlockNotice.Destroy();
    EXPECT_FALSE(gUnlockNotice.IsOpen());
    EXPECT_TRUE(mWorld->IsPaused());
    EXPECT_FALSE(gHudLayer->HasCapture());
}

TEST_F(UnlockNoticeTest, WhileItIsOpenNoSampleStartsAndItsMusicIsTheGamesOwn)
{
    mGame->mMusicState = 1;
    EXPECT_NE(gSoundCuePlayer.PlaySample("data/sound/fx/a.wav"), nullptr);
    const int plays = mDevice.CountCalls("PlaySoundPaused");

    gUnlockNotice.Show("data/pic.png", "Head", "Body", "data/streams/reward.ogg", SNIPER);
    EXPECT_TRUE(InGamePanels::IsOverlayOpen());
    EXPECT_EQ(gSoundCuePlayer.PlaySample("data/sound/fx/a.wav"), nullptr);
    EXPECT_EQ(mDevice.CountCalls("PlaySoundPaused"), plays);
    EXPECT_EQ(mDevice.CountCalls("StreamOpen data/streams/reward.ogg 0"), 1);
    EXPECT_EQ(mGame->mMusicState, 4);

    // The unlock line names the type in capitals.
    ASSERT_NE(gUnlockNotice.GetUnlockLine(), nullptr);
    const CharacterProperties* sniper = GetCharacterProperties(SNIPER);
    ASSERT_NE(sniper, nullptr);
    LocaleTable& texts = LocaleTable::Get();
    EXPECT_EQ(gUnlockNotice.GetUnlockLine()->GetText(),
              UnlockNotice::ToCapitals(texts.GetText(sniper->mUIName, 5) + " " + texts.GetText("unlocked!", 11)));

    gUnlockNotice.OnGoOn();
    EXPECT_FALSE(InGamePanels::IsOverlayOpen());
    EXPECT_NE(gSoundCuePlayer.PlaySample("data/sound/fx/a.wav"), nullptr);
    // The stream plays on.
    EXPECT_EQ(mDevice.CountCalls("StreamStop"), 0);
}
