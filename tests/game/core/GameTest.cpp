#include "tests/game/core/SessionTestSupport.h"

using namespace SessionTest;

namespace
{
class GameTest : public SessionFixture
{
};

TEST_F(GameTest, HostAndComputerRunStepsOverLoopBack)
{
    UseLoopBack();
    HostWithComputers(1);
    ASSERT_EQ(mWorld->GetPlayerSetups().size(), 2u);
    StartGame(60);
    RunToStep(60);
    EXPECT_GE(gGameTime.GetStep(), 60);
}
} // namespace
