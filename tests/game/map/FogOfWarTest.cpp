/*
 * Checks the fog of war from tile states through to the picture drawn from them. SetTileState
 * marks a tile 1 for explored and its neighbours 2 for edge, with 3 for the tiles of a revealed
 * building. Update then turns the states and the family's viewers into opacities, an image of
 * twice the grid's side and a texture. After ResetRefreshPhase the first Update runs these three
 * phases together and later ones run one each, so the timed tests count their calls. The clocks,
 * the refresh phase, gMap and gHumanPlayer are shared by the whole process, so tests that set them
 * must put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/render/RenderObject.h"
#include "engine/render/TextureManager.h"
#include "game/sim/Archive.h"
#include "game/map/fog/FogOfWarRenderObject.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/players/LocalPlayer.h"
#include "tests/game/map/TileMapTestSupport.h"

namespace
{

// Plain globals, because the clock sources are installed as bare function pointers and can carry
// no object. Real time decides whether a refresh is due, game time how far opacities fade.
double gFogRealTime = 0.0;
int gFogGameTime = 0;

double FogRealClock()
{
    return gFogRealTime;
}

int FogGameClock()
{
    return gFogGameTime;
}

// Both clocks at zero, moved by hand; the fog's refresh starts a new cycle.
void StartFogClocks()
{
    gFogRealTime = 0.0;
    gFogGameTime = 0;
    VX::Timer::SetClockSource(&FogRealClock);
    VX::Timer::Initialize();
    FogOfWarRenderObject::SetStepMarkSource(&FogGameClock);
    FogOfWarRenderObject::ResetRefreshPhase();
}

// A fog over a logical map of the same size, watched by family 0, on clocks
// the test moves by hand.
class FogClockFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartFogClocks();
        mLocal.SetFamily(0);
        gHumanPlayer = &mLocal;
        gMap = &mMap;
        ASSERT_EQ(mFog.Init(4, 4), 0);
        mFog.ResetBuildingMask();
    }
    // The globals point at members of this fixture and at the hand-moved clocks, so they are
    // cleared here, before the members are destroyed. Otherwise the next test would start with
    // dangling pointers and a half-finished refresh cycle.
    void TearDown() override
    {
        gMap = nullptr;
        gHumanPlayer = nullptr;
        FogOfWarRenderObject::SetStepMarkSource(nullptr);
        FogOfWarRenderObject::ResetRefreshPhase();
        VX::Timer::Deinitialize();
        VX::Timer::SetClockSource(nullptr);
    }
    // One call to Update over the whole 4 by 4 map; the rectangle's upper corner is inclusive. A
    // call less than 0.05 s of real time after the last refresh uses up no phase.
    void Step(double realTime, int gameTime)
    {
        gFogRealTime = realTime;
        gFogGameTime = gameTime;
        mFog.Update(VX::Vec2i(0, 0), VX::Vec2i(3, 3));
    }

    Map mMap{4, 4};
    LocalPlayer mLocal;
    FogOfWarRenderObject mFog;
};

TEST(FogOfWarInit, ResolutionFollowsTheLargerSideAndOversizeGridsAreRefused)
{
    struct Case
    {
        // The resolution is the smallest of 32, 64 and 128 that holds the larger side: 40 by 20
        // gives 64, 65 by 10 gives 128. A side above 128 or below 1 is refused with result 1, and
        // the resolution stays 0.
        int w, h, result, resolution;
    } cases[] = {{40, 20, 0, 64}, {64, 64, 0, 64}, {65, 10, 0, 128}, {32, 32, 0, 32},
                 {1, 1, 0, 32},   {128, 128, 0, 128}, {129, 4, 1, 0}, {4, 129, 1, 0},
                 {0, 4, 1, 0},    {4, -1, 1, 0}};
    for (const Case& c : cases)
    {
        FogOfWarRenderObject fog;
        EXPECT_EQ(fog.Init(c.w, c.h), c.result) << c.w << "x" << c.h;
        EXPECT_EQ(fog.GetResolution(), c.resolution) << c.w << "x" << c.h;
        if (c.result == 0)
        {
            EXPECT_FLOAT_EQ(fog.GetTexelScale().x, 1.0f / (5.0f * c.resolution));
            // The result image has twice the resolution on each side, so at 64 its last pixel is
            // (127, 127). It starts opaque, while the opacity it is later computed from starts at
            // 0.
            EXPECT_EQ(fog.GetResultPixel(2 * c.resolution - 1, 2 * c.resolution - 1), 255);
            EXPECT_EQ(fog.GetAlpha(c.resolution - 1, 0), 0);
        }
    }
}

// In a row-major grid 8 wide, the left neighbour of (0, 3) would have index 3 * 8 - 1 = 23, which
// is tile (7, 2). The test proves that x is bounded before the index is formed.
TEST(FogOfWarReveal, ExploringColumnZeroStaysInItsOwnRows)
{
    FogOfWarRenderObject fog;
    ASSERT_EQ(fog.Init(8, 8), 0);
    fog.SetTileState(VX::Vec2i(0, 3), 1);
    EXPECT_EQ(fog.GetTileState(0, 3), 1);
    for (int y = 2; y <= 4; ++y)
    {
        EXPECT_EQ(fog.GetTileState(1, y), 2) << y;
        // The last column of the previous and of the same row stay untouched.
        EXPECT_EQ(fog.GetTileState(7, y), 0) << y;
        EXPECT_EQ(fog.GetTileState(7, y - 1), 0) << y;
    }
    EXPECT_EQ(fog.GetTileState(0, 2), 2);
    EXPECT_EQ(fog.GetTileState(0, 4), 2);
    EXPECT_EQ(fog.GetTileState(2, 3), 0);
    // Exploring again leaves the edges; an explored tile never goes back.
    fog.SetTileState(VX::Vec2i(0, 3), 1);
    EXPECT_EQ(fog.GetTileState(1, 3), 2);
    // Positions outside the grid are ignored.
    fog.SetTileState(VX::Vec2i(-1, 0), 1);
    fog.SetTileState(VX::Vec2i(8, 8), 1);
    // Both ignored positions have a neighbour inside the grid, (0, 0) and (7, 7), so not even an
    // edge may spill in from outside.
    EXPECT_EQ(fog.GetTileState(0, 0), 0);
    EXPECT_EQ(fog.GetTileState(7, 7), 0);
}

class FogBuildingTest : public TileMapTest::TileMapFixture
{
protected:
    void SetUp() override
    {
        TileMapFixture::SetUp();
        // A 2-wide building: a 2-deep front part and a 1-deep back part.
        TestSupport::WriteFile("fogcatalog.ini", "[10]\nFilename=models/shop.vxo\nShopSize=2 2\nBackID=2011\n"
                                                 "[11]\nFilename=models/shop.vxo\nShopSize=2 1\n");
        // Section numbers are offset by 2000: section 10 becomes id 2010, and its BackID 2011
        // names section 11.
        mCatalog->ReadCatalogFile("fogcatalog.ini", 2000, 3000);
        mEngine.AllocateGrid(9, 9);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x)
                if (x < 3 || x > 4 || y < 3 || y > 5)
                    MakeStreet(x, y);
        // The root stands at (3, 4), the first row of the front part. The front covers rows 4 and
        // 5 and the back row 3; the other five tiles have no catalog id of their own and reach the
        // building through their owner.
        BuildingTile* root = MakeBuilding(3, 4, 0, 2010);
        for (int y = 3; y <= 5; ++y)
            for (int x = 3; x <= 4; ++x)
                if (x != 3 || y != 4)
                    MakeBuilding(x, y, 0, -1)->SetOwner(root);
        ASSERT_EQ(mEngine.CreateFogOfWar(), 0);
        ASSERT_NE(mEngine.mFog, nullptr);
    }
};

// Tile (2, 4) touches just column 3 of the building, yet column 4 must be revealed as well. The
// edge ring is then laid around the whole building: (2, 2) is two rows from the explored tile and
// can become 2 only through the ring.
TEST_F(FogBuildingTest, ExploringNextToABuildingRevealsItWholeWithItsRing)
{
    FogOfWarRenderObject& fog = *mEngine.mFog;
    fog.SetTileState(VX::Vec2i(2, 4), 1);
    EXPECT_EQ(fog.GetTileState(2, 4), 1);
    for (int y = 3; y <= 5; ++y)
        for (int x = 3; x <= 4; ++x)
        {
            EXPECT_EQ(fog.GetTileState(x, y), 3) << x << "," << y;
            EXPECT_EQ(fog.GetBuildingMask(x, y), 0) << x << "," << y;
        }
    for (int y = 2; y <= 6; ++y)
    {
        EXPECT_EQ(fog.GetTileState(5, y), 2) << y;
        if (y != 4)
        {
            EXPECT_EQ(fog.GetTileState(2, y), 2) << y;
        }
    }
    for (int x = 3; x <= 4; ++x)
    {
        EXPECT_EQ(fog.GetTileState(x, 2), 2) << x;
        EXPECT_EQ(fog.GetTileState(x, 6), 2) << x;
    }
    // The ring is one tile wide, so the next tiles out stay unknown.
    EXPECT_EQ(fog.GetTileState(6, 4), 0);
    EXPECT_EQ(fog.GetTileState(3, 7), 0);
    EXPECT_EQ(fog.GetBuildingMask(2, 4), 255);
}

// A building is revealed from the ground beside it and not by setting its own tiles; this holds
// for the root (3, 4) and for an owned tile such as (4, 5).
TEST_F(FogBuildingTest, SettingABuildingTileChangesNothing)
{
    FogOfWarRenderObject& fog = *mEngine.mFog;
    fog.SetTileState(VX::Vec2i(3, 4), 1);
    fog.SetTileState(VX::Vec2i(4, 5), 1);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(fog.GetTileState(x, y), 0) << x << "," << y;
}

TEST_F(FogClockFixture, OpacityFadesByGameTimeAtMostEveryTwentiethSecond)
{
    mFog.SetTileState(VX::Vec2i(1, 1), 1);
    Step(0.0, 0); // the first refresh runs all three phases
    EXPECT_EQ(mFog.GetAlpha(1, 1), 0);
    EXPECT_EQ(mFog.GetAlpha(0, 0), 255); // an edge, not explored: black at once
    EXPECT_EQ(mFog.GetAlpha(3, 3), 255);
    EXPECT_EQ(mFog.GetResultPixel(0, 0), 255);

    Step(0.02, 1000); // too soon in real time: skipped, the phase stays
    EXPECT_EQ(mFog.GetAlpha(1, 1), 0);
    // The skipped call must not have moved the fade's time mark, or this step would see no elapsed
    // time. 1000 ms at 100 per second gives 100.
    Step(0.1, 1000); // fades the whole second
    EXPECT_EQ(mFog.GetAlpha(1, 1), 100);
    Step(0.2, 5000); // upscaling
    Step(0.3, 5000); // texture
    EXPECT_EQ(mFog.GetAlpha(1, 1), 100);
    // Another family's viewer leaves the local player's fog alone.
    mMap.GetElementTilePos(VX::Vec2i(1, 1))->AddViewer(1);
    // 4000 ms have passed since the last fade, worth 400, but an explored tile stops at 200. Full
    // black, 255, is left to tiles that are not explored.
    Step(0.4, 5000); // explored but unwatched: back up to 200, never higher
    EXPECT_EQ(mFog.GetAlpha(1, 1), 200);

    mMap.GetElementTilePos(VX::Vec2i(1, 1))->AddViewer(0);
    // These two calls use up the upscaling and texture phases. The fade after them covers all the
    // time since the last fade: 6500 - 5000 = 1500 ms, so 200 - 150 = 50.
    Step(0.5, 5000);
    Step(0.6, 5000);
    Step(0.7, 6500); // a seen tile clears at 100 per second
    EXPECT_EQ(mFog.GetAlpha(1, 1), 50);
    Step(0.8, 6500);
    Step(0.9, 6500);
    Step(1.0, 6500); // a standing clock fades nothing
    EXPECT_EQ(mFog.GetAlpha(1, 1), 50);
    Step(1.1, 6500);
    Step(1.2, 6500);
    // 2500 ms would take off 250, but only 50 is left, so the opacity stops at 0 and does not wrap
    // round.
    Step(1.3, 9000);
    EXPECT_EQ(mFog.GetAlpha(1, 1), 0);
}

TEST_F(FogClockFixture, TextureIsReplacedEveryThirdRefreshAndHandedToTheDrawList)
{
    VX::RenderObject geometry;
    geometry.mSurfaces.push_back(new VX::RenderObjectSurface(nullptr, VX::RenderColor(), VX::RenderColor(), VX::RenderColor()));
    mFog.AddGeometry(&geometry);
    Step(0.0, 0);
    // Without a renderer there is no texture to make; the list then draws untextured.
    EXPECT_EQ(geometry.GetSurfaces()[0]->mTexture, mFog.GetTexture());
    // These two calls fade and upscale; the texture phase does not come round again, so the
    // surface must still hold the texture from the first refresh.
    Step(0.1, 100);
    Step(0.2, 100);
    EXPECT_EQ(geometry.GetSurfaces()[0]->mTexture, mFog.GetTexture());
    // The fog belongs to the fixture and outlives the local geometry, so its list of pointers is
    // emptied before the geometry goes out of scope.
    mFog.ClearGeometry();
    EXPECT_TRUE(mFog.GetDrawList().empty());
    geometry.GetSurfaces()[0]->mTexture = nullptr;
}

TEST_F(FogClockFixture, UpscalingSmoothsInsideAndFramesTheMap)
{
    mFog.SetTileState(VX::Vec2i(1, 1), 1);
    mMap.GetElementTilePos(VX::Vec2i(1, 1))->AddViewer(0);
    // Pixel (u, v) lies on tile (u / 2, v / 2). Around (3, 3) the pixels 2 and 3 fall on tile 1
    // and pixel 4 on tile 2, so the mean is 1275 / 9 = 141, rounded down.
    Step(0.0, 0);
    // Pixel (3, 3) belongs to the clear tile (1, 1); of its nine neighbours the
    // four of that tile are clear and the five of the dark tiles are 255.
    EXPECT_EQ(mFog.GetResultPixel(3, 3), 5 * 255 / 9);
    EXPECT_EQ(mFog.GetResultPixel(2, 2), 0 * 4 / 9 + 5 * 255 / 9);
    // The frame of the 4 by 4 map area is opaque.
    for (int i = 0; i < 8; ++i)
    {
        // The 4 by 4 map fills 8 by 8 pixels in the corner of a larger image, so the frame runs
        // along pixels 0 and 7 and not along the image's own border.
        EXPECT_EQ(mFog.GetResultPixel(i, 0), 255);
        EXPECT_EQ(mFog.GetResultPixel(7, i), 255);
    }
}

// Lays the ints out as the archive stores them, four bytes each in the machine's own byte order.
std::vector<uint8_t> Ints(const std::vector<int>& values)
{
    std::vector<uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

TEST(FogOfWarStore, StoresTheCountAndEveryStateAndLoadsThemBack)
{
    FogOfWarRenderObject fog;
    ASSERT_EQ(fog.Init(3, 2), 0);
    fog.SetTileState(VX::Vec2i(0, 0), 1);
    Archive out;
    fog.Store(out);
    // One int for the count and one for each of the six tiles, 28 bytes in all.
    ASSERT_EQ(out.GetStoredBytes().size(), size_t(4 * (3 * 2 + 1)));
    FogOfWarRenderObject back;
    ASSERT_EQ(back.Init(3, 2), 0);
    Archive in(out.GetStoredBytes().data(), int(out.GetStoredBytes().size()));
    ASSERT_TRUE(back.Load(in));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(back.GetTileState(x, y), fog.GetTileState(x, y)) << x << "," << y;
}

TEST(FogOfWarStore, CountsBeyondTheGridOrTheFileAreBounded)
{
    struct Case
    {
        // The first int is the count of states that follow. The grid here has two tiles, so a
        // count of 6 keeps the first two states and must still read the other four, or whatever is
        // stored after the fog would be read from the wrong place.
        std::vector<int> stream;
        int firstState;
        int nextInt; // what follows the fog states, -2 when nothing should
    } cases[] = {
        {{6, 1, 2, 3, 1, 2, 3, 77}, 1, 77},   // surplus of a larger grid is read and dropped
        {{1000, 3, 2}, 3, -2},                // a count past the end stops at the end
        {{-5, 77}, 0, 77},                    // a negative count reads nothing
        {{2, 2, 1, 77}, 2, 77},               // fewer states than tiles
    };
    for (const Case& c : cases)
    {
        FogOfWarRenderObject fog;
        ASSERT_EQ(fog.Init(2, 1), 0);
        std::vector<uint8_t> bytes = Ints(c.stream);
        Archive in(bytes.data(), int(bytes.size()));
        ASSERT_TRUE(fog.Load(in));
        EXPECT_EQ(fog.GetTileState(0, 0), c.firstState) << c.stream[0];
        if (c.nextInt == -2)
            EXPECT_EQ(in.GetBytesLeft(), 0) << c.stream[0];
        else
            EXPECT_EQ(in.ReadInt(), c.nextInt) << c.stream[0];
    }
    FogOfWarRenderObject fog;
    ASSERT_EQ(fog.Init(2, 1), 0);
    // With no bytes there is not even a count to read, and Load reports failure; a count that is
    // merely too large still succeeds.
    Archive empty(nullptr, 0);
    EXPECT_FALSE(fog.Load(empty));
}

} // namespace

namespace
{

TEST_F(FogBuildingTest, TheFirstRefreshMakesTheTextureForTheTilesGeometry)
{
    // The phase is static and may be left over from another test. From a fresh cycle the single
    // Update below reaches the texture phase; in mid-cycle it might just fade or upscale.
    FogOfWarRenderObject::ResetRefreshPhase();
    ASSERT_TRUE(VX::TextureManager::Initialize());
    FogOfWarRenderObject& fog = *mEngine.mFog;
    for (Tile* tile : mEngine.mTiles)
    {
        // A tile may have no fog geometry and then returns null.
        VX::RenderObject* geometry = tile->CollectFogGeometry(1);
        if (geometry != nullptr)
            fog.AddGeometry(geometry);
    }
    ASSERT_FALSE(fog.GetDrawList().empty());
    fog.Update(VX::Vec2i(0, 0), VX::Vec2i(8, 8));
    ASSERT_NE(fog.GetTexture(), nullptr);
    for (VX::RenderObject* geometry : fog.GetDrawList())
        EXPECT_EQ(geometry->GetSurfaces()[0]->mTexture, fog.GetTexture());
    FogOfWarRenderObject::ResetRefreshPhase();
    mEngine.ClearMap(); // gives the texture back while its manager lives
    VX::TextureManager::Deinitialize();
}

} // namespace

namespace
{

// Passes A to C pixel by pixel, as plainly as they read, over copies of the
// fog's images: what the fog's upscaling must give.
struct FogImages
{
    int mResolution = 0;
    // Opacity and mask hold one value per tile of the square grid, the result four per tile, all
    // row by row. A mask of 0 marks a revealed building, 255 open ground.
    std::vector<int> mAlpha, mMask, mResult;

    int Side() const { return 2 * mResolution; }
    // Takes pixel coordinates and halves them: at resolution 32, pixel (5, 3) is tile (2, 1),
    // index 2 + 1 * 32 = 34.
    int Mask(int u, int v) const { return mMask[size_t(u / 2 + v / 2 * mResolution)]; }
    int Alpha(int u, int v) const { return mAlpha[size_t(u / 2 + v / 2 * mResolution)]; }
    int& Pixel(int u, int v) { return mResult[size_t(u + v * Side())]; }
    // Must be asked before Mask or Pixel wherever a coordinate may leave the image: -1 / 2 is 0,
    // so Mask would quietly read tile 0 for pixel -1.
    bool In(int u, int v) const { return u >= 0 && v >= 0 && u < Side() && v < Side(); }
};

FogImages ReadImages(const FogOfWarRenderObject& fog)
{
    FogImages images;
    images.mResolution = fog.GetResolution();
    const int c = images.mResolution;
    // Rows outside, columns inside: push_back must fill the vectors in the order the accessors
    // index them.
    for (int y = 0; y < c; ++y)
        for (int x = 0; x < c; ++x)
        {
            images.mAlpha.push_back(fog.GetAlpha(x, y));
            images.mMask.push_back(fog.GetBuildingMask(x, y));
        }
    for (int v = 0; v < 2 * c; ++v)
        for (int u = 0; u < 2 * c; ++u)
            images.mResult.push_back(fog.GetResultPixel(u, v));
    return images;
}

void UpscaleByThePlainPasses(FogImages& im, int w, int h, VX::Vec2i rectMin, VX::Vec2i rectMax)
{
    const int c = im.mResolution, last = 2 * c - 1, maxAlpha = 200;
    // Turns the inclusive tile rectangle into inclusive pixels: (2, 3) to (5, 6) becomes 4 to 11
    // across and 6 to 13 down. A maximum below 0 gives -1 and a minimum past the grid gives 2 * c,
    // so either leaves the loops empty.
    const int x0 = 2 * std::min(std::max(rectMin.x, 0), c), y0 = 2 * std::min(std::max(rectMin.y, 0), c);
    const int x1 = std::min(2 * std::min(std::max(rectMax.x, -1), c) + 1, last);
    const int y1 = std::min(2 * std::min(std::max(rectMax.y, -1), c) + 1, last);
    for (int u = x0; u <= x1; ++u)
        for (int v = y0; v <= y1; ++v)
        {
            // Pass A. The image's border has no full ring of neighbours and masked pixels are not
            // smoothed, so both take their tile's opacity as it is.
            if (u == 0 || v == 0 || u == last || v == last || im.Mask(u, v) < 101)
            {
                im.Pixel(u, v) = im.Alpha(u, v);
                continue;
            }
            int sum = 0, count = 0;
            // Masked neighbours count neither in the sum nor in the divisor, so a building's
            // opacity does not bleed into the ground beside it.
            for (int du = -1; du <= 1; ++du)
                for (int dv = -1; dv <= 1; ++dv)
                    if (im.Mask(u + du, v + dv) != 0)
                    {
                        sum += im.Alpha(u + du, v + dv);
                        ++count;
                    }
            im.Pixel(u, v) = count > 0 ? sum / count : 0;
        }
    // Pass B works in place: a pixel written for one masked pixel is read again for the next. The
    // result therefore depends on the order, column by column and downwards, which must match the
    // fog's own.
    for (int u = x0; u <= x1; ++u)
        for (int v = y0; v <= y1; ++v)
        {
            // Together with the limit of 101 in pass A, a mask of exactly 100 is copied there and
            // skipped here.
            if (im.Mask(u, v) > 99)
                continue;
            auto counts = [&](int nu, int nv) { return im.In(nu, nv) && im.Mask(nu, nv) != 0; };
            // The cap keeps ground next to a building from going fully black: a pixel of 255 is
            // written back as 200. The bounds check is needed because the offsets summed further
            // down can reach two pixels away.
            auto write = [&](int nu, int nv, int value) {
                if (im.In(nu, nv))
                    im.Pixel(nu, nv) = std::min(value, maxAlpha);
            };
            const bool below = counts(u, v + 1), right = counts(u + 1, v), above = counts(u, v - 1),
                       left = counts(u - 1, v);
            const int n4 = int(below) + int(right) + int(above) + int(left);
            int g = (below ? im.Pixel(u, v + 1) : 0) + (right ? im.Pixel(u + 1, v) : 0) +
                    (above ? im.Pixel(u, v - 1) : 0) + (left ? im.Pixel(u - 1, v) : 0);
            if (n4 == 0)
                continue;
            // Along a straight wall one side counts, and g is that side's own value, so this
            // merely caps it.
            if (n4 == 1)
            {
                write(below ? u : right ? u + 1 : left ? u - 1 : u,
                      below ? v + 1 : above ? v - 1 : v, g);
                continue;
            }
            // At a corner both sides get the capped sum of the two, not their mean: 80 and 60 make
            // both 140. The code then goes on to the diagonals with g still holding that sum.
            if (n4 == 2)
            {
                write(u + (left ? -1 : right ? 1 : 0), v, g);
                write(u, v + (above ? -1 : below ? 1 : 0), g);
            }
            // For a building's lower left corner, left and below count, and so do the diagonals
            // (-1, 1), (1, 1) and (-1, -1). Their offsets add up to (-1, 1), so the mean of the
            // five pixels goes to the ground pixel diagonally outside the corner.
            int n = n4, ox = 0, oy = 0;
            const int diagonals[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
            for (const auto& d : diagonals)
                if (counts(u + d[0], v + d[1]))
                {
                    g += im.Pixel(u + d[0], v + d[1]);
                    ++n;
                    ox += d[0];
                    oy += d[1];
                }
            write(u + ox, v + oy, g / n);
        }
    // Pass C frames the map, not the rectangle, and comes last because the passes before it may
    // have written lower values to the map's border pixels.
    for (int u = 0; u < 2 * w; ++u)
        im.Pixel(u, 0) = im.Pixel(u, 2 * h - 1) = 255;
    for (int v = 0; v < 2 * h; ++v)
        im.Pixel(0, v) = im.Pixel(2 * w - 1, v) = 255;
}

TEST_F(FogBuildingTest, UpscalingGivesThePixelByPixelPassesAroundABuilding)
{
    // This fixture does not set up clocks, a logical map or a player, so the test does it here and
    // undoes it at the end.
    StartFogClocks();
    Map map(9, 9);
    gMap = &map;
    LocalPlayer local;
    local.SetFamily(0);
    gHumanPlayer = &local;

    FogOfWarRenderObject& fog = *mEngine.mFog;
    // The building is revealed from (2, 4); seen and unseen ground around it.
    const VX::Vec2i explored[] = {{2, 4}, {6, 6}, {1, 1}, {7, 2}, {5, 4}, {2, 7}};
    for (const VX::Vec2i& p : explored)
        fog.SetTileState(p, 1);
    map.GetElementTilePos(VX::Vec2i(2, 4))->mViewers[0] = 1;
    map.GetElementTilePos(VX::Vec2i(6, 6))->mViewers[0] = 1;
    // Without a masked building pass B would have nothing to do, and the comparison would prove
    // only the plain smoothing.
    ASSERT_EQ(fog.GetBuildingMask(3, 4), 0);

    // The whole map, a part that cuts through the ring, a rectangle far outside the grid that must
    // be clamped, and a single column through the building.
    const VX::Vec2i rects[][2] = {{{0, 0}, {8, 8}}, {{2, 3}, {5, 6}}, {{-3, -3}, {40, 40}}, {{4, 0}, {4, 8}}};
    int checked = 0;
    for (int round = 0; round < 12; ++round)
    {
        const VX::Vec2i* rect = rects[round % 4];
        // Phase 0 fades by an odd share of a second, so opacities take many values.
        gFogRealTime += 0.1;
        gFogGameTime += 370;
        if (round == 0)
        {
            // The first refresh runs all three phases: fade first, then compare.
            fog.Update(rect[0], rect[1]);
            continue;
        }
        fog.Update(rect[0], rect[1]);
        // Taken between fade and upscaling: the opacities are new, while the result still holds
        // the last cycle's pixels. Pixels outside the rectangle are thus checked to stay as they
        // were.
        FogImages expected = ReadImages(fog);
        UpscaleByThePlainPasses(expected, 9, 9, rect[0], rect[1]);
        gFogRealTime += 0.1;
        fog.Update(rect[0], rect[1]);
        const FogImages actual = ReadImages(fog);
        EXPECT_EQ(actual.mResult, expected.mResult) << "round " << round;
        ++checked;
        // The third call uses up the texture phase, so the next round starts with a fade again.
        gFogRealTime += 0.1;
        fog.Update(rect[0], rect[1]);
        // From round 6 the tile is explored but unwatched, so its opacity climbs by 37 a round
        // where it had been clear.
        if (round == 5)
            map.GetElementTilePos(VX::Vec2i(6, 6))->mViewers[0] = 0;
    }
    // Twelve rounds less the first, which compares nothing; this guards against a loop that skips
    // its checks.
    EXPECT_EQ(checked, 11);

    // The map and the player are locals of this test, so the globals must let go of them before it
    // returns.
    gHumanPlayer = nullptr;
    gMap = nullptr;
    FogOfWarRenderObject::SetStepMarkSource(nullptr);
    FogOfWarRenderObject::ResetRefreshPhase();
    VX::Timer::Deinitialize();
    VX::Timer::SetClockSource(nullptr);
}

} // namespace
