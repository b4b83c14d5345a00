/*
 * Checks how tiles turn offsets and frames, sample ground heights, answer segment queries and draw
 * their accessories, together with the collector that merges render objects into one vertex list.
 * Simple rules are tested on bare Tile objects. The rest goes through a fixture that builds
 * streets and buildings on a small engine grid, where a tile covers 5 by 5 world units and tile
 * (1, 1) is centred on (7.5, 7.5). Two kinds of number recur: stamps and query ids, which make a
 * tile act once per value, and rotations, which count quarter turns.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/System.h"
#include "engine/render/RenderObject.h"
#include "game/map/tiles/GeometryCollector.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"
#include "tests/game/map/TileMapTestSupport.h"

using namespace TileMapTest;

namespace
{
// Adds nothing to the shared fixture and exists to give these tests a suite name of their own.
class TileTest : public TileMapFixture
{
};

const float kPi = 3.14159265f;
} // namespace

// One quarter turn takes an offset (x, y) to (y, -x), so (0, 1) becomes (1, 0) and, from the tile
// at (10, 10), lands on (11, 10). Rotations outside 0 to 3 wrap round: 5 acts like 1, and -1 like
// 3.
TEST(TileRotation, OffsetsTurnByQuarterTurnsFromTheTile)
{
    struct Case
    {
        int rotation;
        VX::Vec2i offset, expected;
    };
    const Case cases[] = {
        {0, {0, 1}, {10, 11}}, {1, {0, 1}, {11, 10}}, {2, {0, 1}, {10, 9}}, {3, {0, 1}, {9, 10}},
        {5, {1, 0}, {10, 9}},  {1, {1, 0}, {10, 9}},  {-1, {0, 1}, {9, 10}},
    };
    for (const Case& c : cases)
    {
        Tile tile;
        tile.SetTilePos(10, 10);
        tile.mRotation = c.rotation;
        VX::Vec2i out;
        tile.RotateOffset(out, c.offset);
        EXPECT_EQ(out, c.expected) << c.rotation;
    }
}

TEST(TileRotation, FrameTurnsByRotationQuarterTurnsPlusAHalfTurn)
{
    for (int rotation = 0; rotation < 4; ++rotation)
    {
        Tile tile;
        tile.mRotation = rotation;
        tile.mPosition = VX::Vec2f(7.5f, 12.5f);
        tile.mHeight = 2.0f;
        VX::Matrix frame;
        // The frame joins the turn with a move to the tile's place. The tile's two-dimensional
        // position supplies world x and z, and its height supplies y.
        tile.GetFrameMatrix(frame);
        // The tile's own +x axis, turned: rotation 0 faces world -x.
        VX::Vec3f x = frame.TransformDir(VX::Vec3f(1.0f, 0.0f, 0.0f));
        // Rotation 1 gives 270 degrees, so the expected axis is (0, 0, 1) and the tile's own x
        // points along world +z.
        float angle = rotation * kPi / 2.0f + kPi;
        EXPECT_NEAR(x.x, std::cos(angle), 1e-5f) << rotation;
        EXPECT_NEAR(x.z, -std::sin(angle), 1e-5f) << rotation;
        // Transforming the zero vector leaves just the translation, whatever the rotation is.
        VX::Vec3f origin = frame.Transform(VX::Vec3f());
        EXPECT_FLOAT_EQ(origin.x, 7.5f);
        EXPECT_FLOAT_EQ(origin.y, 2.0f);
        EXPECT_FLOAT_EQ(origin.z, 12.5f);
    }
}

// Both functions must agree on the range from zero up to one full turn: 5 pi comes back as pi, and
// minus a quarter turn as three quarters. Input that cannot be reduced sensibly, such as 1e30,
// infinity or NaN, gives 0 and so cannot spread into later angles.
TEST(TileAngles, AnglesAndTurnsComeIntoOneTurn)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float in, expected;
    };
    const Case cases[] = {{-0.5f, 6.28318531f - 0.5f}, {7.0f, 7.0f - 6.28318531f}, {1.0f, 1.0f},
                          {-kPi / 2.0f, 3.0f * kPi / 2.0f}, {5.0f * kPi, kPi}, {1e30f, 0.0f},
                          {nan, 0.0f}, {inf, 0.0f}, {-inf, 0.0f}};
    for (const Case& c : cases)
    {
        EXPECT_NEAR(NormalizeAngle(c.in), c.expected, 1e-5f) << c.in;
        EXPECT_NEAR(Street::NormalizeTurn(c.in), c.expected, 1e-5f) << c.in;
    }
}

TEST(TileWindows, LampIntensityChoosesTheWindowRow)
{
    const std::pair<float, int> cases[] = {{-0.3f, 3}, {0.0f, 3}, {0.99f, 3}, {1.0f, 4}, {1.7f, 4},
                                           {2.0f, 5}, {7.0f, 5}, {std::numeric_limits<float>::quiet_NaN(), 3}};
    for (const auto& c : cases)
        EXPECT_EQ(BuildingTile::WindowLevel(c.first), c.second) << c.first;
}

// A child passes the request on to its owner, and the stamp is remembered there. Whichever of the
// two asks first for a stamp gets the geometry and the other gets null, so a building spread over
// several tiles contributes once.
TEST(TileFog, GeometryIsCollectedOncePerStampAlongTheOwnerChain)
{
    Tile root, child;
    VX::RenderObject* geometry = new VX::RenderObject();
    root.mFogGeometry = geometry;
    child.SetOwner(&root);
    // A tile without an owner names itself, which lets callers use the result without checking for
    // null.
    EXPECT_EQ(root.GetOwner(), &root);
    EXPECT_EQ(child.GetOwner(), &root);
    EXPECT_EQ(child.CollectFogGeometry(1), geometry);
    EXPECT_EQ(root.CollectFogGeometry(1), nullptr);
    EXPECT_EQ(child.CollectFogGeometry(1), nullptr);
    EXPECT_EQ(root.CollectFogGeometry(2), geometry);
    EXPECT_EQ(root.CollectFogGeometry(2), nullptr);
}

TEST(GeometryCollectorTest, AppendsPlacedVerticesAndOffsetFacesPerTaggedSurface)
{
    GeometryCollector collector;
    VX::RenderObject ten(10);
    // Ten vertices without faces go in first, so the indices of the quads that follow have to be
    // moved by a number other than zero.
    ASSERT_TRUE(collector.AppendRenderObject(ten, 1u, VX::Matrix(true)));
    VX::RenderObject quad(4);
    for (int i = 0; i < 4; ++i)
        quad.GetPositions()[i] = VX::Vec3f(float(i), 0.0f, 0.0f);
    VX::RenderObjectSurface* surface =
        new VX::RenderObjectSurface(nullptr, VX::RenderColor(), VX::RenderColor(), VX::RenderColor());
    // Two triangles over vertices 0 to 3. After the first ten vertices they must read 10, 11, 12
    // and 10, 12, 13.
    surface->mFaces = {VX::RenderObjectFace(0, 1, 2), VX::RenderObjectFace(0, 2, 3)};
    quad.GetSurfaces().push_back(surface);
    VX::Matrix shift(true);
    shift.Translate(0.0f, 5.0f, 0.0f);
    ASSERT_TRUE(collector.AppendRenderObject(quad, 0xF41703FFu, shift));
    // The same quad again under another tag: it gets a surface of its own and its faces start at
    // 10 + 4 = 14. The total becomes 18.
    ASSERT_TRUE(collector.AppendRenderObject(quad, 7u, shift));
    EXPECT_EQ(collector.mVertexCount, 18);
    ASSERT_EQ(collector.mSurfaces.size(), 2u) << "a source without surfaces adds vertices only";
    const std::vector<VX::RenderObjectFace>& faces = collector.mSurfaces[0]->mFaces;
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[0].a, 10);
    EXPECT_EQ(faces[0].b, 11);
    EXPECT_EQ(faces[0].c, 12);
    EXPECT_EQ(faces[1].c, 13);
    EXPECT_EQ(collector.mSurfaces[0]->mTag, 0xF41703FFu);
    EXPECT_EQ(collector.mSurfaces[1]->mTag, 7u);
    EXPECT_EQ(collector.mSurfaces[1]->mFaces[0].a, 14);
    // Vertex 13 is the last one of the first quad. It had height 0 in the source, so the 5 shows
    // that the placement was applied while copying.
    EXPECT_FLOAT_EQ(collector.mVertices[13].y, 5.0f);
}

// 65536 vertices is the limit, since the highest index is then 65535, the largest that 16 bits
// hold. 65000 + 537 goes one past it and 65000 + 536 meets it exactly.
TEST(GeometryCollectorTest, RefusesAnAppendWhoseIndicesWouldWrap)
{
    GeometryCollector collector;
    VX::RenderObject big(65000);
    ASSERT_TRUE(collector.AppendRenderObject(big, 0u, VX::Matrix(true)));
    VX::RenderObject more(537);
    EXPECT_FALSE(collector.AppendRenderObject(more, 0u, VX::Matrix(true)));
    // A refused append must leave the collector unchanged, so that a smaller object can still be
    // added after it.
    EXPECT_EQ(collector.mVertexCount, 65000);
    VX::RenderObject fits(536);
    EXPECT_TRUE(collector.AppendRenderObject(fits, 0u, VX::Matrix(true)));
    EXPECT_EQ(collector.mVertexCount, 65536);
}

TEST_F(TileTest, HeightsBlendSamplesAndGiveTheTileHeightOutside)
{
    mEngine.AllocateGrid(4, 4);
    Street* street = MakeStreet(1, 1);
    street->SetHeight(1.0f);
    // 3 by 3 samples 10 * row + column; the tile frame is turned by a half turn.
    street->mUniqueHeightMap = new float[9];
    for (int i = 0; i < 9; ++i)
        street->mUniqueHeightMap[i] = 10.0f * (i / 3) + float(i % 3);
    street->mHeightMapSize[0] = street->mHeightMapSize[1] = 3;
    struct Case
    {
        float x, z, expected;
    };
    // The tile's own height is added to every sample. At (9.9, 9.9) the half turn gives local
    // (-2.4, -2.4), which is 0.04 of a sample step from the corner both ways: 10 * 0.04 + 0.04 =
    // 0.44. At x 4 the local x is 3.5, past the last column, where an unchecked index would run on
    // into the next row.
    const Case cases[] = {
        {7.5f, 7.5f, 1.0f + 11.0f},          // the centre: sample (1, 1)
        {9.9f, 9.9f, 1.0f + 0.44f},          // near the frame's (-x, -z) corner: about sample (0, 0)
        {11.0f, 7.5f, 1.0f},                 // past the world +x edge: outside
        {4.0f, 9.9f, 1.0f},                  // past the frame's +x edge on row 0: outside, not row 1
        {7.5f, 20.0f, 1.0f},                 // far off
    };
    for (const Case& c : cases)
        EXPECT_NEAR(street->GetHeightAt(VX::Vec3f(c.x, 0.0f, c.z)), c.expected, 0.05f) << c.x << ", " << c.z;
}

TEST_F(TileTest, UniqueHeightMapSamplesATurnedRampInTheTileFrame)
{
    mEngine.AllocateGrid(3, 3);
    Street* street = MakeStreet(1, 1);
    // A ramp along its own x (0 at x = -2.5, 2 at x = 2.5), turned a quarter like
    // the steps of a shop of rotation 1, placed on the tile.
    VX::RenderObject ramp(4);
    ramp.GetPositions()[0] = VX::Vec3f(-2.5f, 0.0f, -2.5f);
    ramp.GetPositions()[1] = VX::Vec3f(-2.5f, 0.0f, 2.5f);
    ramp.GetPositions()[2] = VX::Vec3f(2.5f, 2.0f, 2.5f);
    ramp.GetPositions()[3] = VX::Vec3f(2.5f, 2.0f, -2.5f);
    VX::RenderObjectSurface* surface =
        new VX::RenderObjectSurface(nullptr, VX::RenderColor(), VX::RenderColor(), VX::RenderColor());
    surface->mFaces = {VX::RenderObjectFace(0, 1, 2), VX::RenderObjectFace(0, 2, 3)};
    ramp.GetSurfaces().push_back(surface);
    VX::Matrix placement(true);
    // Placing before turning makes the ramp rotate about its own centre, which ends up at the
    // middle of tile (1, 1).
    placement.Translate(7.5f, 0.0f, 7.5f);
    placement.RotateY(Tile::FrameTurn(1));
    // The samples are taken in the tile's frame while the ramp comes with a placement of its own,
    // so the two turns have to be reconciled. A mistake there would show as a slope along the
    // wrong axis.
    street->SetUniqueHeightMap(VX::Vec2i(20, 20), &ramp, placement, true);
    ASSERT_NE(street->mUniqueHeightMap, nullptr);
    // World height of the ramp at a point: its own x is the turned world offset.
    VX::Matrix inverse;
    // Going back through the inverse gives the expected height without using the tile's sampling:
    // the ramp climbs 2 over 5 units, so 0.4 per unit, and its middle stands at 1.
    placement.AffineInverse(inverse);
    for (float x : {5.5f, 7.0f, 8.9f})
    {
        for (float z : {5.6f, 7.5f, 9.2f})
        {
            VX::Vec3f local = inverse.Transform(VX::Vec3f(x, 0.0f, z));
            float expected = (local.x + 2.5f) * 0.4f;
            // The tolerance leaves room for the grid: one of 20 sample steps is about a quarter
            // unit, over which the ramp climbs about 0.1.
            EXPECT_NEAR(street->GetHeightAt(VX::Vec3f(x, 0.0f, z)), expected, 0.12f) << x << ", " << z;
        }
    }
    // Without a source the map stays as it was.
    street->SetUniqueHeightMap(VX::Vec2i(20, 20), nullptr, placement, true);
    EXPECT_NE(street->mUniqueHeightMap, nullptr);
}

TEST_F(TileTest, ForeignGroundAsksItsSourceWhichAnswersFromItsOwnSamples)
{
    mEngine.AllocateGrid(3, 1);
    Street* a = MakeStreet(0, 0);
    Street* b = MakeStreet(1, 0);
    Street* c = MakeStreet(2, 0);
    a->SetHeight(3.0f);
    b->SetHeight(1.0f);
    c->SetHeight(2.0f);
    // The arguments are the source tile and the accessory slot there. Slot 0 is the ground, which
    // is why the street's own ground is given up.
    b->AddForeignObject(VX::Vec2i(0, 0), 0);
    EXPECT_EQ(b->mAccessories[0].mId, -1) << "a foreign ground piece replaces the own one";
    EXPECT_EQ(b->GetForeignGroundObject(), GROUND);
    EXPECT_FLOAT_EQ(b->GetHeightAt(VX::Vec3f(7.5f, 0.0f, 2.5f)), a->GetHeightAt(VX::Vec3f(7.5f, 0.0f, 2.5f)));
    // A loop of foreign grounds ends at the first source.
    a->AddForeignObject(VX::Vec2i(2, 0), 0);
    // Now a looks to c, c to b and b to a. A source must answer from its own samples and not ask
    // on, or this query would never end.
    c->AddForeignObject(VX::Vec2i(1, 0), 0);
    for (Street* street : {a, b, c})
        EXPECT_TRUE(std::isfinite(street->GetHeightAt(VX::Vec3f(5.0f, 0.0f, 2.5f))));
    // The expected 2 is the height of c, the source that a names directly, and not the 1 or 3 of
    // the others in the loop.
    EXPECT_FLOAT_EQ(a->GetHeightAt(VX::Vec3f(5.0f, 0.0f, 2.5f)), 2.0f);
    // Records of other slots give no ground.
    Street* d = MakeStreet(0, 0);
    d->AddForeignObject(VX::Vec2i(1, 0), 3);
    EXPECT_EQ(d->GetForeignGroundObject(), -1);
}

TEST_F(TileTest, ShopObjectFrameAndStairsOfATurnedShop)
{
    mEngine.AllocateGrid(6, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            MakeStreet(x, y);
    BuildingTile* shop = MakeBuilding(2, 2, 0, SHOP);
    VX::Matrix m;
    // The move of (-2.5, 0, -5) is made inside the turned frame, so the half turn flips its sign.
    // From the tile's centre at 12.5 it leads to x 15 and z 17.5.
    shop->GetObjectMatrix(m);
    VX::Vec3f origin = m.Transform(VX::Vec3f());
    // Rotation 0: turned by pi, then moved by (-2.5, 0, -5): the footprint's centre.
    EXPECT_NEAR(origin.x, 12.5f + 2.5f, 1e-4f);
    EXPECT_NEAR(origin.z, 12.5f + 5.0f, 1e-4f);
    VX::Matrix inverse, product;
    shop->GetInverseObjectMatrix(inverse);
    product.Multiply(inverse, m);
    // In a flat array of 16 the diagonal sits at 0, 5, 10 and 15, the multiples of 5, so this
    // compares the product with the identity matrix.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product.m[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-5f) << i;

    // Stair direction 2 with ShopSize (2, 3): the street tiles at (0, -1) and
    // (1, -1), turned by the shop's rotation. The plain shop model has no
    // outside-height layer, so those tiles lose their height maps; others keep theirs.
    auto give = [](Tile* tile) {
        // A single zero sample is enough, because the test asks whether the map is still there and
        // not what it holds.
        tile->mUniqueHeightMap = new float[1]();
        tile->mHeightMapSize[0] = tile->mHeightMapSize[1] = 1;
    };
    struct Case
    {
        int rotation;
        VX::Vec2i shaped[2];
    };
    // For rotation 1 the offset (0, -1) turns into (-1, 0) and (1, -1) into (-1, -1). From the
    // shop at (2, 2) that gives tiles (1, 2) and (1, 1).
    const Case cases[] = {{0, {{2, 1}, {3, 1}}}, {1, {{1, 2}, {1, 1}}}, {2, {{2, 3}, {1, 3}}}, {3, {{3, 2}, {3, 3}}}};
    for (const Case& c : cases)
    {
        for (Tile* tile : mEngine.mTiles)
            if (tile->mKind == 0)
            {
                // Maps freed in the previous round must be given again, or they would be counted
                // for this rotation as well. Clearing first keeps the surviving arrays from being
                // overwritten and lost.
                tile->ClearUniqueHeightMap();
                give(tile);
            }
        // The rotation is set before SetLevelObject, because that call works out which tiles the
        // stairs touch.
        shop->mRotation = c.rotation;
        shop->SetLevelObject(SHOP, 0);
        int freed = 0;
        for (Tile* tile : mEngine.mTiles)
            freed += tile->mKind == 0 && tile->mUniqueHeightMap == nullptr ? 1 : 0;
        // The count and the positions together prove the case: exactly two maps are gone, and they
        // are the two listed.
        EXPECT_EQ(freed, 2) << c.rotation;
        for (const VX::Vec2i& p : c.shaped)
            EXPECT_EQ(mEngine.GetTile(p)->mUniqueHeightMap, nullptr) << c.rotation << ": " << p.x << ", " << p.y;
    }
}

TEST_F(TileTest, SegmentTestsCheckTheIdFirstAndIgnoreOpenedFlags)
{
    mEngine.AllocateGrid(4, 4);
    BuildingTile* shop = MakeBuilding(1, 1, 1, SHOP);
    BuildingTile* other = MakeBuilding(2, 1, 0, -1);
    // The owned tile sends segment queries on to the shop, so a query through either tile marks
    // the same id as seen.
    other->SetOwner(shop);
    VX::Matrix m;
    shop->GetObjectMatrix(m);
    VX::Vec3f centre = m.Transform(VX::Vec3f());
    VX::Vec3f from(centre.x, 20.0f, centre.z), down(0.0f, -1.0f, 0.0f);
    // Every fresh query needs an id that the shop has not just seen. A repeated one returns false
    // before any geometry is looked at, which keeps a building of many tiles from being tested
    // again for each of them.
    int id = 1000000000;
    for (bool opened : {false, true})
    {
        shop->mOpened = opened;
        shop->mCeilingShown = opened;
        float t = 0.0f;
        ++id;
        EXPECT_TRUE(shop->IntersectSegment(from, down, &t, id, 0x40, 0.0f, 100.0f)) << opened;
        // The ray starts at height 20 and travels 17, so it meets the shop at height 3, whether
        // the shop is drawn open or not.
        EXPECT_NEAR(t, 17.0f, 1e-3f);
        EXPECT_FALSE(shop->IntersectSegment(from, down, &t, id, 0x40, 0.0f, 100.0f)) << "same id";
        ++id;
        EXPECT_TRUE(other->IntersectSegment(from, down, &t, id, 0x40, 0.0f, 100.0f)) << "forwarded to the owner";
        EXPECT_FALSE(shop->IntersectSegment(from, down, &t, id, 0x40, 0.0f, 100.0f)) << "the owner saw the id";
    }
    // A pick stamp (small numbers) does not hide the next query id.
    float t = 0.0f;
    // Id 5 is far below the last one used and is still answered, so ids are compared for being
    // equal and not for being larger.
    EXPECT_TRUE(shop->IntersectSegment(from, down, &t, 5, 0x40, 0.0f, 100.0f));
    EXPECT_TRUE(shop->IntersectSegment(from, down, &t, id + 1, 0x40, 0.0f, 100.0f));
}

TEST_F(TileTest, StreetsDrawEachAccessoryOncePerFrameAndTallOnesCastShadows)
{
    mEngine.AllocateGrid(3, 1);
    Street* left = MakeStreet(0, 0);
    Street* middle = MakeStreet(1, 0);
    Street* right = MakeStreet(2, 0);
    middle->SetAccessory(1, LAMP, 0.0f, 0.0f, kPi / 2.0f);
    // The lamp in the middle street reaches over both neighbours, and each of them gets a record
    // of it. This has to come before ComputeTallestAccessory, which takes those records into
    // account.
    mEngine.ComputeObjectOverlaps();
    ASSERT_EQ(left->mForeignObjects.size(), 1u);
    ASSERT_EQ(right->mForeignObjects.size(), 1u);
    EXPECT_EQ(left->mForeignObjects[0].mSlot, 1);
    for (Street* street : {left, middle, right})
        street->ComputeTallestAccessory();
    EXPECT_FLOAT_EQ(left->mTallestAccessory, 12.0f) << "the foreign lamp counts";
    // Empties the render queue, so that the counts below cover just the draws of this test.
    TakeQueued();
    // The first argument is the frame's stamp. An accessory drawn under stamp 7 is passed over by
    // the other streets in the same frame, so the lamp is queued once although three tiles know of
    // it.
    left->Render(7, 0.0f, false);
    size_t afterLeft = TakeQueued().size();
    middle->Render(7, 0.0f, false);
    right->Render(7, 0.0f, false);
    size_t afterOthers = TakeQueued().size();
    EXPECT_EQ(afterLeft, 2u) << "its ground and the lamp";
    EXPECT_EQ(afterOthers, 2u) << "two grounds; the lamp was drawn this frame";
    // Shadow pass: only tiles with a tall accessory draw.
    middle->SetAccessory(2, BLOCK, 0.0f, 0.0f, 0.0f);
    // A new street that has no record of the lamp, so nothing tall stands on it.
    Street* low = MakeStreet(0, 0);
    low->ComputeTallestAccessory();
    low->Render(8, 0.0f, true);
    // The stamp is still at its initial -1, so the shadow pass did not draw even this street's own
    // ground.
    EXPECT_EQ(low->mAccessories[0].mRenderStamp, -1);
    middle->ComputeTallestAccessory();
    middle->Render(8, 0.0f, true);
    EXPECT_EQ(middle->mAccessories[1].mRenderStamp, 8);
    // Once a tile takes part in the shadow pass, its other accessories are drawn too, and not the
    // lamp alone.
    EXPECT_EQ(middle->mAccessories[2].mRenderStamp, 8);
}

// Streets and shops find their ground's height the same way, only their grounds
// lie differently: a ground with a height grid is sampled, a level ground stands
// at its height, and no ground leaves the tile's own height.
TEST_F(TileTest, GroundHeightComesFromTheGroundsGridOrItsLevel)
{
    // A ramp rising along its own x by rise over a width by depth rectangle.
    auto ramp = [](const std::string& layer, float width, float depth, float rise) {
        ModelBuilder model;
        const float x = width / 2, z = depth / 2;
        // The two triangles share the diagonal from the low corner to the high one and together
        // fill the rectangle. Height depends on x alone, so the middle lies at half the rise.
        model.Triangle(layer, Vec3f(-x, 0.0f, -z), Vec3f(-x, 0.0f, z), Vec3f(x, rise, z));
        model.Triangle(layer, Vec3f(-x, 0.0f, -z), Vec3f(x, rise, z), Vec3f(x, rise, -z));
        return model;
    };
    ModelBuilder raised;
    raised.Square("object", 5.0f, 3.0f);
    raised.Save("models/raised.vxo");
    ramp("object", 5.0f, 5.0f, 2.0f).Save("models/ramp.vxo");
    // For a shop the walking height comes from the \"inside height\" layer: the visible floor lies
    // at 0 here, while the expected height is 3. The 10 by 15 floor matches a ShopSize of 2 by 3
    // tiles of 5 units.
    ModelBuilder levelShop;
    levelShop.Floor("object", -5.0f, -7.5f, 5.0f, 7.5f, 0.0f).Floor("inside height", -5.0f, -7.5f, 5.0f, 7.5f, 3.0f);
    levelShop.Save("models/levelshop.vxo");
    ModelBuilder rampShop = ramp("inside height", 10.0f, 15.0f, 4.0f);
    rampShop.Floor("object", -5.0f, -7.5f, 5.0f, 7.5f, 0.0f);
    rampShop.Save("models/rampshop.vxo");
    TestSupport::WriteFile("grounds.ini", "[1]\nFilename=models/raised.vxo\nType=street\n"
                                          "[2]\nFilename=models/ramp.vxo\nType=street\n"
                                          "[3]\nFilename=models/levelshop.vxo\nType=shop\nShopSize=2 3\n"
                                          "[4]\nFilename=models/rampshop.vxo\nType=shop\nShopSize=2 3\n");
    // Section numbers are added to the first id, so [1] becomes 3001. Id 3999 lies inside the
    // range but has no section, which makes it the missing ground.
    mCatalog->ReadCatalogFile("grounds.ini", 3000, 4000);
    const int kRaised = 3001, kRamp = 3002, kLevelShop = 3003, kRampShop = 3004, kMissing = 3999;
    mEngine.AllocateGrid(8, 8);

    // Heights at the ground's centre and at two points either side of it along
    // the world's x and z: a ramp sampled puts one low and one high, evenly.
    struct Case
    {
        const char* name;
        bool shop;
        int ground;
        float centre; // above the tile's own height of 1
        float spread; // how far apart the two side points at least lie
    };
    const Case cases[] = {
        {"street without ground", false, -1, 0.0f, 0.0f},
        {"street on a missing ground", false, kMissing, 0.0f, 0.0f},
        {"street on a level ground", false, kRaised, 3.0f, 0.0f},
        {"street on a ramp", false, kRamp, 1.0f, 1.0f},
        {"shop on a missing ground", true, kMissing, 0.0f, 0.0f},
        {"shop on a level ground", true, kLevelShop, 3.0f, 0.0f},
        {"shop on a ramp", true, kRampShop, 2.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        Tile* tile = nullptr;
        VX::Vec3f centre;
        if (c.shop)
        {
            BuildingTile* shop = MakeBuilding(2, 2, 1, c.ground);
            VX::Matrix frame;
            shop->GetObjectMatrix(frame);
            // A shop's ground is centred on its whole footprint and not on the tile that holds it,
            // so the centre is taken from the object matrix.
            centre = frame.Transform(VX::Vec3f());
            tile = shop;
        }
        else
        {
            Street* street = MakeStreet(5, 5, c.ground);
            street->mRotation = 1;
            centre = VX::Vec3f(street->mPosition.x, 0.0f, street->mPosition.y);
            tile = street;
        }
        tile->SetHeight(1.0f);
        // The samples stand a part of a step apart, so a ramp reads a little low.
        EXPECT_NEAR(tile->GetHeightAt(centre), 1.0f + c.centre, 0.1f) << c.name;
        float lowest = 1e9f, highest = -1e9f;
        // Rotation 1 can turn the slope onto either world axis, so both are probed. The one across
        // the slope gives two equal heights and does not disturb the other.
        for (const VX::Vec3f& step : {VX::Vec3f(1.5f, 0.0f, 0.0f), VX::Vec3f(0.0f, 0.0f, 1.5f)})
        {
            const float a = tile->GetHeightAt(VX::Vec3f(centre.x + step.x, 0.0f, centre.z + step.z));
            const float b = tile->GetHeightAt(VX::Vec3f(centre.x - step.x, 0.0f, centre.z - step.z));
            // On an even slope the two side points lie as far above the centre as below it, so
            // their sum is twice the centre's height.
            EXPECT_NEAR(a + b, 2.0f * (1.0f + c.centre), 0.2f) << c.name;
            lowest = std::min({lowest, a, b});
            highest = std::max({highest, a, b});
        }
        // Both ramps climb 0.4 per unit, 2 over 5 and 4 over 10. The side points are 3 units apart
        // and should differ by about 1.2, so a spread of 1 leaves room for sampling.
        EXPECT_GE(highest - lowest, c.spread) << c.name;
        if (c.spread == 0.0f)
        {
            // The check above passes for any spread when 0 is asked for, so a level ground is also
            // held to being flat.
            EXPECT_NEAR(highest - lowest, 0.0f, 1e-4f) << c.name;
        }
    }
}
