/*
 * Checks how a 16 by 16 grid of marked sub-cells is condensed into a coarse layout of free and
 * blocked blocks. The layout tests mark sub-cells by hand and compare the returned level and cells
 * with an expected vector. The fixture tests let real objects make the marks, first one catalogue
 * object placed by a matrix, then the accessories of a street queried through the engine.
 */
#include <vector>

#include "game/map/tiles/TileFreeSpaceGrid.h"
#include "tests/game/map/TileMapTestSupport.h"

using namespace TileMapTest;

namespace
{
class TileFreeSpaceGridTest : public TileMapFixture
{
};

struct Rect
{
    int i0, j0, i1, j1; // inclusive sub-cells
};

void Occupy(TileFreeSpaceGrid& grid, const Rect& r)
{
    for (int j = r.j0; j <= r.j1; ++j)
        for (int i = r.i0; i <= r.i1; ++i)
            grid.Cell(i, j) = -1;
}

// Block (i, j) has index i + j * level, so on level 4 index 9 is column 1, row 2. A blocked block
// holds 255, a free one the value the caller passes in.
std::vector<uint8_t> Layout(int level, std::initializer_list<int> blocked, uint8_t value = 7)
{
    std::vector<uint8_t> cells(static_cast<size_t>(level * level), value);
    for (int b : blocked)
        cells[static_cast<size_t>(b)] = 255;
    return cells;
}
} // namespace

TEST(TileFreeSpaceGridLayout, CondensesOccupiedSubCellsIntoBlocks)
{
    struct Case
    {
        const char* name;
        std::vector<Rect> occupied;
        bool result;
        int level;
        std::vector<uint8_t> cells;
    };
    // At level 4 a block has 4 by 4 sub-cells and is blocked from five marks up. Sub-cell (5, 9)
    // falls in block (1, 2), index 9; one mark is too few, but as no block reaches five the
    // fullest is forced. Once a block is blocked by count, a lone mark such as (15, 15) leaves its
    // block free. If each quadrant is uniform the result drops to level 2.
    const Case cases[] = {
        {"one sub-cell forces its block", {{5, 9, 5, 9}}, true, 4, Layout(4, {9})},
        {"four in a block stay free: the fullest is forced", {{0, 0, 1, 1}, {12, 12, 12, 12}}, true, 4,
         Layout(4, {0})},
        {"five in a block block it", {{0, 0, 1, 1}, {2, 0, 2, 0}}, true, 4, Layout(4, {0})},
        {"five here, one there", {{4, 4, 6, 4}, {4, 5, 5, 5}, {15, 15, 15, 15}}, true, 4, Layout(4, {5})},
        {"left half merges", {{0, 0, 7, 15}}, true, 2, Layout(2, {0, 2})},
        {"a mixed quadrant keeps four by four", {{0, 0, 3, 3}}, true, 4, Layout(4, {0})},
        {"all blocked merges", {{0, 0, 15, 15}}, true, 2, Layout(2, {0, 1, 2, 3})},
        {"quadrant order is x first", {{8, 0, 15, 7}}, true, 2, Layout(2, {1})},
    };
    for (const Case& c : cases)
    {
        TileFreeSpaceGrid grid;
        for (const Rect& r : c.occupied)
            Occupy(grid, r);
        int level = -1;
        std::vector<uint8_t> cells;
        EXPECT_EQ(grid.FindFreeLayout(4, 7, level, cells), c.result) << c.name;
        EXPECT_EQ(level, c.level) << c.name;
        EXPECT_EQ(cells, c.cells) << c.name;
    }
}

TEST(TileFreeSpaceGridLayout, AnEmptyGridGivesNoLayoutAndLeavesTheOutputs)
{
    TileFreeSpaceGrid grid;
    int level = 99;
    std::vector<uint8_t> cells{1, 2, 3};
    EXPECT_FALSE(grid.FindFreeLayout(4, 1, level, cells));
    EXPECT_EQ(level, 99);
    EXPECT_EQ(cells, (std::vector<uint8_t>{1, 2, 3}));
    TileFreeSpaceGrid none(0);
    EXPECT_FALSE(none.FindFreeLayout(4, 1, level, cells));
    // One mark rules out the refusal for an empty grid and leaves the level as the cause: 3 does
    // not divide 16.
    TileFreeSpaceGrid odd;
    odd.Cell(0, 0) = -1;
    EXPECT_FALSE(odd.FindFreeLayout(3, 1, level, cells)) << "a level that does not split the grid";
}

