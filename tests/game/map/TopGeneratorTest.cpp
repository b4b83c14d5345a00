// The building top generator over tiny models of our own: which pieces a top,
// a window row and fire stairs take, where they go, what is shared and how
// many numbers the window pattern draws from the tile engine's generator.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Matrix.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "game/sim/DeterministicRandom.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/objects/TileObject.h"
#include "game/map/objects/TileObjectDef.h"
#include "game/map/tiles/TopGenerator.h"
#include "tests/game/map/TileObjectFixture.h"
#include "tests/support/TempFolder.h"

using TileObjectFixtures::ModelBuilder;
using VX::Vec3f;

namespace
{

const float kPi = 3.14159265f;

// Walls: every length piece is a marker one unit high at the piece's origin,
// so the top's height shows the storeys; roofs: each layer a triangle at its
// own height, so the height names the layer that was taken.
void WriteModels()
{
    ModelBuilder wall;
    for (const char* layer : {"1", "2", "3", "1shadow", "2shadow", "3shadow", "2nowindow", "3nowindow", "corner",
                              "cornershadow"})
        wall.Triangle(layer, Vec3f(0, 0, 0), Vec3f(0, 1, 0), Vec3f(0.5f, 0, 0));
    wall.Save("models/wall.vxo");

    ModelBuilder roof;
    roof.Triangle("2x2", Vec3f(0, 0, 0), Vec3f(4, 0, 0), Vec3f(0, 0, -1));
    roof.Triangle("2x2shadow", Vec3f(0, 0, 0), Vec3f(4, 0, 0), Vec3f(0, 0, -1));
    roof.Triangle("2x3", Vec3f(0, 3, 0), Vec3f(4, 3, 0), Vec3f(0, 3, -1));
    roof.Triangle("2x3leftcorner", Vec3f(0, 1, 0), Vec3f(4, 1, 0), Vec3f(0, 1, -1));
    roof.Triangle("2x3rightcorner", Vec3f(0, 2, 0), Vec3f(4, 2, 0), Vec3f(0, 2, -1));
    roof.Save("models/roof.vxo");

    ModelBuilder windows;
    for (int digit = 1; digit <= 4; ++digit)
        for (const char* letter : {"d", "n"})
        {
            std::string name = std::to_string(digit) + letter;
            // 'd' pieces stand one unit higher than 'n' pieces.
            float y = letter[0] == 'd' ? 1.0f : 0.0f;
            windows.Triangle(name, Vec3f(0, y, 0), Vec3f(0.5f, y, 0), Vec3f(0, y, -0.5f));
            windows.Triangle(name + "_corner", Vec3f(0, y, 0), Vec3f(0.5f, y, 0), Vec3f(0, y, -0.5f));
        }
    windows.Save("models/windows.vxo");

    ModelBuilder stairs;
    stairs.Triangle("ground", Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0));
    stairs.Triangle("floors", Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0));
    stairs.Triangle("floors", Vec3f(0, 0, 1), Vec3f(1, 0, 1), Vec3f(0, 1, 1));
    stairs.Save("models/stairs.vxo");
    ModelBuilder otherStairs;
    otherStairs.Triangle("ground", Vec3f(0, 0, 0), Vec3f(2, 0, 0), Vec3f(0, 2, 0));
    otherStairs.Save("models/stairs2.vxo");
}

void WriteTables()
{
    TestSupport::WriteFile("data/maps/tileobjects/topgenerator/walls.ini",
                           "[0]\nFilename=models/wall.vxo\nHeightOfWall=300\nWindowsID=0\nRoofID=0\nFireStairID=0\n"
                           "[1]\nFilename=models/wall.vxo\nHeightOfWall=250\nFireStairID=1\n"
                           "[2]\nFilename=models/wall.vxo\nWindowsID=0\nRoofID=1\nFireStairID=0\n"
                           "[3]\nFilename=models/missing.vxo\n"
                           "[5000]\nFilename=models/wall.vxo\n");
    TestSupport::WriteFile("data/maps/tileobjects/topgenerator/roofs.ini",
                           "[0]\nFilename=models/roof.vxo\n[1]\nFilename=models/roof.vxo\nSpecialBack=1\n"
                           "[12]\nFilename=models/roof.vxo\n");
    TestSupport::WriteFile("data/maps/tileobjects/topgenerator/windows.ini", "[0]\nFilename=models/windows.vxo\n");
    TestSupport::WriteFile("data/maps/tileobjects/topgenerator/firestairs.ini",
                           "[0]\nFilename=models/stairs.vxo\n[1]\nFilename=models/stairs2.vxo\n");
}

