// A longer single-player play of the sample city: the families' units saved
// after 2,000 steps come back with their roster, ranks, levels and weapons,
// and the two loaded games, given the same orders, step alike for 1,000 steps.
#include <gtest/gtest.h>

#include "app/GameLoop.h"
#include "tests/game/core/SaveGameRunSupport.h"

using namespace SaveGameRunSupport;

namespace
{
using UnitRecordEndToEndTest = SaveGameEndToEndTest;

TEST_F(UnitRecordEndToEndTest, TheFamilyUnitsComeBackAsSavedAndTwoLoadsStepAlikeUnderTheSameOrders)
{
    Play play;
    play.saveStep = 2000;
    play.loadedSteps = 1000;
    play.orderEvery = 50;
    gPlay = &play;
    GameLoop(*mGame).Run();

    ASSERT_TRUE(play.savedOk);
    ASSERT_EQ(play.game, 3);
    ASSERT_FALSE(play.savedRoster.empty()) << "the families had units to save";
    EXPECT_EQ(play.loadedRoster[2], play.savedRoster);
    EXPECT_EQ(play.loadedRoster[3], play.savedRoster);
    ASSERT_GE(play.steps[2].size(), 900u);
    ASSERT_EQ(play.steps[3].size(), play.steps[2].size());
    for (size_t i = 0; i < play.steps[2].size(); ++i)
        ASSERT_TRUE(play.steps[3][i] == play.steps[2][i]) << "step " << play.steps[2][i].step;
}

} // namespace