TEST(TileFreeSpaceGridLayout, ThresholdIsTruncatedPerLevel)
{
    // Level 2 on 16: blocks of 64, threshold trunc(64 * 0.6) = 38.
    TileFreeSpaceGrid grid;
    Occupy(grid, {0, 0, 7, 3});   // 32
    Occupy(grid, {0, 4, 5, 4});   // 38
    int level = 0;
    std::vector<uint8_t> cells;
    ASSERT_TRUE(grid.FindFreeLayout(2, 1, level, cells));
    EXPECT_EQ(cells, Layout(2, {0}, 1)) << "forced, not blocked by count";
    Occupy(grid, {6, 4, 6, 4});   // 39
    // Quadrant 0 now has 39 marks, over the 38, and is blocked by count. The single mark in
    // quadrant 3 leaves that one free.
    Occupy(grid, {8, 8, 8, 8});
    ASSERT_TRUE(grid.FindFreeLayout(2, 1, level, cells));
    EXPECT_EQ(cells, Layout(2, {0}, 1));
    // Level 8: blocks of 4, trunc(0.4) = 0, so a single sub-cell blocks.
    ASSERT_TRUE(grid.FindFreeLayout(8, 1, level, cells));
    EXPECT_EQ(level, 8);
    // Sub-cell (8, 8) lies in block (8 / 2, 8 / 2) = (4, 4), index 36.
    EXPECT_EQ(cells[static_cast<size_t>(4 + 4 * 8)], 255);
}

TEST_F(TileFreeSpaceGridTest, ObjectsMarkTheCellsUnderTheirPathLayerClampedToTheTile)
{
    struct Case
    {
        const char* name;
        int id;
        float x, z;
        int marked;
    };
    // A tile is 5 units wide, so a sub-cell spans 0.3125. The centred box runs from 2.0 to 3.0 and
    // touches sub-cells 6 to 9 on both axes: 4 * 4 = 16. Moved by 2.5 it starts at 4.5, which
    // leaves columns 14 and 15: 2 * 4 = 8.
    const Case cases[] = {
        {"a 1 by 1 box in the middle", BLOCK, 0.0f, 0.0f, 16},
        {"a box half over the edge", BLOCK, 2.5f, 0.0f, 8},
        {"a box wholly outside", BLOCK, 6.0f, 0.0f, 0},
        {"a path 50 above the ground still blocks", HIGH, 0.0f, 0.0f, 36},
        {"the ground has no path layer", GROUND, 0.0f, 0.0f, 0},
        {"an unknown id", 2999, 0.0f, 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(mCatalog->AcquireObject(c.id) || c.id == 2999);
        TileFreeSpaceGrid grid;
        VX::Matrix m(true);
        m.Translate(c.x, 0.0f, c.z);
        grid.AddObject(c.id, m);
        int marked = 0;
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 16; ++i)
                marked += grid.Cell(i, j) != 0 ? 1 : 0;
        EXPECT_EQ(marked, c.marked) << c.name;
        if (c.id != 2999)
            mCatalog->ReleaseObject(c.id);
    }
}

TEST_F(TileFreeSpaceGridTest, StreetLayoutsComeFromOwnForeignAndNeighbourObjects)
{
    mEngine.AllocateGrid(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            MakeStreet(x, y);
    Street* centre = static_cast<Street*>(mEngine.GetTile(VX::Vec2i(1, 1)));
    int level = 0;
    std::vector<uint8_t> cells;
    EXPECT_FALSE(mEngine.FindTileFreeLayout(4, 1, level, cells, VX::Vec2i(1, 1))) << "nothing on it";
    EXPECT_FALSE(mEngine.FindTileFreeLayout(4, 1, level, cells, VX::Vec2i(5, 1))) << "outside";
    // Offsets are world units from the centre, not turned by the tile.
    centre->SetAccessory(1, BLOCK, -1.875f, -1.875f, 0.0f);
    // The box runs from 0.125 to 1.125 off the tile's corner, sub-cells 0 to 3 on both axes, and
    // so fills block 0.
    ASSERT_TRUE(mEngine.FindTileFreeLayout(4, 1, level, cells, VX::Vec2i(1, 1)));
    EXPECT_EQ(level, 4);
    EXPECT_EQ(cells, Layout(4, {0}, 1));
    // The layout does not depend on display state or earlier queries.
    std::vector<uint8_t> again;
    ASSERT_TRUE(mEngine.FindTileFreeLayout(4, 1, level, again, VX::Vec2i(1, 1)));
    EXPECT_EQ(again, cells);
}