VX::RenderObject* BodyOf(int id)
{
    TileObject* object = TileObjectCatalog::FindObject(id);
    return object != nullptr && object->mBodyPart != nullptr ? object->mBodyPart->GetRenderObject() : nullptr;
}

void Bounds(int id, Vec3f& min, Vec3f& max)
{
    VX::RenderObject* body = BodyOf(id);
    ASSERT_NE(body, nullptr);
    body->CalcAABB(min, max);
}

// How many draws took `before` to `after` (at most `limit`); -1 when none did.
int DrawsBetween(DeterministicRandom before, const DeterministicRandom& after, int limit)
{
    for (int n = 0; n <= limit; ++n)
    {
        if (before.mWord0 == after.mWord0 && before.mWord1 == after.mWord1)
            return n;
        before.NextInt();
    }
    return -1;
}

class TopGeneratorTest : public TileObjectFixtures::TileObjectFixture
{
protected:
    void SetUp() override
    {
        TileObjectFixture::SetUp();
        WriteModels();
        WriteTables();
        testing::internal::CaptureStdout();
        mGenerator.reset(new TopGenerator());
        mConstructionLines = testing::internal::GetCapturedStdout();
    }
    void TearDown() override
    {
        mGenerator.reset();
        TileObjectFixture::TearDown();
    }

    std::unique_ptr<TopGenerator> mGenerator;
    std::string mConstructionLines;
};

TEST_F(TopGeneratorTest, TablesSkipHugeSectionNumbersAndReportMissingModels)
{
    // [5000] would have sized the wall table by it.
    EXPECT_NE(mConstructionLines.find("TopGenerator::ReadTables(): data/maps/tileobjects/topgenerator/walls.ini: "
                                      "section [5000] is above 1000, left out"),
              std::string::npos)
        << mConstructionLines;
    EXPECT_EQ(mGenerator->GetWall(5000), nullptr);
    EXPECT_EQ(mGenerator->GetWall(4), nullptr);
    ASSERT_NE(mGenerator->GetWall(1), nullptr);
    EXPECT_FLOAT_EQ(mGenerator->GetWall(1)->mWallHeight, 2.5f);
    EXPECT_EQ(mGenerator->GetWall(1)->mRoofId, -1);
    EXPECT_EQ(mGenerator->GetRoof(1)->mSpecialBack, 1);
    // A number without a section is an empty record.
    ASSERT_NE(mGenerator->GetRoof(5), nullptr);
    EXPECT_TRUE(mGenerator->GetRoof(5)->mFileName.empty());
    EXPECT_NE(mConstructionLines.find("Could not open topgenerator walls file: models/missing.vxo"),
              std::string::npos);
    // A wall whose model is missing builds nothing, and nothing crashes.
    EXPECT_EQ(mGenerator->BuildTop(VX::Vec2i(2, 2), 3, -1, 2, 0), -1);
    EXPECT_EQ(mGenerator->BuildTop(VX::Vec2i(2, 2), 40, 40, 2, 0), -1);
}

TEST_F(TopGeneratorTest, StoreysAndRoofHeights)
{
    struct Case
    {
        int wall, roof, floors;
        int expectedId; // -1: nothing built
        float top;      // highest point of the body
    } cases[] = {
        {0, 0, -1, -1, 0.0f},
        // 7 floors count as 5: the highest storey marker at 4 x 3 + 1, the roof at 5 x 3.
        {0, 0, 7, 0, 15.0f},
        {0, -1, 2, 0, 4.0f},
        // Roof only: no wall height, so the roof lies at 0.
        {-1, 0, 4, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "wall " << c.wall << " roof " << c.roof << " floors " << c.floors);
        int slots = mCatalog->GetNumSlots();
        int id = mGenerator->BuildTop(VX::Vec2i(2, 2), c.wall, c.roof, c.floors, 0);
        if (c.expectedId < 0)
        {
            EXPECT_EQ(id, -1);
            EXPECT_EQ(mCatalog->GetNumSlots(), slots);
            continue;
        }
        ASSERT_GE(id, 0);
        Vec3f min, max;
        Bounds(id, min, max);
        EXPECT_NEAR(max.y, c.top, 1e-4f);
    }
    // Seven floors are five: the same object.
    EXPECT_EQ(mGenerator->BuildTop(VX::Vec2i(2, 2), 0, 0, 7, 0), mGenerator->BuildTop(VX::Vec2i(2, 2), 0, 0, 5, 0));
}

