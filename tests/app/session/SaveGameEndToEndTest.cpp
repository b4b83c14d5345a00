// A single-player game of the sample city, headless through the in-game loop: it
// saves at a checkpoint, loads the slot through the restart that the savegame
// entry asks for, and loads it once more; both loaded games step alike. And
// an untimed splash holds the game until START is pressed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameLoop.h"
#include "game/core/LocaleTable.h"
#include "tests/game/core/SaveGameRunSupport.h"

using namespace SaveGameRunSupport;

namespace
{
TEST_F(SaveGameEndToEndTest, ACheckpointSaveComesBackThroughTheRestartAndLoadsAlikeTwice)
{
    Play play;
    gPlay = &play;
    // Run returns once the third game has ended through the stop handshake.
    GameLoop(*mGame).Run();

    ASSERT_TRUE(play.savedOk);
    ASSERT_EQ(play.game, 3) << "the save restarted the game twice";
    ASSERT_TRUE(play.loadedSeen);
    EXPECT_NEAR(play.loaded.camera.x, play.saved.camera.x, 1e-3f);
    EXPECT_NEAR(play.loaded.camera.z, play.saved.camera.z, 1e-3f);
    EXPECT_NEAR(play.loaded.yaw, 0.7f, 1e-4f);
    EXPECT_NEAR(play.loaded.zoom, 0.33f, 1e-4f);
    // A few steps have run since the load; a step is 64 ms of a 12-minute day.
    EXPECT_NEAR(play.loaded.hour, 3.0f, 0.2f);
    // The loaded units see from where they stand again, which may explore
    // more and see other tiles now; nothing the save had explored may be lost.
    ASSERT_EQ(play.loaded.fog.size(), play.saved.fog.size());
    for (size_t i = 0; i < play.saved.fog.size(); ++i)
    {
        if (play.saved.fog[i] != 0)
        {
            EXPECT_NE(play.loaded.fog[i], 0) << "fog tile " << i;
        }
    }
    ASSERT_EQ(play.loaded.explored.size(), play.saved.explored.size());
    for (size_t i = 0; i < play.saved.explored.size(); ++i)
    {
        if (play.saved.explored[i] != 0)
        {
            EXPECT_EQ(play.loaded.explored[i], 1) << "explored cell " << i;
        }
    }
    EXPECT_EQ(gSaveGameStore.GetCheckpoints(), std::vector<int32_t>{11}) << "the load took the play's checkpoints";

    ASSERT_GE(play.steps[2].size(), 20u);
    ASSERT_EQ(play.steps[3].size(), play.steps[2].size());
    for (size_t i = 0; i < play.steps[2].size(); ++i)
        ASSERT_TRUE(play.steps[3][i] == play.steps[2][i]) << "step " << play.steps[2][i].step;
}


// The splash as the in-game loop drives it: every status line, the frames drawn,
// and the step each time START was asked for. START is pressed at the
// thirtieth question; ten steps after the splash the game ends.
class SplashRecorder : public GameLoop
{
public:
    explicit SplashRecorder(Game& game) : GameLoop(game) {}

protected:
    void ShowSplashScreen(const std::string& status) override
    {
        mOpen = true;
        mStatus.push_back("open " + status);
    }
    void SetSplashStatusText(const std::string& status) override
    {
        if (mStatus.empty() || mStatus.back() != status)
            mStatus.push_back(status);
    }
    void ShowSplashStartButton() override { mStartShown = true; }
    bool IsSplashStartPressed() override
    {
        mAskedAt.push_back(gGameTime.GetStep());
        return mAskedAt.size() >= 30;
    }
    bool IsSplashScreenOpen() override
    {
        if (!mOpen && !mEnded && gGameTime.GetStep() > mHiddenAt + 10)
        {
            mEnded = true;
            Server::EndGame();
        }
        return mOpen;
    }
    void DrawSplashScreen() override { ++mFrames; }
    void HideSplashScreen() override
    {
        mOpen = false;
        mHiddenAt = gGameTime.GetStep();
        mStartShownAtHide = mStartShown;
    }

public:
    std::vector<std::string> mStatus;
    std::vector<int> mAskedAt;
    bool mOpen = false;
    bool mStartShown = false;
    bool mStartShownAtHide = false;
    bool mEnded = false;
    int mFrames = 0;
    int mHiddenAt = 1 << 30;
};

TEST_F(SaveGameEndToEndTest, AnUntimedSplashShowsTheLoadingAndHoldsTheGameUntilStartIsPressed)
{
    ASSERT_TRUE(gMapIniFile->SetValue("Startup", "SplashDelay", "-1"));
    SplashRecorder splash(*mGame);
    splash.Run();

    // Opened with the loading line, then the loading marks, "Starting up..."
    // behind the pre-simulation, and no line beside START. (No language is
    // chosen here: the texts are the table's for their keys.)
    const int session = LocaleTable::GetCategoryIndex("preplayui");
    ASSERT_GE(splash.mStatus.size(), 4u);
    EXPECT_EQ(splash.mStatus.front(), "open " + LocaleTable::Get().GetText("Loading data...", session));
    EXPECT_EQ(splash.mStatus[1], LocaleTable::Get().GetText("Loading", session) + " 10%");
    EXPECT_EQ(splash.mStatus[splash.mStatus.size() - 2], LocaleTable::Get().GetText("Starting up...", session));
    EXPECT_EQ(splash.mStatus.back(), "");
    EXPECT_TRUE(splash.mStartShownAtHide);
    EXPECT_GT(splash.mFrames, 30);
    // START was asked for only past the pre-simulation, and while it was
    // not pressed no step ran.
    ASSERT_EQ(splash.mAskedAt.size(), 30u);
    EXPECT_GT(splash.mAskedAt.front(), mGame->mPreSimulationSteps);
    EXPECT_EQ(splash.mAskedAt.back(), splash.mAskedAt.front());
    EXPECT_EQ(splash.mHiddenAt, splash.mAskedAt.back());
    // Once it was hidden the game went on and ended.
    EXPECT_TRUE(splash.mEnded);
}

} // namespace
