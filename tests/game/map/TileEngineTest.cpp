#include <cstring>
#include <map>
#include <vector>

#include "engine/render/RenderObject.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/TextureManager.h"
#include "game/sim/Archive.h"
#include "game/sim/GameTime.h"
#include "game/core/RenderOptions.h"
#include "game/sim/World.h"
#include "game/map/buildings/StreetTextureRenderObject.h"
#include "game/map/fog/FogOfWarRenderObject.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"
#include "game/objects/SmokeParticleSystem.h"
#include "renderers/RendererNull/RendererNullRecording.h"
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
    gRenderOptions.SetShadows(true);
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

TEST_F(TileEngineTest, FrameTimeFollowsTheStepMarkNeverGoesBackAndIsReportedAtMost62)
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
        gGameTime.SyncToStep(c.step);
        gGameTime.MarkStep();
        ASSERT_EQ(gGameTime.GetRenderTime(), c.step * 64);
        mEngine.Render(camera);
        EXPECT_EQ(mEngine.mFrameTime, c.frameTime) << c.step;
        EXPECT_EQ(mEngine.GetFrameTime(), c.reported) << c.step;
        EXPECT_EQ(mEngine.mRenderStamp, ++stamp);
    }
    // The clock moves on, but no step was marked: the frame shows no time passing.
    gGameTime.SetStep(30);
    mEngine.Render(camera);
    EXPECT_EQ(mEngine.mFrameTime, 0);
    // Later tests expect the clock and its step mark at 0.
    gGameTime.SyncToStep(0);
    gGameTime.MarkStep();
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

