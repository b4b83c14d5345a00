/*
 * Tests the cost patches of single tiles and the PathGrid that joins them into one field of cells,
 * 8 x 8 to a tile. The fixture turns rows of digits into a Map, builds the global gPathGrid from
 * it and can swap single tiles for finer patches. The tests then ask the grid for edge costs,
 * neighbours, nodes and nearest walkable cells, and change it through tile updates, files, pastes
 * and overlays. Through all of this a map element's mCostPatch has to point to the same patch as
 * the grid's tile. Map and grid are globals shared by the fixture's tests, so each test ends by
 * clearing both.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/map/logic/CostPatch.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/logic/PathNode.h"
#include "tests/support/TempFolder.h"

namespace
{
// A city map whose tiles cost what the digits say ('#' blocked), and gPathGrid
// built over it with one 1 x 1 patch per tile.
class PathGridTest : public testing::Test
{
protected:
    void Build(const std::vector<std::string>& rows)
    {
        // A test may build more than once; the old grid and map go first, or the old map would
        // leak.
        if (mMap != nullptr)
            TearDown();
        // The first row sets the width, so no later row may be longer.
        mMap = new Map(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
        gMap = mMap;
        for (size_t y = 0; y < rows.size(); ++y)
            for (size_t x = 0; x < rows[y].size(); ++x)
                mMap->SetCost(VX::Vec2i(static_cast<int>(x), static_cast<int>(y)),
                              rows[y][x] == '#' ? -1 : rows[y][x] - '0');
        gPathGrid.BuildFromMap(*mMap);
    }
    // Replaces a tile's patch by an 8 x 8 one with the given cell costs.
    void Fine(const VX::Vec2i& tile, const std::vector<std::string>& cells)
    {
        // The origin is in path cells, hence 8 times the tile position. Cells are read as
        // cells[y][x], so the strings look like the patch seen with y pointing down.
        CostPatch* patch = new CostPatch(8, VX::Vec2i(8 * tile.x, 8 * tile.y), 0);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                patch->SetCellCost(x, y, cells[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#'
                                             ? -1
                                             : cells[static_cast<size_t>(y)][static_cast<size_t>(x)] - '0');
        gPathGrid.SetCostPatch(patch, tile);
    }
    void TearDown() override
    {
        // The grid is cleared while the map still exists, because the two share patches through
        // mCostPatch. Resetting mMap to null is what lets Build tell a first call from a repeated
        // one.
        gPathGrid.Clear();
        delete mMap;
        mMap = nullptr;
        gMap = nullptr;
    }
    Map* mMap = nullptr;
};

std::vector<std::string> Uniform(char c)
{
    return std::vector<std::string>(8, std::string(8, c));
}
} // namespace

TEST(CostPatchTest, SizesScalesAndBadSizes)
{
    CostPatch three(3, VX::Vec2i(8, 0), 1);
    // The scale is the whole part of 8 / 3. Cell (13, 5) is (5, 5) inside the tile, and 5 / 2 = 2
    // is still a valid index; at 14 the index would be 6 / 2 = 3, one too far.
    EXPECT_EQ(three.GetScale(), 2);
    EXPECT_TRUE(three.IsWalkable(VX::Vec2i(13, 5)));
    // Size 3 covers only 6 x 6 of the tile's cells; the rest is not walkable.
    EXPECT_FALSE(three.IsWalkable(VX::Vec2i(14, 0)));
    // Cell (11, 3) is (3, 3) inside the tile and falls in patch cell (1, 1), whose corner is 1 x 2
    // cells from the origin: (8 + 2, 0 + 2).
    EXPECT_EQ(three.GetCellCorner(VX::Vec2i(11, 3)), VX::Vec2i(10, 2));
    // The first sizes outside the range on both sides, and a negative one, must throw from the
    // constructor.
    for (int bad : {0, 9, -1})
    {
        try
        {
            CostPatch patch(bad, VX::Vec2i(0, 0), 1);
            ADD_FAILURE() << bad;
        }
        catch (const std::exception& e)
        {
            EXPECT_STREQ(e.what(), "couldn't create cost map");
        }
    }
    CostPatch bytes(2, VX::Vec2i(0, 0), 0);
    // Costs are stored row by row and read as signed bytes, so 255 becomes -1 and 0x80 becomes
    // -128.
    bytes.SetCosts({255, 1, 7, 0x80});
    EXPECT_EQ(bytes.GetCellCost(0, 0), -1);
    EXPECT_EQ(bytes.GetCellCost(1, 0), 1);
    EXPECT_EQ(bytes.GetCellCost(0, 1), 7);
    EXPECT_EQ(bytes.GetCellCost(1, 1), -128);
}

TEST(CostPatchTest, RotationsTurnTheCells)
{
    // Cells 0 1 / 2 3.
    struct Case
    {
        int r;
        int cells[4];
    };
    // One step moves cell (x, y) to (y, size - 1 - x): the 1 at (1, 0) goes to (0, 0). Steps
    // repeat after four, so 4 equals 0, 5 equals 1 and -1 equals 3.
    const Case cases[] = {{0, {0, 1, 2, 3}}, {1, {1, 3, 0, 2}}, {2, {3, 2, 1, 0}}, {3, {2, 0, 3, 1}},
                          {4, {0, 1, 2, 3}}, {5, {1, 3, 0, 2}}, {-1, {2, 0, 3, 1}}};
    for (const Case& c : cases)
    {
        CostPatch patch(2, VX::Vec2i(16, 8), 0);
        patch.SetCosts({0, 1, 2, 3});
        patch.Rotate(c.r);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(patch.GetCellCost(i % 2, i / 2), c.cells[i]) << "r " << c.r << " cell " << i;
        // Turning changes only the cells within the tile, not where the tile lies.
        EXPECT_EQ(patch.GetOrigin(), VX::Vec2i(16, 8));
    }
}

TEST(PathGridConversionTest, CellsAndWorldAtTheCitysTileSize)
{
    // A path cell is 5 / 8 = 0.625 units wide. -0.1 gives -0.16 and cell 0, and -0.7 gives -1.12
    // and cell -1; rounding down would give -1 and -2.
    EXPECT_EQ(WorldToPathCell(VX::Vec2f(-0.1f, 0.7f)), VX::Vec2i(0, 1));
    EXPECT_EQ(WorldToPathCell(VX::Vec2f(-0.7f, 5.0f)), VX::Vec2i(-1, 8));
    const VX::Vec2f corner = PathCellToWorld(VX::Vec2i(3, 8), false);
    EXPECT_FLOAT_EQ(corner.x, 1.875f);
    EXPECT_FLOAT_EQ(corner.y, 5.0f);
    // The centre adds half a cell: 3.5 x 0.625 = 2.1875, against 3 x 0.625 = 1.875 for the corner.
    const VX::Vec2f centre = PathCellToWorld(VX::Vec2i(3, 8), true);
    EXPECT_FLOAT_EQ(centre.x, 2.1875f);
    EXPECT_FLOAT_EQ(CellsToWorld(VX::Vec2f(4.0f, 12.0f)).y, 7.5f);
}

TEST_F(PathGridTest, EveryStoredPatchIsAlsoTheElementsPatch)
{
    Build({"111", "1#1"});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(mMap->GetElementTilePos(VX::Vec2i(x, y))->mCostPatch, gPathGrid.GetTilePatch(VX::Vec2i(x, y)));
    // Replacing a patch must also redirect the element's pointer, which would otherwise still
    // refer to the old patch.
    Fine(VX::Vec2i(1, 1), Uniform('1'));
    EXPECT_EQ(mMap->GetElementTilePos(VX::Vec2i(1, 1))->mCostPatch, gPathGrid.GetTilePatch(VX::Vec2i(1, 1)));
    EXPECT_EQ(gPathGrid.GetPatchSize(VX::Vec2i(9, 9)), 8);
    // Three tiles end at cell 23, so 24 is the first column outside. On the other side, -1 / 8 is
    // 0 in integer division, so -1 must not be taken for tile 0.
    EXPECT_FALSE(gPathGrid.IsCellWalkable(VX::Vec2i(24, 0)));
    EXPECT_EQ(gPathGrid.GetCostPatch(VX::Vec2i(-1, 0)), nullptr);
    // The tile has a single cell of 8 x 8 path cells, so each position within it has the centre
    // (4, 4).
    const VX::Vec2f centre = gPathGrid.GetCellCentre(VX::Vec2i(3, 2));
    EXPECT_FLOAT_EQ(centre.x, 4.0f);
    EXPECT_FLOAT_EQ(centre.y, 4.0f);
}

TEST_F(PathGridTest, EdgeCostsFromFineToCoarseAndAroundCorners)
{
    Build({"11", "11"});
    std::vector<std::string> cells = Uniform('1');
    cells[1][2] = '3';
    cells[5][5] = '#';
    Fine(VX::Vec2i(0, 0), cells);
    // Tile (1, 0) stays coarse but costs 2, so the fine-to-coarse case differs between its terrain
    // and uniform costs.
    gPathGrid.GetTilePatch(VX::Vec2i(1, 0))->SetCellCost(0, 0, 2);
    struct Case
    {
        VX::Vec2i from, to;
        int terrain, uniform;
    };
    // A straight step costs 10 times the target's cost. A diagonal one adds 6 here, so entering
    // the cost-3 cell gives 10 x 3 + 6 = 36. Zero means no passage: from (4, 5) to (5, 4) the
    // flank (5, 5) is blocked. The last case measures from (7, 3) to the coarse centre (12, 4),
    // offsets 5 and 1, so 5 x 10 x 2 = 100. The uniform column takes every walkable cost as 1.
    const Case cases[] = {
        {{1, 2}, {2, 2}, 10, 10},  // straight, fine
        {{1, 2}, {2, 3}, 16, 16},  // diagonal, flanks of cost 1
        {{1, 1}, {2, 1}, 30, 10},  // into a cost-3 cell
        {{1, 2}, {2, 1}, 36, 16},  // diagonal into it
        {{4, 5}, {5, 4}, 0, 0},    // a blocked flank
        {{7, 3}, {8, 0}, 100, 50}, // fine to coarse: trunc(sqrt 26) x 10 x cost
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(gPathGrid.GetEdgeCost(c.from, c.to, false), c.terrain) << c.from.x << "," << c.from.y;
        EXPECT_EQ(gPathGrid.GetEdgeCost(c.from, c.to, true), c.uniform) << c.from.x << "," << c.from.y;
    }
}

TEST_F(PathGridTest, NeighboursFollowDirectionOrderAcrossPatchSizes)
{
    Build({"11", "11"});
    Fine(VX::Vec2i(0, 0), Uniform('1'));
    std::vector<VX::Vec2i> coarse;
    gPathGrid.GetNeighbourCells(VX::Vec2i(8, 0), coarse);
    // Up and right are off the map; down (8, 8); down-left snaps to the coarse
    // corner (0, 8); left is the fine column beside it, top to bottom.
    std::vector<VX::Vec2i> expected = {{8, 8}, {0, 8}};
    for (int y = 0; y < 8; ++y)
        expected.push_back(VX::Vec2i(7, y));
    EXPECT_EQ(coarse, expected);

    std::vector<VX::Vec2i> fine;
    gPathGrid.GetNeighbourCells(VX::Vec2i(7, 3), fine);
    // The order is clockwise from up. Up-right, right and down-right all fall into the coarse
    // tile, so its corner (8, 0) appears once, at the first of them.
    const std::vector<VX::Vec2i> fineExpected = {{7, 2}, {8, 0}, {7, 4}, {6, 4}, {6, 3}, {6, 2}};
    EXPECT_EQ(fine, fineExpected);
    // The coarse node's edges come in the same order.
    PathNode* node = gPathGrid.GetNode(VX::Vec2i(8, 0));
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->mEdges.size(), coarse.size());
    EXPECT_EQ(node->mEdges.back().mCell, VX::Vec2i(7, 7));
}

TEST_F(PathGridTest, UpdateTileDropsTheNodesOfTheTilesAroundInsideTheMap)
{
    Build({"111", "111", "111"});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            gPathGrid.GetNode(VX::Vec2i(8 * x, 8 * y));
    // GetNode creates a node when asked for one, so the nine calls leave nine nodes.
    EXPECT_EQ(gPathGrid.CountNodes(), 9u);
    // The tile itself and its three neighbours inside the map lose their nodes, (0, 0), (1, 0),
    // (0, 1) and (1, 1), which leaves 9 - 4 = 5.
    gPathGrid.UpdateTile(VX::Vec2i(0, 0), 4);
    EXPECT_EQ(gPathGrid.CountNodes(), 5u);
    EXPECT_EQ(gPathGrid.GetTilePatch(VX::Vec2i(0, 0))->GetCellCost(0, 0), 4);
    EXPECT_EQ(mMap->GetElementTilePos(VX::Vec2i(0, 0))->mCostPatch, gPathGrid.GetTilePatch(VX::Vec2i(0, 0)));
    // The node beside the change gets fresh edges.
    PathNode* node = gPathGrid.GetNode(VX::Vec2i(8, 0));
    bool found = false;
    for (const PathEdge& edge : node->mEdges)
    {
        if (edge.mCell == VX::Vec2i(0, 0))
        {
            found = true;
            // The centres (12, 4) and (4, 4) are 8 cells apart, so the edge costs 8 x 10 x 4 =
            // 320. A node kept from before the update would still hold the cost for 1.
            EXPECT_EQ(edge.mTerrainCost, 320);
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(PathGridTest, FloorFilesMirrorRotateAndPaste)
{
    TestSupport::TempFolder folder("floors");
    // Three tiles of 2 x 2 bytes; the last block is cut short by one byte.
    TestSupport::WriteFile("floor.bin", std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b", 11));
    PathGrid local;
    testing::internal::CaptureStdout();
    // The short file still loads, but a message naming the function is printed.
    ASSERT_TRUE(local.LoadFromFile("floor.bin", 3, 1, 2, true));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("PathGrid::LoadFromFile()"), std::string::npos);
    // Block 0 goes to tile column 2, each row reversed.
    const CostPatch* two = local.GetTilePatch(VX::Vec2i(2, 0));
    EXPECT_EQ(two->GetOrigin(), VX::Vec2i(16, 0));
    EXPECT_EQ(two->GetCellCost(0, 0), 2);
    EXPECT_EQ(two->GetCellCost(1, 0), 1);
    EXPECT_EQ(two->GetCellCost(0, 1), 4);
    // The missing byte counts as blocked.
    const CostPatch* zero = local.GetTilePatch(VX::Vec2i(0, 0));
    // The last block is 9 10 / 11 and a missing byte. Mirroring swaps its second row, so the gap
    // lands at (0, 1) and 11 at (1, 1).
    EXPECT_EQ(zero->GetCellCost(0, 1), -1);
    EXPECT_EQ(zero->GetCellCost(1, 1), 0x0b);
    EXPECT_FALSE(local.LoadFromFile("floor.bin", 0, 1, 2, false));

    PathGrid pair;
    TestSupport::WriteFile("pair.bin", std::string("\x01\x01\x01\x01\x02\x02\x02\x02", 8));
    ASSERT_TRUE(pair.LoadFromFile("pair.bin", 2, 1, 2, false));
    // Four quarter turns bring the grid back to its old shape; the single turn after them swaps
    // width and height.
    pair.Rotate(4);
    EXPECT_EQ(pair.GetWidth(), 2);
    pair.Rotate(1);
    EXPECT_EQ(pair.GetWidth(), 1);
    EXPECT_EQ(pair.GetHeight(), 2);
    // Tile (j, i) goes to (i, width - 1 - j): the second block is now on top.
    EXPECT_EQ(pair.GetTilePatch(VX::Vec2i(0, 0))->GetCellCost(0, 0), 2);
    // The patch still has the origin of its former tile (1, 0); rotating the grid moves patches
    // without setting their origins anew.
    EXPECT_EQ(pair.GetTilePatch(VX::Vec2i(0, 0))->GetOrigin(), VX::Vec2i(8, 0));

    Build({"111", "111"});
    gPathGrid.GetTilePatch(VX::Vec2i(2, 1))->SetRoom(7);
    // The 1 x 2 grid exactly fills column 2. The pasted patch takes its costs from the source,
    // while its origin and room come from the target tile.
    EXPECT_TRUE(gPathGrid.CopyFrom(pair, VX::Vec2i(2, 0)));
    const CostPatch* pasted = gPathGrid.GetTilePatch(VX::Vec2i(2, 1));
    EXPECT_EQ(pasted->GetCellCost(0, 0), 1);
    EXPECT_EQ(pasted->GetOrigin(), VX::Vec2i(16, 8));
    EXPECT_EQ(pasted->GetRoom(), 7);
    EXPECT_EQ(mMap->GetElementTilePos(VX::Vec2i(2, 1))->mCostPatch, pasted);
    // Column 3 is outside the three-tile map, so the paste is refused.
    EXPECT_FALSE(gPathGrid.CopyFrom(pair, VX::Vec2i(3, 0)));
}

TEST_F(PathGridTest, NearestWalkableCellStaysInItsBuildingOrOutdoors)
{
    Build({"#1#", "###"});
    std::vector<std::string> cells = Uniform('#');
    cells[6][1] = '1';
    Fine(VX::Vec2i(0, 0), cells);
    VX::Vec2i out(-5, -5);
    // Its own patch has a walkable cell: no ring is visited.
    ASSERT_TRUE(gPathGrid.FindNearestWalkableCell(VX::Vec2i(7, 7), out));
    EXPECT_EQ(out, VX::Vec2i(1, 6));
    // From a blocked coarse tile, the first ring: tile (1, 0) centre (12, 4)
    // and the fine cell (1, 6) compete by distance.
    ASSERT_TRUE(gPathGrid.FindNearestWalkableCell(VX::Vec2i(12, 12), out));
    EXPECT_EQ(out, VX::Vec2i(12, 4));
    // A start outside the grid still finds the nearest.
    ASSERT_TRUE(gPathGrid.FindNearestWalkableCell(VX::Vec2i(-30, 4), out));
    EXPECT_EQ(out, VX::Vec2i(1, 6));
    VX::Vec2f pos;
    // The point lies in cell (12, 4), which is walkable, so it comes back unchanged instead of
    // being moved to a cell centre.
    ASSERT_TRUE(gPathGrid.FindNearestWalkablePos(7.6f, 2.6f, pos));
    EXPECT_FLOAT_EQ(pos.x, 7.6f);
    EXPECT_FLOAT_EQ(pos.y, 2.6f);

    Build({"###", "###"});
    // With nothing walkable the search has to end and report failure, even from a start far
    // outside.
    EXPECT_FALSE(gPathGrid.FindNearestWalkableCell(VX::Vec2i(-1000, 9), out));
}

// The nearest walkable point is asked for the same points again and again;
// each answer is the grid's as it stands at the time of asking, whatever it
// answered before a change.
TEST_F(PathGridTest, TheNearestWalkablePointFollowsEveryChangeOfTheGrid)
{
    Build({"111", "111", "111"});
    // Held by value, so it outlives the map that the rebuilding step deletes.
    const VX::Vec2f point = mMap->TilePos2DonCoords(VX::Vec2i(1, 1), true);
    const auto ask = [&point]() {
        VX::Vec2f out(-1.0f, -1.0f);
        EXPECT_TRUE(gPathGrid.FindNearestWalkablePos(point.x, point.y, out));
        return out;
    };
    // The exact comparison is intended: a walkable point has to come back untouched.
    const auto moved = [&point](const VX::Vec2f& answer) { return answer.x != point.x || answer.y != point.y; };
    EXPECT_FALSE(moved(ask()));
    EXPECT_FALSE(moved(ask()));
    struct Change
    {
        const char* mName;
        std::function<void()> mApply;
        bool mMoved;
    };
    // The steps build on one another, each starting from the grid the previous one left, so their
    // order matters. Cost 0 blocks a tile just as -1 does.
    const std::vector<Change> changes = {
        {"the tile blocked", [] { gPathGrid.UpdateTile(VX::Vec2i(1, 1), 0); }, true},
        {"the tile open again", [] { gPathGrid.UpdateTile(VX::Vec2i(1, 1), 1); }, false},
        {"a fine patch with its one open cell in a corner",
         [this] {
             std::vector<std::string> cells = Uniform('#');
             cells[0][0] = '1';
             Fine(VX::Vec2i(1, 1), cells);
         },
         true},
        {"the grid built again", [this] { Build({"111", "111", "111"}); }, false},
        {"an overlay over the tile",
         [] {
             std::vector<CostPatch*> patches = {new CostPatch(8, VX::Vec2i(0, 0), 0)};
             gPathGrid.ApplyOverlay(patches, VX::Vec2i(8, 8), VX::Vec2i(15, 15));
         },
         true},
        {"the overlay taken off", [] { gPathGrid.RemoveOverlay(); }, false},
    };
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.mName);
        change.mApply();
        EXPECT_EQ(moved(ask()), change.mMoved);
        // Asked twice, so that a repeated question has to give the same answer as the first one
        // after the change.
        EXPECT_EQ(moved(ask()), change.mMoved);
    }
}

TEST_F(PathGridTest, OverlaysNeedOnePatchPerTileAndRestoreTheTilesOwn)
{
    Build({"1111", "1111", "1111"});
    CostPatch* own = gPathGrid.GetTilePatch(VX::Vec2i(1, 1));
    own->SetRoom(3);
    gPathGrid.GetNode(VX::Vec2i(0, 0));
    std::vector<CostPatch*> wrong = {new CostPatch(8, VX::Vec2i(0, 0), 1)};
    testing::internal::CaptureStdout();
    // Cells 8 to 23, ends included, cover two tiles, but only one patch is given. The vector is
    // emptied even when the overlay is refused, so the caller must not use or delete the patches
    // afterwards.
    gPathGrid.ApplyOverlay(wrong, VX::Vec2i(8, 8), VX::Vec2i(23, 8));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("PathGrid::ApplyOverlay()"), std::string::npos);
    EXPECT_TRUE(wrong.empty());
    EXPECT_FALSE(gPathGrid.IsOverlayActive());
    std::vector<CostPatch*> outside = {new CostPatch(8, VX::Vec2i(0, 0), 1)};
    testing::internal::CaptureStdout();
    // One patch for one tile, so the count is right and only the position left of the map can
    // cause the refusal.
    gPathGrid.ApplyOverlay(outside, VX::Vec2i(-8, 8), VX::Vec2i(-1, 8));
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(gPathGrid.IsOverlayActive());

    std::vector<CostPatch*> patches = {new CostPatch(8, VX::Vec2i(0, 0), 0), new CostPatch(8, VX::Vec2i(0, 0), 1)};
    // Patches are matched to tiles in order: the blocked one goes to (1, 1), the open one to (2,
    // 1). Each was created with origin (0, 0) and gets that of its tile, along with the room of
    // the patch it covers.
    gPathGrid.ApplyOverlay(patches, VX::Vec2i(8, 8), VX::Vec2i(23, 15));
    ASSERT_TRUE(gPathGrid.IsOverlayActive());
    const CostPatch* overlay = gPathGrid.GetTilePatch(VX::Vec2i(1, 1));
    EXPECT_EQ(overlay->GetOrigin(), VX::Vec2i(8, 8));
    EXPECT_EQ(overlay->GetRoom(), 3);
    EXPECT_EQ(mMap->GetElementTilePos(VX::Vec2i(1, 1))->mCostPatch, overlay);
    EXPECT_FALSE(gPathGrid.IsCellWalkable(VX::Vec2i(9, 9)));
    // Overlay nodes live in their own table: the main one is untouched.
    gPathGrid.GetNode(VX::Vec2i(16, 8));
    // The one node counted is (0, 0), requested before the overlay.
    EXPECT_EQ(gPathGrid.CountNodes(), 1u);
    gPathGrid.RemoveOverlay();
    EXPECT_FALSE(gPathGrid.IsOverlayActive());
    // The same pointer as before: the tile's own patch was set aside during the overlay, not
    // copied or freed.
    EXPECT_EQ(gPathGrid.GetTilePatch(VX::Vec2i(1, 1)), own);
    EXPECT_EQ(mMap->GetElementTilePos(VX::Vec2i(1, 1))->mCostPatch, own);
    EXPECT_TRUE(gPathGrid.IsCellWalkable(VX::Vec2i(9, 9)));
    // An overlay still active when the grid is cleared is freed with it.
    std::vector<CostPatch*> again = {new CostPatch(1, VX::Vec2i(0, 0), 1)};
    // Left active on purpose, so that the Clear in TearDown meets it.
    gPathGrid.ApplyOverlay(again, VX::Vec2i(0, 0), VX::Vec2i(7, 7));
}
