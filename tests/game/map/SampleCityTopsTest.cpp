// The sample city's generated tops: every building that should have a top gets
// one from the shipped pieces, and the window patterns leave the tile engine's
// generator (a synchronisation value) at one fixed state.

#include <gtest/gtest.h>

#include "engine/render/Matrix.h"

#include "game/sim/DeterministicRandom.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/objects/TileObjectDef.h"
#include "game/map/tiles/TileEngine.h"
#include "game/map/tiles/TopGenerator.h"
#include "tests/game/map/SampleCityFixture.h"

namespace
{

class SampleCityTopsTest : public TestSupport::SampleCityFixture
{
protected:
    SampleCityTopsTest() : SampleCityFixture("sample_city_tops") {}
};

TEST_F(SampleCityTopsTest, EveryBuildingGetsItsTopAndTheGeneratorEndsAtTheGoldenState)
{
    Load();
    gTileEngineRandom->Reset();
    testing::internal::CaptureStdout();
    mEngine->GenerateAllTops(true);
    const std::string lines = testing::internal::GetCapturedStdout();
    // Every piece the city asks for is shipped.
    EXPECT_EQ(lines.find("Could not open topgenerator"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("layername"), std::string::npos) << lines;

    int roots = 0, corners = 0;
    for (int y = 0; y < mEngine->mHeight; ++y)
        for (int x = 0; x < mEngine->mWidth; ++x)
        {
            Tile* tile = mEngine->GetTile(VX::Vec2i(x, y));
            if (tile == nullptr || tile->mKind != 1 || tile->mOwner != nullptr)
                continue;
            BuildingTile* root = static_cast<BuildingTile*>(tile);
            SCOPED_TRACE(testing::Message() << "building at " << x << ", " << y);
            ++roots;
            if (root->GetShopShape() != 0)
                ++corners;
            EXPECT_GE(root->mLevelObjects[1], 0);
            for (int level = 3; level <= 5; ++level)
                EXPECT_GE(root->mLevelObjects[level], 0) << "windows level " << level;
            EXPECT_EQ(root->GetWallFloors(), 3);
        }
    // Fifteen buildings, each a front and a back part.
    EXPECT_EQ(roots, 30);
    EXPECT_EQ(corners, 1);

    // The window rows of the whole city, drawn in the order rows then columns:
    // three footprints (2 x 2, 3 x 2 and the 2 x 2 corner) of three storeys in
    // three variants, 192 draws a storey; every other building shares them.
    DeterministicRandom counted;
    counted.Reset();
    for (int i = 0; i < 3 * 3 * 3 * 192; ++i)
        counted.NextInt();
    EXPECT_EQ(gTileEngineRandom->mWord0, counted.mWord0);
    EXPECT_EQ(gTileEngineRandom->mWord1, counted.mWord1);
    EXPECT_EQ(gTileEngineRandom->mWord0, 2231389152u);
    EXPECT_EQ(gTileEngineRandom->mWord1, 2789616576u);

    // A second map start reuses the window rows: nothing more is drawn.
    const DeterministicRandom after = *gTileEngineRandom;
    for (Tile* tile : mEngine->mTiles)
        if (tile != nullptr && tile->mKind == 1 && tile->mOwner == nullptr)
            static_cast<BuildingTile*>(tile)->RemoveTop();
    mEngine->mTopGenerator->ForgetTops();
    mEngine->GenerateAllTops(true);
    EXPECT_EQ(gTileEngineRandom->mWord0, after.mWord0);
    EXPECT_EQ(gTileEngineRandom->mWord1, after.mWord1);
}

// The street dirt reads every building's drop shadow and ground through its
// root, placed like the ground object.
TEST_F(SampleCityTopsTest, RootsGiveTheirDropShadowAndGroundLayersOthersNothing)
{
    Load();
    int roots = 0, grounds = 0;
    for (Tile* tile : mEngine->mTiles)
    {
        if (tile == nullptr || tile->mKind != 1)
            continue;
        BuildingTile* building = static_cast<BuildingTile*>(tile);
        VX::Matrix placed, expected;
        if (tile->mOwner != nullptr)
        {
            EXPECT_EQ(building->GetDropShadowLayer(placed), nullptr);
            EXPECT_EQ(building->GetGroundLayer(placed), nullptr);
            continue;
        }
        ++roots;
        EXPECT_NE(building->GetDropShadowLayer(placed), nullptr);
        building->GetObjectMatrix(expected);
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(placed.m[i], expected.m[i]);
        grounds += building->GetGroundLayer(placed) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(roots, 30);
    // The fronts but the corner shop have a ground layer; the back parts
    // stand on their front's.
    EXPECT_EQ(grounds, 14);
}

} // namespace
