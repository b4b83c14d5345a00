#include "tests/game/core/SessionTestSupport.h"

#include <string>

#include "engine/core/Sound.h"
#include "game/characters/Character.h"
#include "game/players/LocalPlayer.h"
#include "game/families/Family.h"
#include "game/units/Mafioso.h"
#include "platform/sound/RecordingSoundDevice.h"

using namespace SessionTest;

namespace
{
class BattleMusicTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        Sound::UseDevice(&mDevice);
        ASSERT_TRUE(Sound::Initialize());
    }

    void TearDown() override
    {
        SessionFixture::TearDown();
        Sound::Deinitialize();
        Sound::UseDevice(nullptr);
    }

    int Opened(const std::string& stream) const { return mDevice.CountCalls("StreamOpen " + stream + " "); }
    std::string Streams() const
    {
        std::string names;
        for (const auto* stream : mDevice.mStreamStates)
            names += stream->mName + " ";
        return names + "at hour " + std::to_string(gGameTime.GetHourOfDay());
    }

    PlatformSound::RecordingSoundDevice mDevice;
};

// The game's own frame loop plays the map's streams: a hit on a unit of the
// local family starts the battle stream once, it plays for as long as the
// fight goes on, and the day or night stream comes back when it is over. A
// fight between other families plays nothing.
TEST_F(BattleMusicTest, AHitOnTheLocalFamilyPlaysTheBattleStreamUntilTheFightIsOver)
{
    UseLoopBack();
    HostWithComputers(2);
    StartGame(400);
    mGame->mDayMusic = "day.ogg";
    mGame->mNightMusic = "night.ogg";
    mGame->mBattleMusic = "battle.ogg";
    RunToStep(10);
    ASSERT_NE(gHumanPlayer, nullptr);
    const int local = gHumanPlayer->GetFamilyIndex();
    ASSERT_EQ(local, 0);
    Mafioso* boss = dynamic_cast<Mafioso*>(gFamilies[0].GetCapo());
    Mafioso* rival = dynamic_cast<Mafioso*>(gFamilies[1].GetCapo());
    Mafioso* third = dynamic_cast<Mafioso*>(gFamilies[2].GetCapo());
    ASSERT_TRUE(boss != nullptr && rival != nullptr && third != nullptr);
    const int peaceful = Opened("day.ogg") + Opened("night.ogg");
    EXPECT_EQ(peaceful, 1) << "the day or the night stream plays before any fight";

    // One update of the game's loop runs at most fifty steps, 3.2 seconds,
    // while the pre-simulation lasts.
    ASSERT_EQ(Game::kMaxUpdateSteps * gGameTime.GetStepLength(), 3200);

    // Two other families fight.
    third->TakeHit(5, rival->GetID());
    mGame->Update();
    EXPECT_EQ(Opened("battle.ogg"), 0);

    // A rival's blow on the local boss: what every shot, blow and blast
    // calls on the one it hits.
    boss->TakeHit(5, rival->GetID());
    mGame->Update();
    EXPECT_EQ(Opened("battle.ogg"), 1) << Streams();

    // A second blow holds the fight past six seconds from the first, and
    // does not restart the stream.
    boss->TakeHit(5, rival->GetID());
    mGame->Update();
    EXPECT_EQ(Opened("battle.ogg"), 1) << Streams();
    EXPECT_EQ(Opened("day.ogg") + Opened("night.ogg"), peaceful) << Streams();

    // More than six quiet seconds end the fight.
    mGame->Update();
    EXPECT_EQ(Opened("battle.ogg"), 1);
    EXPECT_EQ(Opened("day.ogg") + Opened("night.ogg"), peaceful + 1) << "the city's own stream comes back: " << Streams();
}
} // namespace
