// The sample city's shipped sight lists are the ones its tiles give: the
// editor's calculator, run over the city as a game start loads it, writes the
// same bytes the build shipped.
#include <gtest/gtest.h>

#include "editor/VisibilityCalculator.h"
#include "game/map/tiles/TileEngine.h"
#include "tests/game/map/SampleCityFixture.h"
#include "tests/support/TempFolder.h"

namespace
{
class ShippedCityVisibilityTest : public TestSupport::SampleCityFixture
{
protected:
    ShippedCityVisibilityTest() : SampleCityFixture("shipped_city_visibility") {}
};
} // namespace

TEST_F(ShippedCityVisibilityTest, TheShippedSightListsAreTheOnesTheTilesGive)
{
    Load();
    VisibilityCalculator visibility(gTileEngine->mTiles.data(), gTileEngine->mWidth, gTileEngine->mHeight);
    ASSERT_TRUE(visibility.Write("again.vis"));
    EXPECT_EQ(TestSupport::ReadFile("again.vis"), TestSupport::ReadFile(TestSupport::kShippedCity + ".vis"));
}
