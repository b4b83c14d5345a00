// A single-player game of the sample city, headless through Game::Run: it
// saves at a checkpoint, loads the slot through the restart that the savegame
// entry asks for, and loads it once more; both loaded games step alike.
#include <gtest/gtest.h>

#include "tests/game/core/SaveGameRunSupport.h"

using namespace SaveGameRunSupport;

namespace
{
TEST_F(SaveGameEndToEndTest, ACheckpointSaveComesBackThroughTheRestartAndLoadsAlikeTwice)
{
    Play play;
    gPlay = &play;
    // Run returns once the third game has ended through the stop handshake.
    mGame->Run();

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

} // namespace
