/*
 * Checks which cells of a tile grid see which others, in what order each list runs, and that the
 * written file gives the game's reader the same lists. A test lays out streets, swaps in blocked
 * cells or buildings, takes raw pointers with Grid() and builds a calculator from them before
 * asking anything. The fixture keeps owning the tiles, so the pointers a calculator was given hold
 * only until the layout changes. Object prices and back buildings come from a small catalogue that
 * is reached through a global pointer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editor/VisibilityCalculator.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/buildings/Street.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/sight/VisibilityMap.h"
#include "tests/support/TempFolder.h"

namespace
{

// Each id is the section number in catalog.ini plus the 2000 passed to ReadCatalogFile, so section
// [3] becomes 2003.
enum
{
    PAVED = 2001,   // a ground piece with a price: sight passes
    RUBBLE = 2002,  // no price, the catalogue's default: sight stops
    FRONTED = 2003, // a building with a back building
    SOLID = 2004    // a building without one
};

// A grid of our own tiles over a small catalogue; the tiles are built directly
// (no models are loaded) and never acquire their objects.
class VisibilityCalculatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Section [2] has no Cost line, which is what makes RUBBLE fall back to the default.
        // BackID in [3] is a full id, 2004, not a section number, and points at the section
        // without a back building.
        TestSupport::WriteFile("catalog.ini", "[1]\nFilename=none.vxo\nCost=5\n"
                                              "[2]\nFilename=none.vxo\n"
                                              "[3]\nFilename=none.vxo\nBackID=2004\nCost=100\n"
                                              "[4]\nFilename=none.vxo\nCost=100\n");
        mCatalog.reset(new TileObjectCatalog());
        mCatalog->ReadCatalogFile("catalog.ini", 2000, 3000);
        gTileObjectCatalog = mCatalog.get();
    }

    void TearDown() override
    {
        // The tiles go while the global still points at a live catalogue; the catalogue itself is
        // freed later, with the fixture, when the global no longer refers to it.
        mTiles.clear();
        gTileObjectCatalog = nullptr;
    }

    void MakeStreets(int width, int height)
    {
        mWidth = width;
        mHeight = height;
        // Deletes the previous layout, so pointers from an earlier Grid() call dangle from here
        // on. The new tiles are stored row by row, which puts cell (x, y) at index x + y * mWidth:
        // in a grid 15 wide, (7, 7) is tile 112.
        mTiles.clear();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                mTiles.emplace_back(MakeStreet(x, y));
    }

    Street* MakeStreet(int x, int y)
    {
        Street* street = new Street();
        street->SetTilePos(x, y);
        street->mAccessories[0].mId = PAVED;
        return street;
    }

    Street* StreetAt(int x, int y) { return static_cast<Street*>(mTiles[size_t(x + y * mWidth)].get()); }

    BuildingTile* PutBuilding(int x, int y, int rotation, int object, Tile* owner = nullptr)
    {
        BuildingTile* building = new BuildingTile();
        building->SetTilePos(x, y);
        building->mRotation = rotation;
        if (owner == nullptr)
            building->mLevelObjects[0] = object;
        building->SetOwner(owner);
        // Deletes the street that stood here. MakeStreets must have run first, or the index lies
        // outside the vector. The pointer returned is only borrowed from mTiles.
        mTiles[size_t(x + y * mWidth)].reset(building);
        return building;
    }

    std::vector<Tile*> Grid() const
    {
        std::vector<Tile*> grid;
        for (const std::unique_ptr<Tile>& tile : mTiles)
            grid.push_back(tile.get());
        return grid;
    }

    // Asks by offset from the viewer, not by target cell: (7, 9) with (0, -2) asks whether (7, 7)
    // is seen. A cell without a list counts as seeing nothing.
    static bool Lists(const VisibilityCalculator& calc, int x, int y, int dx, int dy)
    {
        const VisibilityCalculator::OffsetList* list = calc.GetList(x, y);
        return list != nullptr &&
               std::find(list->begin(), list->end(), VisibilityCalculator::PackOffset(dx, dy)) != list->end();
    }

    TestSupport::TempFolder mFolder{"vis"};
    std::unique_ptr<TileObjectCatalog> mCatalog;
    std::vector<std::unique_ptr<Tile>> mTiles;
    int mWidth = 0;
    int mHeight = 0;
};

TEST_F(VisibilityCalculatorTest, OpenStreetsListEveryOffsetWithinRangeAndRoundTripThroughTheGameReader)
{
    MakeStreets(20, 19);
    std::vector<Tile*> grid = Grid();
    VisibilityCalculator calc(grid.data(), mWidth, mHeight);

    // Far enough from every edge: the whole disc of radius 8.
    ASSERT_EQ(196u, calc.GetList(9, 9)->size());
    // The corner sees only into the map.
    int quadrant = 0;
    // Counts a quarter of the disc with both axes and without the viewer's own cell, 57 offsets:
    // 16 on the axes and 41 between them.
    for (int dy = 0; dy <= 8; ++dy)
        for (int dx = 0; dx <= 8; ++dx)
            quadrant += (dx || dy) && dx * dx + dy * dy <= 64;
    const VisibilityCalculator::OffsetList& corner = *calc.GetList(0, 0);
    EXPECT_EQ(size_t(quadrant), corner.size());
    for (uint16_t offset : corner)
    {
        int dx = 0, dy = 0;
        VisibilityCalculator::UnpackOffset(offset, dx, dy);
        EXPECT_TRUE(dx >= 0 && dy >= 0) << dx << "," << dy;
    }

    ASSERT_TRUE(calc.Write("city.vis"));
    VisibilityMap map;
    ASSERT_TRUE(map.Load("city.vis"));
    ASSERT_EQ(mWidth, map.GetWidth());
    ASSERT_EQ(mHeight, map.GetHeight());
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x)
        {
            const VisibilityCalculator::OffsetList& written = *calc.GetList(x, y);
            const VisibilityMap::OffsetList& read = *map.GetList(VX::Vec2i(x, y));
            ASSERT_EQ(written.size(), read.size()) << x << "," << y;
            for (size_t i = 0; i < read.size(); ++i)
            {
                int dx = 0, dy = 0;
                VisibilityCalculator::UnpackOffset(written[i], dx, dy);
                ASSERT_EQ(VX::Vec2i(dx, dy), read[i]);
            }
        }
    // The game's own query agrees with the calculator.
    EXPECT_TRUE(map.IsVisible(VX::Vec2i(9, 9), VX::Vec2i(17, 9)));
    // (8, 0) has squared length 64 and lies just on the limit of 8 * 8, while (6, 6) gives 72 and
    // falls outside.
    EXPECT_FALSE(map.IsVisible(VX::Vec2i(9, 9), VX::Vec2i(15, 15)));
}

TEST_F(VisibilityCalculatorTest, ListsRunNearestFirstAndTheSameMapAlwaysWritesTheSameBytes)
{
    MakeStreets(17, 17);
    std::vector<Tile*> grid = Grid();
    VisibilityCalculator calc(grid.data(), mWidth, mHeight);
    const VisibilityCalculator::OffsetList& list = *calc.GetList(8, 8);
    ASSERT_GE(list.size(), 4u);
    std::vector<int> distances;
    for (uint16_t offset : list)
    {
        int dx = 0, dy = 0;
        VisibilityCalculator::UnpackOffset(offset, dx, dy);
        distances.push_back(dx * dx + dy * dy);
    }
    EXPECT_TRUE(std::is_sorted(distances.begin(), distances.end()));
    EXPECT_EQ(std::vector<int>(4, 1), std::vector<int>(distances.begin(), distances.begin() + 4));

    VisibilityCalculator again(grid.data(), mWidth, mHeight);
    ASSERT_TRUE(calc.Write("a.vis"));
    ASSERT_TRUE(again.Write("b.vis"));
    const std::string bytes = TestSupport::ReadFile("a.vis");
    // The file is 8 bytes of header, 2 bytes for each of the 289 cells and 2 for each listed
    // offset. Taking off the offsets leaves 8 + 578 = 586.
    EXPECT_EQ(8u + 17u * 17u * 2u, bytes.size() - 2u * [&] {
        size_t n = 0;
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 17; ++x)
                n += calc.GetList(x, y)->size();
        return n;
    }());
    EXPECT_EQ(bytes, TestSupport::ReadFile("b.vis"));
}

TEST_F(VisibilityCalculatorTest, BlockedStreetsAndUnpricedGroundStopSight)
{
    struct Case
    {
        const char* name;
        bool blockedValue;
    };
    for (const Case& c : {Case{"blocked value", true}, Case{"unpriced ground", false}})
    {
        SCOPED_TRACE(c.name);
        MakeStreets(15, 15);
        if (c.blockedValue)
            StreetAt(7, 7)->mReserved = -2;
        else
            StreetAt(7, 7)->mAccessories[0].mId = RUBBLE;
        std::vector<Tile*> grid = Grid();
        VisibilityCalculator calc(grid.data(), mWidth, mHeight);

        // A cell that blocks sight sees nothing itself either, and its list is empty, not null.
        EXPECT_TRUE(calc.GetList(7, 7)->empty());
        EXPECT_FALSE(Lists(calc, 7, 9, 0, -2));  // the blocked cell itself
        EXPECT_FALSE(Lists(calc, 7, 9, 0, -4));  // straight behind it
        EXPECT_FALSE(Lists(calc, 9, 7, -5, 0));
        EXPECT_TRUE(Lists(calc, 7, 9, 2, -4));   // a line that misses it
        EXPECT_TRUE(Lists(calc, 7, 9, 0, 3));    // the other way
    }
}

TEST_F(VisibilityCalculatorTest, AFrontedBuildingLetsSightInOnlyFromTheStreetItFaces)
{
    // The front street lies at (0, 1) turned by the rotation; sight enters the
    // building moving away from it.
    const int entering[4] = {4, 1, 8, 2};
    // With rotation 0 the front street is (2, 3), sight enters towards smaller y, and that step is
    // flag 4. Half a turn reverses it to flag 8; flags 1 and 2 are the same pair along x. All four
    // flags are tried, so each rotation opens one side and no other.
    for (int rotation = 0; rotation < 4; ++rotation)
    {
        MakeStreets(5, 5);
        PutBuilding(2, 2, rotation, FRONTED);
        std::vector<Tile*> grid = Grid();
        VisibilityCalculator calc(grid.data(), mWidth, mHeight);
        for (int flag : {1, 2, 4, 8})
            EXPECT_EQ(flag == entering[rotation], calc.IsBuildingClear(2, 2, flag))
                << "rotation " << rotation << " flag " << flag;
    }
    MakeStreets(5, 5);
    PutBuilding(2, 2, 0, SOLID);
    std::vector<Tile*> grid = Grid();
    VisibilityCalculator solid(grid.data(), mWidth, mHeight);
    for (int flag : {1, 2, 4, 8})
        EXPECT_FALSE(solid.IsBuildingClear(2, 2, flag));
}

TEST_F(VisibilityCalculatorTest, StreetsBehindABuildingStayHiddenWhileTheBuildingItselfIsSeen)
{
    MakeStreets(11, 11);
    PutBuilding(5, 5, 0, FRONTED);
    std::vector<Tile*> grid = Grid();
    VisibilityCalculator calc(grid.data(), mWidth, mHeight);
    // From (5, 7) the offsets reach the building at (5, 5), then (5, 4) and (5, 2): sight may end
    // in a building but does not go on through it.
    EXPECT_TRUE(Lists(calc, 5, 7, 0, -2));   // looking into its front
    EXPECT_FALSE(Lists(calc, 5, 7, 0, -3));  // the street just behind it
    EXPECT_FALSE(Lists(calc, 5, 7, 0, -5));
    EXPECT_FALSE(Lists(calc, 5, 3, 0, 2));   // from behind, no way in

    MakeStreets(11, 11);
    PutBuilding(5, 5, 0, SOLID);
    grid = Grid();
    VisibilityCalculator solid(grid.data(), mWidth, mHeight);
    EXPECT_FALSE(Lists(solid, 5, 7, 0, -2));
}

TEST_F(VisibilityCalculatorTest, ACornerShopsCornerTileAlsoLooksOutSideways)
{
    for (int shape : {2, 0})
    {
        MakeStreets(9, 9);
        BuildingTile* owner = PutBuilding(4, 3, 0, FRONTED);
        // Shape 2 opens the side of the corner tile and shape 0 leaves it shut. The shape is set
        // on the owner, so the corner tile at (4, 4) has to find it through SetOwner's link.
        owner->SetShopShape(shape);
        PutBuilding(4, 4, 0, FRONTED, owner);
        std::vector<Tile*> grid = Grid();
        VisibilityCalculator calc(grid.data(), mWidth, mHeight);
        // The corner tile (the owner's (0, 1) neighbour) has a street at (-1, 0).
        EXPECT_EQ(shape == 2, calc.IsBuildingClear(4, 4, 2)) << "shape " << shape;
        EXPECT_FALSE(calc.IsBuildingClear(4, 4, 1));
        EXPECT_TRUE(calc.IsBuildingClear(4, 4, 4));
    }
}

TEST_F(VisibilityCalculatorTest, ShowFromMarksTheNearCellsAndClearsTheLastView)
{
    MakeStreets(15, 15);
    std::vector<Tile*> grid = Grid();
    VisibilityCalculator calc(grid.data(), mWidth, mHeight);
    calc.ShowFrom(2, 2);
    // The second view has to wipe the first: (2, 3) lies 5 and 4 cells away from (7, 7), too far
    // for the new view to mark it again.
    calc.ShowFrom(7, 7);
    EXPECT_EQ(-1, calc.GetSecondMark(2, 3));
    EXPECT_EQ(0, calc.GetFirstMark(7, 7));
    EXPECT_EQ(-1, calc.GetFirstMark(2, 2));
    int beyond = 0;
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x)
        {
            const int d = (x - 7) * (x - 7) + (y - 7) * (y - 7);
            if (d > 0 && d <= 25)
            {
                EXPECT_EQ(1, calc.GetSecondMark(x, y)) << x << "," << y;
            }
            // 25 is distance 5 squared. The next possible value is 26, as for (5, 1); since lists
            // run nearest first, one such cell is marked before the walk stops.
            if (d > 25)
                beyond += calc.GetSecondMark(x, y) == 1;
        }
    // The walk stops after the first offset past distance 5.
    EXPECT_EQ(1, beyond);
    calc.ShowFrom(-1, 40);
    EXPECT_EQ(-1, calc.GetFirstMark(7, 7));
    EXPECT_EQ(-1, calc.GetSecondMark(7, 8));
}

TEST_F(VisibilityCalculatorTest, AFileThatCannotBeOpenedIsNotWritten)
{
    MakeStreets(3, 3);
    std::vector<Tile*> grid = Grid();
    VisibilityCalculator calc(grid.data(), mWidth, mHeight);
    EXPECT_FALSE(calc.Write("no/such/folder/city.vis"));
    EXPECT_FALSE(TestSupport::FileExists("no/such/folder/city.vis"));

    // An empty grid still writes a file the game reads.
    VisibilityCalculator empty(nullptr, 4, 4);
    // A null grid counts as 0 by 0 whatever size is passed, here 4 by 4, and the file is still
    // complete enough to load.
    ASSERT_TRUE(empty.Write("empty.vis"));
    VisibilityMap map;
    ASSERT_TRUE(map.Load("empty.vis"));
    EXPECT_EQ(0, map.GetWidth());
}

} // namespace
