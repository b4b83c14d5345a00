#include <map>
#include <vector>

#include "engine/render/RtsCamera.h"
#include "game/core/GameTime.h"
#include "game/map/RenderOptionFlags.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"
#include "tests/game/map/TileMapTestSupport.h"

using namespace TileMapTest;

namespace
{
// What the engine asked of a tile in one frame: 'D' drawn, 'S' drawn in the
// shadow pass, 'L' only its light posts.
struct RecordingTile : Tile
{
    void Render(int stamp, float lamp, bool shadowPass) override
    {
        mLog += shadowPass ? 'S' : 'D';
        mLastLamp = lamp;
        mStamp = stamp;
    }
    void RenderLightPosts(int) override { mLog += 'L'; }
    std::string mLog;
    float mLastLamp = -1.0f;
    int mStamp = 0;
};

class TileEngineTest : public TileMapFixture
{
protected:
    std::vector<RecordingTile*> FillRecording(int width, int height)
    {
        mEngine.AllocateGrid(width, height);
        std::vector<RecordingTile*> tiles;
        for (Tile*& cell : mEngine.mTiles)
        {
            RecordingTile* tile = new RecordingTile();
            cell = tile;
            tiles.push_back(tile);
        }
        return tiles;
    }
};

// The winding whose left normals (-dz, dx) point inwards.
std::vector<VX::Vec2f> Rectangle(float x0, float z0, float x1, float z1)
{
    return {VX::Vec2f(x0, z0), VX::Vec2f(x1, z0), VX::Vec2f(x1, z1), VX::Vec2f(x0, z1)};
}
} // namespace

TEST_F(TileEngineTest, GridQueriesAnswerNullOutsideAndAfterClearing)
{
    mEngine.AllocateGrid(3, 2);
    EXPECT_EQ(mEngine.GetTile(VX::Vec2i(0, 0)), nullptr) << "cells start empty";
    Street* street = mEngine.CreateStreetTile(VX::Vec2i(2, 1));
    ASSERT_NE(street, nullptr);
    EXPECT_EQ(street->mTilePos, VX::Vec2i(2, 1));
    EXPECT_FLOAT_EQ(street->mPosition.x, 12.5f);
    EXPECT_FLOAT_EQ(street->mPosition.y, 7.5f);
    EXPECT_EQ(mEngine.GetTileByIndex(5), street);
    for (int index : {-1, 6, 1 << 30})
        EXPECT_EQ(mEngine.GetTileByIndex(index), nullptr) << index;
    for (VX::Vec2i p : {VX::Vec2i(3, 0), VX::Vec2i(0, 2), VX::Vec2i(-1, 0)})
    {
        EXPECT_EQ(mEngine.GetTile(p), nullptr);
        EXPECT_EQ(mEngine.CreateBuildingTile(p), nullptr);
    }
    BuildingTile* building = mEngine.CreateBuildingTile(VX::Vec2i(2, 1));
    EXPECT_EQ(mEngine.GetTile(VX::Vec2i(2, 1)), building) << "replaces the street";
    EXPECT_EQ(mEngine.GetRelativeTile(building, VX::Vec2i(-1, 0)), nullptr);

    mEngine.ClearMap();
    EXPECT_EQ(mEngine.mWidth, 3) << "the extents stay";
    EXPECT_EQ(mEngine.GetTile(VX::Vec2i(0, 0)), nullptr);
    EXPECT_EQ(mEngine.GetTileByIndex(0), nullptr);
    EXPECT_EQ(mEngine.CreateStreetTile(VX::Vec2i(0, 0)), nullptr) << "no grid, no tile";
}