TEST_F(TopGeneratorTest, RoofLayersAndTurns)
{
    struct Case
    {
        int w, h, shape, roof;
        float layerHeight; // names the layer taken
        float turn;        // expected turn of the roof piece
    } cases[] = {
        // Wider than deep with shape 2: the right-corner layer of (2, 3), turned.
        {3, 2, 2, 0, 2.0f, -kPi / 2.0f},
        // Deeper than wide with shape 2: the left-corner layer, not turned.
        {2, 3, 2, 0, 1.0f, 0.0f},
        {3, 2, 1, 0, 1.0f, kPi / 2.0f},
        {3, 2, 0, 0, 3.0f, kPi / 2.0f},
        // SpecialBack turns by pi as well as the turn of a swapped footprint.
        {2, 2, 0, 1, 0.0f, kPi},
        {3, 2, 0, 1, 3.0f, kPi + kPi / 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " shape " << c.shape << " roof " << c.roof);
        int id = mGenerator->BuildTop(VX::Vec2i(c.w, c.h), -1, c.roof, 3, c.shape);
        ASSERT_GE(id, 0);
        Vec3f min, max;
        Bounds(id, min, max);
        VX::Matrix m(true);
        m.RotateY(c.turn);
        Vec3f a = m.Transform(Vec3f(4, 0, 0)), b = m.Transform(Vec3f(0, 0, -1));
        EXPECT_NEAR(max.y, c.layerHeight, 1e-4f);
        EXPECT_NEAR(min.x, std::min(0.0f, std::min(a.x, b.x)), 1e-3f);
        EXPECT_NEAR(max.x, std::max(0.0f, std::max(a.x, b.x)), 1e-3f);
        EXPECT_NEAR(min.z, std::min(0.0f, std::min(a.z, b.z)), 1e-3f);
        EXPECT_NEAR(max.z, std::max(0.0f, std::max(a.z, b.z)), 1e-3f);
    }
}

TEST_F(TopGeneratorTest, WindowRowsDrawTheirPatternOnceAndShareIt)
{
    DeterministicRandom& random = *gTileEngineRandom;
    random.Seed(77);
    DeterministicRandom before = random;
    int id = mGenerator->BuildWindows(VX::Vec2i(2, 2), 0, 3.0f, 2, 1, 0);
    ASSERT_GE(id, 0);
    // 96 pairs a storey, whatever the footprint.
    EXPECT_EQ(DrawsBetween(before, random, 1000), 384);
    before = random;
    EXPECT_EQ(mGenerator->BuildWindows(VX::Vec2i(2, 2), 0, 3.0f, 2, 1, 0), id);
    EXPECT_EQ(DrawsBetween(before, random, 10), 0);
    // A windows record without a model still draws: every machine's generator
    // moves alike whatever pieces it has.
    before = random;
    EXPECT_EQ(mGenerator->BuildWindows(VX::Vec2i(5, 4), 7, 3.0f, 1, 2, 0), -1);
    EXPECT_EQ(DrawsBetween(before, random, 1000), 192);
}

TEST_F(TopGeneratorTest, WindowLettersFollowTheDrawnPattern)
{
    // Variant 3 shows 'd' (one unit higher here) only where B is 4.
    for (uint32_t seed = 1; seed < 40; ++seed)
    {
        gTileEngineRandom->Seed(seed);
        DeterministicRandom copy = *gTileEngineRandom;
        int b[TopGenerator::WINDOW_PAIRS];
        for (int i = 0; i < TopGenerator::WINDOW_PAIRS; ++i)
        {
            copy.NextInt();
            b[i] = static_cast<int>(copy.NextInt() & 3u) + 1;
        }
        // A 1 x 1 footprint of one storey shows entries 0, 4 and 8.
        bool anyDay = b[0] > 3 || b[4] > 3 || b[8] > 3;
        int id = mGenerator->BuildWindows(VX::Vec2i(1, 1), 0, 3.0f + static_cast<float>(seed), 1, 3, 0);
        ASSERT_GE(id, 0);
        Vec3f min, max;
        Bounds(id, min, max);
        EXPECT_NEAR(max.y, anyDay ? 1.0f : 0.0f, 1e-4f) << "seed " << seed;
    }
}

TEST_F(TopGeneratorTest, FireStairsKeyOnModelAndFloors)
{
    int one = mGenerator->BuildFireStairs(0, 1);
    ASSERT_GE(one, 0);
    // One floor: the "ground" layer only.
    EXPECT_EQ(BodyOf(one)->GetNumVertices(), 3);
    int three = mGenerator->BuildFireStairs(0, 3);
    EXPECT_EQ(BodyOf(three)->GetNumVertices(), 3 + 2 * 6);
    // Wall 2 shares wall 0's stairs model: the same object.
    EXPECT_EQ(mGenerator->BuildFireStairs(2, 3), three);
    // 11 floors of model 0 and 1 floor of model 1 would share the sum key 11.
    int tall = mGenerator->BuildFireStairs(0, 11);
    int other = mGenerator->BuildFireStairs(1, 1);
    ASSERT_GE(tall, 0);
    ASSERT_GE(other, 0);
    EXPECT_NE(tall, other);
    Vec3f min, max;
    Bounds(other, min, max);
    EXPECT_NEAR(max.y, 2.0f, 1e-4f);
    EXPECT_EQ(mGenerator->BuildFireStairs(-1, 2), -1);
}