namespace
{
// A street and a building that log whether the engine drew them: 'D' drawn,
// 'S' drawn in the shadow pass.
struct LoggingStreet : Street
{
    void Render(int, float, bool shadowPass) override { mLog += shadowPass ? 'S' : 'D'; }
    std::string mLog;
};

struct LoggingBuilding : BuildingTile
{
    void Render(int, float, bool shadowPass) override { mLog += shadowPass ? 'S' : 'D'; }
    std::string mLog;
};

class TileEngineFogTest : public TileEngineTest
{
protected:
    void SetUp() override
    {
        TileEngineTest::SetUp();
        FogOfWarRenderObject::ResetRefreshPhase();
    }
    void TearDown() override
    {
        FogOfWarRenderObject::ResetRefreshPhase();
        TileEngineTest::TearDown();
    }
    template <class T> T* Place(T* tile, int x, int y)
    {
        Tile*& cell = mEngine.mTiles[static_cast<size_t>(x + y * mEngine.mWidth)];
        delete cell;
        cell = tile;
        tile->SetTilePos(x, y);
        tile->SetPosition(VX::Vec2f(x * 5.0f + 2.5f, y * 5.0f + 2.5f));
        return tile;
    }
    // The states a saved game would give the fog, in grid order.
    void LoadFogStates(const std::vector<int>& states)
    {
        std::vector<int> stream(1, static_cast<int>(states.size()));
        stream.insert(stream.end(), states.begin(), states.end());
        std::vector<uint8_t> bytes(stream.size() * 4);
        std::memcpy(bytes.data(), stream.data(), bytes.size());
        Archive in(bytes.data(), static_cast<int>(bytes.size()));
        ASSERT_TRUE(mEngine.mFog->Load(in));
    }
    void Frame(std::vector<VX::Vec2f> polygon, bool shadowPass = false)
    {
        RtsCamera camera;
        ++mEngine.mRenderStamp;
        mEngine.RenderArea(camera, polygon, false);
        if (shadowPass)
            mEngine.RenderArea(camera, polygon, true);
    }
    // The queued entries of one scene object this frame.
    std::vector<SceneRenderer::SceneEntry> EntriesOf(const void* object) const
    {
        std::vector<SceneRenderer::SceneEntry> found;
        for (const SceneRenderer::SceneEntry& entry : mScene->GetEntries())
            if (entry.mObject == object)
                found.push_back(entry);
        return found;
    }
    bool QueuedIn(const void* object, int pass) const
    {
        const std::vector<SceneRenderer::SceneEntry>& entries = mScene->GetEntries();
        for (uint16_t index : mScene->GetQueue(pass))
            if (entries[index].mObject == object)
                return true;
        return false;
    }
    // The fog geometry of the tiles in the engine's view rectangle, row by row.
    std::vector<VX::RenderObject*> ViewGeometry() const
    {
        std::vector<VX::RenderObject*> list;
        for (int y = mEngine.mViewRect[1]; y <= mEngine.mViewRect[3]; ++y)
            for (int x = mEngine.mViewRect[0]; x <= mEngine.mViewRect[2]; ++x)
                list.push_back(mEngine.GetTile(VX::Vec2i(x, y))->mFogGeometry);
        return list;
    }
    void FillStreets(int width, int height)
    {
        mEngine.AllocateGrid(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                MakeStreet(x, y);
        ASSERT_EQ(mEngine.CreateFogOfWar(), 0);
    }
};
} // namespace

TEST_F(TileEngineFogTest, FogStateAndTileKindDecideWhatEachTileShows)
{
    // Row 0 streets and row 1 buildings, with the states 0 to 3 from left to right.
    mEngine.AllocateGrid(4, 2);
    std::vector<LoggingStreet*> streets;
    std::vector<LoggingBuilding*> buildings;
    for (int x = 0; x < 4; ++x)
    {
        streets.push_back(Place(new LoggingStreet(), x, 0));
        streets.back()->SetAccessory(0, GROUND, 0.0f, 0.0f, 0.0f);
        buildings.push_back(Place(new LoggingBuilding(), x, 1));
    }
    ASSERT_EQ(mEngine.CreateFogOfWar(), 0);
    mEngine.mCoverObjectId = mEngine.CreateColouredQuad(5.0f, 0, 0, 0, 255, 3);
    LoadFogStates({0, 1, 2, 3, 0, 1, 2, 3});
    const void* cover = mCatalog->GetObject(mEngine.mCoverObjectId)->mBodyPart;

    Frame(Rectangle(-50.0f, -50.0f, 70.0f, 60.0f), true);
    // Unexplored streets stay dark; an edge street shows its ground only, and
    // never in the shadow pass; unexplored buildings get the black cover.
    const char* streetLogs[4] = {"", "DS", "", ""};
    const char* buildingLogs[4] = {"", "DS", "", "DS"};
    for (int s = 0; s < 4; ++s)
    {
        EXPECT_EQ(streets[s]->mLog, streetLogs[s]) << "street, state " << s;
        EXPECT_EQ(streets[s]->mAccessories[0].mRenderStamp == mEngine.mRenderStamp, s == 2) << "street, state " << s;
        EXPECT_EQ(buildings[s]->mLog, buildingLogs[s]) << "building, state " << s;
    }
    std::vector<SceneRenderer::SceneEntry> covers = EntriesOf(cover);
    ASSERT_EQ(covers.size(), 1u) << "one cover, on the unexplored building, in the first pass only";
    EXPECT_FLOAT_EQ(covers[0].mWorld.m[12], 2.5f);
    EXPECT_FLOAT_EQ(covers[0].mWorld.m[13], 0.03f);
    EXPECT_FLOAT_EQ(covers[0].mWorld.m[14], 7.5f);

    // Without a fog of war every tile is drawn as explored.
    delete mEngine.mFog;
    mEngine.mFog = nullptr;
    mScene->BeginFrame();
    for (int s = 0; s < 4; ++s)
        streets[s]->mLog = buildings[s]->mLog = "";
    Frame(Rectangle(-50.0f, -50.0f, 70.0f, 60.0f), true);
    for (int s = 0; s < 4; ++s)
    {
        EXPECT_EQ(streets[s]->mLog, "DS") << s;
        EXPECT_EQ(buildings[s]->mLog, "DS") << s;
    }
    EXPECT_TRUE(EntriesOf(cover).empty());
}

TEST_F(TileEngineFogTest, TheDrawListFollowsTheViewAndTheFogIsRefreshedAndQueuedEveryFrame)
{
    FillStreets(8, 4);
    FogOfWarRenderObject* fog = mEngine.mFog;
    const std::vector<VX::Vec2f> left = Rectangle(6.0f, 6.0f, 9.0f, 9.0f);
    const std::vector<VX::Vec2f> right = Rectangle(26.0f, 6.0f, 29.0f, 9.0f);

    Frame(left);
    ASSERT_EQ(mEngine.mViewRect[2], 3);
    ASSERT_FALSE(ViewGeometry().empty());
    EXPECT_EQ(fog->GetDrawList(), ViewGeometry());
    ASSERT_EQ(EntriesOf(fog).size(), 1u);
    EXPECT_TRUE(QueuedIn(fog, 3));
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(EntriesOf(fog)[0].mWorld.m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    // The refresh smoothed the view (all clear at first) and left the rest dark.
    EXPECT_EQ(fog->GetResultPixel(4, 4), 0);
    EXPECT_EQ(fog->GetResultPixel(12, 4), 255);

    // The same rectangle again keeps the list as it is.
    fog->ClearGeometry();
    mScene->BeginFrame();
    Frame(left);
    EXPECT_TRUE(fog->GetDrawList().empty());
    EXPECT_EQ(EntriesOf(fog).size(), 1u) << "queued every frame";

    Frame(right);
    ASSERT_EQ(mEngine.mViewRect[0], 4);
    EXPECT_EQ(fog->GetDrawList(), ViewGeometry());

    // A new fog (another map loaded) fills its list though the view stayed.
    ASSERT_EQ(mEngine.CreateFogOfWar(), 0);
    Frame(right);
    EXPECT_EQ(mEngine.mFog->GetDrawList(), ViewGeometry());

    // Switched off, the fog is neither refreshed nor drawn.
    mEngine.mFogEnabled = false;
    mEngine.mFog->ClearGeometry();
    mScene->BeginFrame();
    Frame(left);
    EXPECT_TRUE(mEngine.mFog->GetDrawList().empty());
    EXPECT_TRUE(EntriesOf(mEngine.mFog).empty());
}

TEST_F(TileEngineFogTest, TheFogDrawsItsListWithTheMultiplyingBlendAndThenRestoresTheUsualOne)
{
    ASSERT_TRUE(VX::TextureManager::Initialize());
    FillStreets(8, 4);
    Frame(Rectangle(6.0f, 6.0f, 9.0f, 9.0f));
    FogOfWarRenderObject* fog = mEngine.mFog;
    ASSERT_NE(fog->GetTexture(), nullptr) << "the first refresh makes the texture";
    RendererNullRecording* recording = GetRendererNullRecording();
    ASSERT_NE(recording, nullptr);
    recording->Clear();
    recording->mEnabled = true;
    mScene->Render(0.0f);
    recording->mEnabled = false;

    // Unexplored streets draw nothing, so the fog's draws are the only ones.
    const std::vector<RendererNullCall>& calls = recording->mCalls;
    size_t start = calls.size();
    for (size_t i = 0; i < calls.size() && start == calls.size(); ++i)
        if (calls[i].mOperation == "SetBlendFactors" && calls[i].mArguments == std::vector<int>{0, 8})
            start = i;
    ASSERT_LT(start, calls.size()) << "no multiplying blend";
    size_t draws = 0;
    size_t i = start + 1;
    for (; i < calls.size() && calls[i].mOperation != "SetBlendFactors"; ++i)
    {
        if (calls[i].mOperation == "DrawRenderObject")
            ++draws;
        if (calls[i].mOperation == "DrawRenderObjectSurface")
        {
            EXPECT_EQ(calls[i].mTexture, fog->GetTexture());
        }
    }
    EXPECT_EQ(draws, fog->GetDrawList().size());
    ASSERT_LT(i, calls.size());
    EXPECT_EQ(calls[i].mArguments, (std::vector<int>{2, 4}));
    recording->Clear();
    mEngine.ClearMap(); // gives the texture back while its manager lives
    VX::TextureManager::Deinitialize();
}

// The street dirt is queued like the fog while it is ready, and goes with the map.
TEST_F(TileEngineFogTest, TheStreetDirtIsQueuedLikeTheFogWhileReady)
{
    FillStreets(8, 4);
    mEngine.CreateStreetTextures();
    StreetTextureRenderObject* dirt = mEngine.mStreetTextures;
    ASSERT_NE(dirt, nullptr);
    EXPECT_TRUE(dirt->mGroups.empty()) << "streets only: no blocks";
    Frame(Rectangle(6.0f, 6.0f, 9.0f, 9.0f), true);
    ASSERT_EQ(EntriesOf(dirt).size(), 1u) << "once a frame, not in the shadow pass";
    EXPECT_TRUE(QueuedIn(dirt, 3));
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(EntriesOf(dirt)[0].mWorld.m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    EXPECT_TRUE(mScene->GetShadowCasters().empty());

    dirt->mReady = false;
    mScene->BeginFrame();
    Frame(Rectangle(6.0f, 6.0f, 9.0f, 9.0f));
    EXPECT_TRUE(EntriesOf(dirt).empty());

    // A new one replaces the old; clearing the map deletes it.
    mEngine.CreateStreetTextures();
    EXPECT_TRUE(mEngine.mStreetTextures->mReady);
    mEngine.ClearMap();
    EXPECT_EQ(mEngine.mStreetTextures, nullptr);
}

// The street steam is made at a game's first frame and then belongs to the
// world: the world's end takes it away, the next game's first frame makes a
// new one, and the gratings' particles go into it.
TEST_F(TileEngineTest, TheFirstFrameOfAGameHandsItsSteamToTheWorldWhichEndsIt)
{
    FillRecording(2, 2);
    RtsCamera camera;
    World world;
    g_pWorld = &world;
    mEngine.Render(camera);
    ASSERT_NE(mEngine.mSmoke, nullptr);
    EXPECT_TRUE(mEngine.mSmokeHandedToWorld);
    ASSERT_EQ(world.GetVisualDynamics().size(), 1u);
    EXPECT_EQ(world.GetVisualDynamics()[0], static_cast<Dynamic*>(mEngine.mSmoke));
    EXPECT_EQ(mEngine.mSmoke->mGravity, -2.0f);
    EXPECT_EQ(mEngine.mSmoke->mFadeRate, 0.8f);
    EXPECT_EQ(mEngine.mSmoke->mSpread, 4.0f);
    EXPECT_EQ(mEngine.mSmoke->mParticleColor.a, 10);
    EXPECT_FALSE(mEngine.mSmoke->mRemoveWhenEmpty);
    mEngine.EmitSmoke(VX::Vec3f(1.0f, 0.0f, 1.0f), VX::Vec3f(0.0f, 0.0f, 0.0f), 1.0f, 0);
    EXPECT_EQ(mEngine.mSmoke->GetParticleList(0).size(), 1u);
    mEngine.Render(camera);
    EXPECT_EQ(world.GetVisualDynamics().size(), 1u) << "one steam per game";

    world.Clear();
    EXPECT_EQ(mEngine.mSmoke, nullptr);
    mEngine.Render(camera);
    EXPECT_NE(mEngine.mSmoke, nullptr);
    world.Clear();
    g_pWorld = nullptr;
}