TEST_F(TileEngineTest, RenderAreaDrawsInsideTheMarginsAndLightPostsJustBeyond)
{
    std::vector<RecordingTile*> tiles = FillRecording(10, 10);
    RtsCamera camera;
    gRenderOptionFlags.mShadows = true;
    // The polygon grows by 3 and centres pass within 3 more: a left edge at
    // 18.4999 draws the centres from 12.5 on (the expansion is exact only to a
    // few millionths). On the right, 30 draws up to 36; the outer polygon (5
    // further) gives the tile range and light posts up to 41. The shadow pass
    // expands the expanded polygon again and takes centres within 10.
    std::vector<VX::Vec2f> polygon = Rectangle(18.4999f, -100.0f, 30.0f, 200.0f);
    ++mEngine.mRenderStamp;
    mEngine.RenderArea(camera, polygon, false);
    ASSERT_EQ(polygon.size(), 4u);
    EXPECT_NEAR(polygon[0].x, 15.5f, 1e-3f) << "the caller's polygon is replaced by its expansion";
    EXPECT_NEAR(polygon[0].y, -103.0f, 1e-3f);
    EXPECT_EQ(mEngine.mViewRect[0], 3);
    EXPECT_EQ(mEngine.mViewRect[2], 7);
    mEngine.RenderArea(camera, polygon, true);
    const char* expected[10] = {"", "", "DS", "DS", "DS", "DS", "DS", "LS", "S", ""};
    for (int x = 0; x < 10; ++x)
    {
        EXPECT_EQ(tiles[static_cast<size_t>(x + 4 * 10)]->mLog, expected[x]) << x;
        EXPECT_FLOAT_EQ(tiles[static_cast<size_t>(x + 4 * 10)]->mLastLamp, x < 2 || x == 9 ? -1.0f : 0.0f);
    }
}

TEST_F(TileEngineTest, ExpandingARectangleMovesEveryEdgeOutByTheMargin)
{
    std::vector<VX::Vec2f> out;
    TileEngine::ExpandPolygon(Rectangle(0.0f, 0.0f, 10.0f, 20.0f), out, 3.0f);
    const std::vector<VX::Vec2f> expected = Rectangle(-3.0f, -3.0f, 13.0f, 23.0f);
    ASSERT_EQ(out.size(), expected.size());
    for (size_t i = 0; i < out.size(); ++i)
    {
        EXPECT_NEAR(out[i].x, expected[i].x, 1e-3f) << i;
        EXPECT_NEAR(out[i].y, expected[i].y, 1e-3f) << i;
    }
    // A point on a straight run moves along its normal.
    TileEngine::ExpandPolygon({VX::Vec2f(0, 0), VX::Vec2f(10, 0), VX::Vec2f(10, 10), VX::Vec2f(5, 10),
                               VX::Vec2f(0, 10)},
                              out, 2.0f);
    EXPECT_NEAR(out[3].x, 5.0f, 1e-4f);
    EXPECT_NEAR(out[3].y, 12.0f, 1e-4f);
}

TEST_F(TileEngineTest, APolygonOffTheMapDrawsNothing)
{
    std::vector<RecordingTile*> tiles = FillRecording(4, 4);
    RtsCamera camera;
    std::vector<VX::Vec2f> polygon = Rectangle(500.0f, 500.0f, 600.0f, 600.0f);
    mEngine.RenderArea(camera, polygon, false);
    std::vector<VX::Vec2f> empty;
    mEngine.RenderArea(camera, empty, false);
    for (RecordingTile* tile : tiles)
        EXPECT_EQ(tile->mLog, "");
}

TEST_F(TileEngineTest, FrameTimeNeverGoesBackAndIsReportedAtMost62)
{
    FillRecording(2, 2);
    RtsCamera camera;
    gGameTime.SetStepLength(64);
    gGameTime.SetStep(0);
    struct Case
    {
        int step, frameTime, reported;
    };
    const Case cases[] = {{10, 640, 62}, {10, 0, 0}, {5, 0, 0}, {6, 64, 62}};
    int stamp = mEngine.mRenderStamp;
    for (const Case& c : cases)
    {
        gGameTime.SetStep(c.step);
        mEngine.Render(camera);
        EXPECT_EQ(mEngine.mFrameTime, c.frameTime) << c.step;
        EXPECT_EQ(mEngine.GetFrameTime(), c.reported) << c.step;
        EXPECT_EQ(mEngine.mRenderStamp, ++stamp);
    }
    gGameTime.SetStep(0);
}

TEST(TileEngineGeneratorTest, TheEngineOwnsTheFifthSynchronisationValueWhileItExists)
{
    DeterministicRandom* standIn = gTileEngineRandom;
    {
        TileEngine engine;
        EXPECT_EQ(gTileEngineRandom, &engine.mRandom);
        EXPECT_EQ(&DeterministicRandom::GetSyncGenerator(4), &engine.mRandom);
    }
    EXPECT_EQ(gTileEngineRandom, standIn);
}