// GenerateTop on building tiles whose ground definitions come from a catalog
// file of our own.
class GenerateTopTest : public TopGeneratorTest
{
protected:
    void SetUp() override
    {
        TopGeneratorTest::SetUp();
        TestSupport::WriteFile("buildings.ini", "[0]\nShopSize=2 2\nBackID=1\nDefaultRoofID=12\n"
                                                "[1]\nShopSize=2 2\nDefaultWallID=2\n"
                                                "[2]\nShopSize=2 2\nForceHeight=0\nDefaultWallID=0\n"
                                                "[3]\nShopSize=2 3\nDefaultWallID=0\n");
        mCatalog->ReadCatalogFile("buildings.ini", 0, 1000);
        mEngine.AllocateGrid(4, 4);
        mEngine.mTopGenerator = mGenerator.release();
    }

    // A root tile whose ground object is `id`; the object itself is never
    // loaded, only its definition is read.
    BuildingTile* Root(int id)
    {
        BuildingTile* tile = mEngine.CreateBuildingTile(VX::Vec2i(1, 1));
        tile->SetTilePos(1, 1);
        tile->mLevelObjects[0] = id;
        tile->mLevelCount = 1;
        return tile;
    }
};

TEST_F(GenerateTopTest, DefaultsFillInMissingParameters)
{
    struct Case
    {
        int ground;
        bool result;
        int wall, roof, windows, floors;
        bool noBack, hasTop;
    } cases[] = {
        {0, true, -1, 12, -1, 0, false, true},
        {1, true, 2, 1, 0, 3, true, true},
        // ForceHeight 0: no top at all, and that is a success.
        {2, true, -1, -1, -1, 0, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "ground " << c.ground);
        BuildingTile* tile = Root(c.ground);
        EXPECT_EQ(mEngine.GenerateTop(tile, true), c.result);
        EXPECT_EQ(tile->GetWallId(), c.wall);
        EXPECT_EQ(tile->GetRoofId(), c.roof);
        EXPECT_EQ(tile->GetWindowsId(), c.windows);
        EXPECT_EQ(tile->GetWallFloors(), c.floors);
        EXPECT_EQ(tile->mNoBack, c.noBack);
        EXPECT_EQ(tile->mLevelObjects[1] >= 0, c.hasTop);
        EXPECT_EQ(tile->mLevelObjects[1], tile->mLevelObjects[2]);
        // Window rows only with a wall and windows.
        EXPECT_EQ(tile->mLevelObjects[3] >= 0, c.windows >= 0 && c.wall >= 0);
    }
}

TEST_F(GenerateTopTest, NoDefaultsNoTopAndNonRootsAreLeftAlone)
{
    BuildingTile* tile = Root(1);
    EXPECT_FALSE(mEngine.GenerateTop(tile, false));
    EXPECT_EQ(tile->mLevelObjects[1], -1);
    BuildingTile* other = mEngine.CreateBuildingTile(VX::Vec2i(2, 1));
    other->mLevelObjects[0] = 1;
    other->SetOwner(tile);
    EXPECT_FALSE(mEngine.GenerateTop(other, true));
    EXPECT_FALSE(mEngine.GenerateTop(Root(-1), true));
}

TEST_F(GenerateTopTest, FireStairsComeBackAtTheirOffsets)
{
    BuildingTile* tile = Root(3);
    tile->SetFireStairs(0);
    tile->SetFireStairFloors(2);
    tile->SetTopPiece(0, -1, 1.5f, 0.5f, -2.0f, 0.25f);
    ASSERT_TRUE(mEngine.GenerateTop(tile, true));
    TopPiece* piece = tile->GetTopPiece(0);
    ASSERT_NE(piece, nullptr);
    EXPECT_GE(piece->mId, 0);
    EXPECT_FLOAT_EQ(piece->mOffsetX, 1.5f);
    EXPECT_FLOAT_EQ(piece->mOffsetZ, -2.0f);
    EXPECT_FLOAT_EQ(piece->mTurn, 0.25f);
    tile->SetFireStairFloors(0);
    ASSERT_TRUE(mEngine.GenerateTop(tile, false));
    EXPECT_EQ(tile->GetTopPiece(0)->mId, -1);
}

} // namespace
