/*
 * Checks the map's grid of cells: which cells a search accepts, how world points become cells, how
 * the nearest fitting cell is found, and how costs are loaded, copied and derived. Most tests
 * build a small map by hand, set costs or buildings straight into its cells, and compare the
 * answers with values worked out in advance. The exceptions to that isolation are the global game
 * step, the tile engine and visibility map pointers, and the buildings, which tests that create
 * them release together at their end through Building::DeleteAll.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/sim/GameTime.h"
#include "game/families/Building.h"
#include "game/map/logic/Map.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/map/tiles/TileEngine.h"
#include "tests/support/TempFolder.h"

namespace
{
// Packs one cost map cell into three bytes: the cost, then the flags with the low byte first.
// Masking with 0xFF lets a cost of -1 go out as the single byte 0xFF.
std::string Record(int cost, int flags)
{
    std::string r;
    r += static_cast<char>(cost & 0xFF);
    r += static_cast<char>(flags & 0xFF);
    r += static_cast<char>((flags >> 8) & 0xFF);
    return r;
}

// A .vis file of width x height tiles whose lists are all empty.
std::string EmptyVisibility(int width, int height)
{
    // The header is width then height, each as four bytes, lowest first. Two zero bytes per tile
    // follow, so a 6 x 6 map takes 8 + 72 = 80 bytes.
    std::string out;
    for (int v : {width, height})
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
    out += std::string(static_cast<size_t>(width * height) * 2, '\0');
    return out;
}
} // namespace

// Walks the cost bands at their edges: 1 is pavement, 5 to 9 are accepted as road and 10 only by
// AMS_ANY, while 0 is refused even there. A cell of cost -1 is accepted only through its building,
// and only if the mode allows buildings. The AMS_NOT_BLOCK flags are vetoes, so a cell that
// matches by cost or building is still refused when it carries the named block.
TEST(MapTest, SearchModesAcceptCellsInTheirOrder)
{
    Building* building = new Building(EBuildingType::NONE, VX::Vec2i(0, 0));
    struct Case
    {
        int cost;
        uint32_t mask;
        bool hasBuilding;
        int mode;
        bool accepted;
    };
    const Case cases[] = {
        {1, 0, false, AMS_PAVEMENT, true},
        {1, 0, false, AMS_ROAD, false},
        {5, 0, false, AMS_ROAD, true},
        {5, 0, false, AMS_ANY, true},
        {5, 0, false, AMS_PAVEMENT, false},
        {9, 0, false, AMS_ROAD, true},
        {10, 0, false, AMS_ROAD, false},
        {10, 0, false, AMS_ANY, true},
        {-1, 0, true, AMS_ANY, true},
        {-1, 0, true, AMS_BUILDING, true},
        {-1, 0, true, AMS_PAVEMENT | AMS_ROAD, false},
        {-1, 0, false, AMS_ANY, false},
        {0, 0, false, AMS_ANY, false},
        {1, AM_BLOCK_A, false, AMS_ANY | AMS_NOT_BLOCK_A, false},
        {1, AM_BLOCK_A, false, AMS_ANY | AMS_NOT_BLOCK_B, true},
        {1, AM_BLOCK_B, false, AMS_PAVEMENT | AMS_NOT_BLOCK_B, false},
        {-1, AM_BLOCK_A, true, AMS_BUILDING | AMS_NOT_BLOCK_A, false},
    };
    for (const Case& c : cases)
    {
        MapElement element;
        element.mCost = static_cast<int8_t>(c.cost);
        element.mAccessMask = c.mask;
        element.mBuilding = c.hasBuilding ? building : nullptr;
        EXPECT_EQ(Map::IsAMSearchAccesible(&element, c.mode), c.accepted)
            << "cost " << c.cost << " mask " << c.mask << " mode " << c.mode;
    }
    // A null element, which is what GetElement gives for a point outside the map, is refused
    // rather than read.
    EXPECT_FALSE(Map::IsAMSearchAccesible(nullptr, AMS_ANY));
    Building::DeleteAll();
}

// Cells are 5 units wide and the fraction is cut off, not floored. So x = -1 gives -0.2 and still
// lands in column 0, while x = -5 gives -1 and is outside. On this 4 x 3 map the upper ends are x
// = 20 and y = 15, both already outside.
TEST(MapTest, WorldPointsTruncateTowardZero)
{
    Map map(4, 3);
    struct Case
    {
        float x, y;
        int cx, cy; // -1: outside
    };
    const Case cases[] = {
        {-1.0f, 0.0f, 0, 0}, {-5.0f, 0.0f, -1, -1}, {4.99f, 14.99f, 0, 2}, {5.0f, 0.0f, 1, 0},
        {19.99f, 0.0f, 3, 0}, {20.0f, 0.0f, -1, -1}, {0.0f, 15.0f, -1, -1}, {1e30f, 0.0f, -1, -1},
    };
    for (const Case& c : cases)
    {
        const MapElement* element = map.GetElement(VX::Vec2f(c.x, c.y));
        if (c.cx < 0)
            EXPECT_EQ(element, nullptr) << c.x << "," << c.y;
        else
            EXPECT_EQ(element, map.GetElementTilePos(VX::Vec2i(c.cx, c.cy))) << c.x << "," << c.y;
    }
    EXPECT_EQ(map.GetTilePos(VX::Vec2f(-0.5f, 7.5f)), VX::Vec2i(0, 1));
    // With true the point is the middle of the cell: (2 + 0.5) * 5 = 12.5 and (1 + 0.5) * 5 = 7.5.
    const VX::Vec2f centre = map.TilePos2DonCoords(VX::Vec2i(2, 1), true);
    EXPECT_FLOAT_EQ(centre.x, 12.5f);
    EXPECT_FLOAT_EQ(centre.y, 7.5f);
}

TEST(MapTest, NearestAccessibleWalksRingsClockwiseCornerLast)
{
    // All cells start blocked, so each search can only meet the cells opened by hand and the
    // result shows the order of the ring around (4, 4).
    Map map(9, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            map.SetCost(VX::Vec2i(x, y), -1);
    // A single neighbour to the right is found on the first ring.
    map.SetCost(VX::Vec2i(5, 4), 1);
    EXPECT_EQ(map.GetNearestAccesible(VX::Vec2i(4, 4), AMS_PAVEMENT), VX::Vec2i(5, 4));
    // The top-left corner is tested last: the bottom-left cell comes first.
    map.SetCost(VX::Vec2i(5, 4), -1);
    map.SetCost(VX::Vec2i(3, 3), 1);
    map.SetCost(VX::Vec2i(3, 4), 1);
    EXPECT_EQ(map.GetNearestAccesible(VX::Vec2i(4, 4), AMS_PAVEMENT), VX::Vec2i(3, 4));
    // The cell right of the corner comes first of all.
    map.SetCost(VX::Vec2i(4, 3), 1);
    EXPECT_EQ(map.GetNearestAccesible(VX::Vec2i(4, 4), AMS_PAVEMENT), VX::Vec2i(4, 3));
    // Nothing accepted anywhere.
    Map empty(5, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            empty.SetCost(VX::Vec2i(x, y), -1);
    // A failed search answers (0, 0) although that cell is blocked too, so the result alone does
    // not tell a caller that something was found.
    EXPECT_EQ(empty.GetNearestAccesible(VX::Vec2i(2, 2), AMS_ANY), VX::Vec2i(0, 0));
}

// The search for a building is answered from what the map keeps of earlier
// searches; it must find what the rings find on the footprints as they stand
// now. The same rings with a blocking flag no cell has are the uncached search.
TEST(MapTest, NearestBuildingIsWhatTheRingsFindWhileFootprintsChange)
{
    Building* shop = new Building(EBuildingType::NONE, VX::Vec2i(0, 0));
    Building* other = new Building(EBuildingType::NONE, VX::Vec2i(0, 0));
    const int w = 17;
    const int h = 11;
    Map map(w, h);
    // Starts two cells outside the map on each side as well, since searches may begin there. A
    // failed ASSERT leaves only this lambda, and the test goes on with its next step.
    auto everyCellAsTheRings = [&](const char* when) {
        for (int y = -2; y < h + 2; ++y)
            for (int x = -2; x < w + 2; ++x)
            {
                const VX::Vec2i cell(x, y);
                ASSERT_EQ(map.GetNearestAccesible(cell, AMS_BUILDING),
                          map.GetNearestAccesible(cell, AMS_BUILDING | AMS_NOT_BLOCK_A))
                    << when << ": from " << x << "," << y;
            }
    };
    // No building at all: every search gives up on (0, 0).
    everyCellAsTheRings("no building");
    EXPECT_EQ(map.GetNearestAccesible(VX::Vec2i(8, 5), AMS_BUILDING), VX::Vec2i(0, 0));
    // Two footprints; ties between them go by the rings' order.
    for (const VX::Vec2i& cell : {VX::Vec2i(3, 2), VX::Vec2i(4, 2), VX::Vec2i(13, 8)})
        map.GetElementTilePos(cell)->mBuilding = cell.x < 10 ? shop : other;
    // The buildings were written straight into the cells within the same game step, so the map has
    // to be told that answers kept from the empty grid no longer hold.
    map.FootprintsChanged();
    everyCellAsTheRings("two footprints");
    // From (8, 5) the cell (4, 2) is on ring 4, the larger of 4 columns and 3 rows, and (13, 8) is
    // on ring 5.
    EXPECT_EQ(map.GetNearestAccesible(VX::Vec2i(8, 5), AMS_BUILDING), VX::Vec2i(4, 2));
    // A building gone is not answered any more, even within the step: on the
    // fifth ring the right side comes before the left.
    map.GetElementTilePos(VX::Vec2i(4, 2))->mBuilding = nullptr;
    // With (4, 2) cleared, the shop's other cell (3, 2) and (13, 8) both lie on ring 5, so the
    // order within the ring decides. FootprintsChanged is deliberately not called here.
    EXPECT_EQ(map.GetNearestAccesible(VX::Vec2i(8, 5), AMS_BUILDING), VX::Vec2i(13, 8));
    everyCellAsTheRings("a cell of the shop gone");
    // A footprint written without a word is noticed by the next step.
    map.GetElementTilePos(VX::Vec2i(9, 5))->mBuilding = other;
    // Moving the step on is the only signal the map gets about the new cell at (9, 5), which lies
    // on ring 1.
    gGameTime.SetStep(gGameTime.GetStep() + 1);
    EXPECT_EQ(map.GetNearestAccesible(VX::Vec2i(8, 5), AMS_BUILDING), VX::Vec2i(9, 5));
    everyCellAsTheRings("a footprint added");
    Building::DeleteAll();
}

TEST(MapTest, CostMapRowsMirrorAndShortFilesStopAtTheirEnd)
{
    TestSupport::TempFolder folder("costmap");
    std::string bytes;
    // Record i has cost i + 1 and flags with i in the high byte, so each cell shows which record
    // it was read from.
    for (int i = 0; i < 6; ++i)
        bytes += Record(i + 1, 0x0100 * i + 0x04);
    TestSupport::WriteFile("full.cmp", bytes);
    Map map(3, 2);
    // The last argument turns on the mirroring within a row; the loads below pass false and keep
    // the file's order.
    ASSERT_TRUE(map.LoadCostMap("full.cmp", true, true));
    // Row 0's first record lands in the last column.
    EXPECT_EQ(map.GetCost(VX::Vec2i(2, 0)), 1);
    EXPECT_EQ(map.GetCost(VX::Vec2i(0, 0)), 3);
    // Row 1 begins with record 3, which mirroring puts in column 2: flags 0x0300 + 0x04.
    EXPECT_EQ(map.GetAccessMask(VX::Vec2i(2, 1)), 0x0304u);
    EXPECT_EQ(map.GetCost(VX::Vec2i(0, 1)), 6);

    // Signed costs; a short file fills what it holds and reports its size.
    TestSupport::WriteFile("short.cmp", Record(-1, 3) + Record(7, 0) + "\x05");
    Map partial(3, 2);
    // Marks the third cell beforehand. The file holds two whole records and one stray byte, 7
    // bytes instead of 3 * 2 * 3 = 18, and that byte must not overwrite the 4.
    partial.SetCost(VX::Vec2i(2, 0), 4);
    testing::internal::CaptureStdout();
    // A wrong size is only reported and the load still succeeds; false is kept for a file that
    // can't be opened.
    EXPECT_TRUE(partial.LoadCostMap("short.cmp", true, false));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("LoadCostmap: invalid size: 7 should be: 18 (tga res 3x2) filename: short.cmp"),
              std::string::npos)
        << out;
    EXPECT_EQ(partial.GetCost(VX::Vec2i(0, 0)), -1);
    EXPECT_EQ(partial.GetAccessMask(VX::Vec2i(0, 0)), 3u);
    EXPECT_EQ(partial.GetCost(VX::Vec2i(1, 0)), 7);
    EXPECT_EQ(partial.GetCost(VX::Vec2i(2, 0)), 4);

    testing::internal::CaptureStdout();
    EXPECT_FALSE(partial.LoadCostMap("missing.cmp", true, false));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Map::LoadCostMap(): can't open missing.cmp"),
              std::string::npos);
}

// Despite its name, CopyMapTo writes into the map it is called on, reading from the argument and
// shifting it down by the given number of rows. It returns false when the source does not fit, yet
// the overlapping cells are copied all the same.
TEST(MapTest, CopyMapToCopiesOnlyCellsInsideBothMaps)
{
    Map front(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            front.SetCost(VX::Vec2i(x, y), static_cast<short>(10 + x + 2 * y));
    Map floor(3, 3);
    // A fitting source with a narrower width: no reads past its rows.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(floor.CopyMapTo(&front, 2));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Map::CopyMapTo()"), std::string::npos);
    EXPECT_EQ(floor.GetCost(VX::Vec2i(0, 2)), 10);
    EXPECT_EQ(floor.GetCost(VX::Vec2i(1, 2)), 11);
    // The source has no third column, so this cell keeps the 0 a new map starts with.
    EXPECT_EQ(floor.GetCost(VX::Vec2i(2, 2)), 0);

    Map same(2, 4);
    EXPECT_TRUE(same.CopyMapTo(&front, 2));
    // Source cell (1, 1) holds 10 + 1 + 2 = 13 and moves down two rows.
    EXPECT_EQ(same.GetCost(VX::Vec2i(1, 3)), 13);
    EXPECT_EQ(same.GetCost(VX::Vec2i(1, 1)), 0);
    // Taller than the rows left, or a negative offset: only the overlap.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(same.CopyMapTo(&front, 3));
    EXPECT_FALSE(same.CopyMapTo(&front, -1));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(same.GetCost(VX::Vec2i(0, 3)), 10);
    // At offset -1 the source's row 0 falls off the top and its row 1, starting with 12, lands in
    // row 0.
    EXPECT_EQ(same.GetCost(VX::Vec2i(0, 0)), 12);
}

// A 4 x 4 map has both kinds of cell, twelve on the border and four inside, and all must come out
// with cost -1 and mask 3.
TEST(MapTest, WithoutTilesEveryCellAndTheBorderIsBlocked)
{
    Map map(4, 4);
    map.DetermineCostMap();
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            EXPECT_EQ(map.GetCost(VX::Vec2i(x, y)), -1);
            EXPECT_EQ(map.GetAccessMask(VX::Vec2i(x, y)), 3u);
        }
    }
}

// A back part maps to NONE, and so do some whole businesses, so NONE is an ordinary answer that
// callers have to expect.
TEST(MapTest, FrontBusinessesCreateTheirBuildingTypes)
{
    EXPECT_EQ(Map::BuildingTypeForBusiness(EBusinessType::GARAGE), EBuildingType::GARAGE);
    EXPECT_EQ(Map::BuildingTypeForBusiness(EBusinessType::POLICESTATION_FRONT), EBuildingType::POLICESTATION);
    EXPECT_EQ(Map::BuildingTypeForBusiness(EBusinessType::ARMS_DEALER_2), EBuildingType::ARMSDEALER_2);
    EXPECT_EQ(Map::BuildingTypeForBusiness(EBusinessType::DEMOLISHED_3X5_FRONT), EBuildingType::DEMOLISHED_3X5);
    EXPECT_EQ(Map::BuildingTypeForBusiness(EBusinessType::SAFEHOUSE_BACK_1), EBuildingType::NONE);
    EXPECT_EQ(Map::BuildingTypeForBusiness(EBusinessType::KARAOKE_BAR), EBuildingType::NONE);
    EXPECT_EQ(Map::BuildingTypeForBusiness(EBusinessType::CASINO_BOAT), EBuildingType::NONE);
}

TEST(MapTest, ElementListsKeepArrivalOrder)
{
    MapElement element;
    // Made-up addresses will do because the lists only store and compare the pointers; nothing
    // here may dereference them.
    Character* a = reinterpret_cast<Character*>(0x10);
    Character* b = reinterpret_cast<Character*>(0x20);
    element.AddCharacter(a);
    element.AddCharacter(b);
    element.AddCharacter(a);
    // One removal must leave no trace of a character that was added twice.
    element.RemoveCharacter(a);
    ASSERT_EQ(element.mCharacters.size(), 1u);
    EXPECT_EQ(element.mCharacters.front(), b);
}

TEST(MapTest, InitBuildingsHasTheVisibilityMapComputeTheBuildingsLists)
{
    TestSupport::TempFolder folder;
    TestSupport::WriteFile("city.vis", EmptyVisibility(6, 6));
    TileEngine* savedEngine = gTileEngine;
    VisibilityMap* savedVisibility = gVisibilityMap;
    // InitBuildings reads the global engine, so it is cleared to leave the buildings set by hand
    // as the only input.
    gTileEngine = nullptr;
    Map map(6, 6);
    // A 2 x 3 building at (1, 1), sized as a set-up of its own sizes it.
    Building* building = new Building(EBuildingType::NONE, VX::Vec2i(1, 1));
    building->SetSizes(VX::Vec2i(2, 3), VX::Vec2i(2, 0));
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 2; ++x)
            map.GetElementTilePos(VX::Vec2i(x, y))->mBuilding = building;
    VisibilityMap expected;
    ASSERT_TRUE(expected.Load("city.vis"));
    expected.ComputeAllBuildings(&map);
    // Guards the comparison below, which would prove nothing if the expected lists were empty as
    // well.
    ASSERT_FALSE(expected.GetList(VX::Vec2i(1, 1))->empty());

    // Without a visibility map nothing is computed and nothing breaks.
    VisibilityMap vis;
    ASSERT_TRUE(vis.Load("city.vis"));
    gVisibilityMap = nullptr;
    map.InitBuildings();
    EXPECT_TRUE(vis.GetList(VX::Vec2i(1, 1))->empty());

    gVisibilityMap = &vis;
    map.InitBuildings();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(*vis.GetList(VX::Vec2i(x, y)), *expected.GetList(VX::Vec2i(x, y))) << x << ", " << y;

    // The global points at a local object, so it has to be put back before vis goes out of scope.
    gVisibilityMap = savedVisibility;
    gTileEngine = savedEngine;
    Building::DeleteAll();
}
