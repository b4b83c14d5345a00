/*
 * Tests per-tile lists of visible offsets: loading them from bytes, walking them with a cursor and
 * filling them in for buildings. The first tests write small .vis files, load them and compare
 * direct visibility answers and cursor results. The later ones place a building on a small map,
 * let the visibility map compute the lists of its tiles and check which rows see each other and
 * the street. A query must be started with BeginQuery before HasNext and Next are used, and the
 * current map is a global that the tests set and put back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/map/logic/Map.h"
#include "game/map/sight/VisibilityMap.h"
#include "tests/game/map/BuildingShapeSupport.h"
#include "tests/support/TempFolder.h"

namespace
{
// Steps relative to the tile that owns the list; the cursor adds them to its origin and returns
// map positions.
typedef std::vector<VX::Vec2i> Offsets;

// Appends the value lowest byte first. The cast to unsigned makes negative numbers usable too: -1
// becomes four FF bytes.
void PutInt(std::string& out, int v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((static_cast<unsigned>(v) >> (8 * i)) & 0xFF);
}

// The bytes of a .vis file: per tile a 16-bit count and its (dx, dy) bytes.
std::string VisBytes(int width, int height, const std::vector<Offsets>& lists)
{
    std::string out;
    PutInt(out, width);
    PutInt(out, height);
    for (const Offsets& list : lists)
    {
        out += static_cast<char>(list.size() & 0xFF);
        out += static_cast<char>((list.size() >> 8) & 0xFF);
        for (const VX::Vec2i& o : list)
        {
            out += static_cast<char>(static_cast<int8_t>(o.x));
            out += static_cast<char>(static_cast<int8_t>(o.y));
        }
    }
    return out;
}

// Walks the running query to its end and uses it up, so every call needs a BeginQuery before it.
std::vector<VX::Vec2i> Drain(VisibilityMap& vis)
{
    std::vector<VX::Vec2i> out;
    while (vis.HasNext())
        out.push_back(vis.Next());
    return out;
}
} // namespace

TEST(VisibilityMapTest, LoadsGoldenBytesAndAnswersVisibility)
{
    TestSupport::TempFolder folder;
    // 2 x 1: tile (0, 0) sees (1, 0); tile (1, 0) sees nothing (count -1).
    const std::string golden("\x02\x00\x00\x00\x01\x00\x00\x00"
                             "\x01\x00\x01\x00"
                             "\xff\xff",
                             14);
    TestSupport::WriteFile("a.vis", golden);
    VisibilityMap vis;
    ASSERT_TRUE(vis.Load("a.vis"));
    EXPECT_EQ(vis.GetWidth(), 2);
    EXPECT_EQ(vis.GetHeight(), 1);
    EXPECT_TRUE(vis.IsVisible(VX::Vec2i(0, 0), VX::Vec2i(1, 0)));
    EXPECT_FALSE(vis.IsVisible(VX::Vec2i(1, 0), VX::Vec2i(0, 0)));
    // A tile on the grid sees itself even when its list is empty; a position off the grid does
    // not, and a query started there does not even give its origin.
    EXPECT_TRUE(vis.IsVisible(VX::Vec2i(1, 0), VX::Vec2i(1, 0)));
    EXPECT_FALSE(vis.IsVisible(VX::Vec2i(0, 0), VX::Vec2i(2, 0)));
    EXPECT_FALSE(vis.IsVisible(VX::Vec2i(-1, 0), VX::Vec2i(-1, 0)));
    vis.BeginQuery(5, 5, 0, 10, true, false);
    EXPECT_FALSE(vis.HasNext());
}

TEST(VisibilityMapTest, DamagedFilesAreRefusedAndTheOldListsKept)
{
    TestSupport::TempFolder folder;
    TestSupport::WriteFile("good.vis", VisBytes(2, 2, {{VX::Vec2i(1, 1)}, {}, {}, {}}));
    // 100000 * 100000 is 10,000,000,000, more than a 32-bit int holds, so the size must be refused
    // before it is used to reserve or read anything.
    std::string huge;
    PutInt(huge, 100000);
    PutInt(huge, 100000);
    std::string negative;
    PutInt(negative, -1);
    PutInt(negative, 4);
    std::string overCount = VisBytes(1, 1, {{}});
    // Byte 8 is the low half of the first tile's count, right after the two size ints.
    overCount[8] = 0x10; // 16 offsets, none stored
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // The cut file is 14 bytes long when whole; keeping 13 breaks off in the middle of the last
    // tile's count.
    const std::vector<Case> cases = {
        {"empty.vis", ""},
        {"short.vis", std::string("\x01\x00\x00", 3)},
        {"huge.vis", huge},
        {"negative.vis", negative},
        {"cut.vis", VisBytes(2, 1, {{VX::Vec2i(1, 0)}, {}}).substr(0, 13)},
        {"overcount.vis", overCount},
    };
    for (const Case& c : cases)
    {
        TestSupport::WriteFile(c.name, c.bytes);
        VisibilityMap vis;
        // A good file goes in first, so the checks after the failed load can see that its size and
        // lists are still there.
        ASSERT_TRUE(vis.Load("good.vis"));
        EXPECT_FALSE(vis.Load(c.name)) << c.name;
        EXPECT_EQ(vis.GetWidth(), 2) << c.name;
        EXPECT_TRUE(vis.IsVisible(VX::Vec2i(0, 0), VX::Vec2i(1, 1))) << c.name;
    }
    VisibilityMap vis;
    EXPECT_FALSE(vis.Load("missing.vis"));
    EXPECT_EQ(vis.GetWidth(), 0);
}

TEST(VisibilityMapTest, CursorKeepsRangeAndFacing)
{
    TestSupport::TempFolder folder;
    const Offsets list = {VX::Vec2i(-1, 0), VX::Vec2i(0, -1), VX::Vec2i(1, 0),  VX::Vec2i(1, -1),
                          VX::Vec2i(-1, 1), VX::Vec2i(-2, -2), VX::Vec2i(3, 3), VX::Vec2i(0, 1)};
    TestSupport::WriteFile("c.vis", VisBytes(2, 1, {list, {}}));
    VisibilityMap vis;
    ASSERT_TRUE(vis.Load("c.vis"));
    Map* saved = gMap;
    // No map is current during the queries, so the results depend on the loaded list, the
    // direction and the range.
    gMap = nullptr;
    struct Case
    {
        int x, direction, range;
        bool all;
        std::vector<VX::Vec2i> expected;
    };
    const VX::Vec2i o(0, 0);
    // The cursor gives the origin first and then the list in its stored order. It ends at the
    // first step beyond the range instead of skipping it: in the last case (3, 3) is about 4.24
    // away against a range of 3, so (0, 1) behind it in the list is not reached. Direction 16
    // leaves nothing out, and the all flag switches the facing test off.
    const std::vector<Case> cases = {
        {1, 0, 10, false, {VX::Vec2i(1, 0)}},
        {0, 2, 10, false, {o, VX::Vec2i(1, 0), VX::Vec2i(1, -1), VX::Vec2i(-1, 1), VX::Vec2i(3, 3), VX::Vec2i(0, 1)}},
        {0, 16, 10, false, {o, VX::Vec2i(-1, 0), VX::Vec2i(0, -1), VX::Vec2i(1, 0), VX::Vec2i(1, -1), VX::Vec2i(-1, 1),
                            VX::Vec2i(-2, -2), VX::Vec2i(3, 3), VX::Vec2i(0, 1)}},
        // Range 2 stops at (3, 3) although (0, 1) after it is nearer.
        {0, 3, 2, true, {o, VX::Vec2i(-1, 0), VX::Vec2i(0, -1), VX::Vec2i(1, 0), VX::Vec2i(1, -1), VX::Vec2i(-1, 1)}},
        {0, 8, 3, false, {o, VX::Vec2i(-1, 0), VX::Vec2i(0, -1), VX::Vec2i(-1, 1), VX::Vec2i(-2, -2)}},
    };
    for (const Case& c : cases)
    {
        vis.BeginQuery(c.x, 0, c.direction, c.range, c.all, false);
        std::vector<VX::Vec2i> got = Drain(vis);
        std::vector<VX::Vec2i> expected = c.expected;
        if (c.x == 1)
            expected = {VX::Vec2i(1, 0)}; // an empty list gives the origin alone
        EXPECT_EQ(got, expected) << "direction " << c.direction << " range " << c.range;
    }
    gMap = saved;
}

TEST(VisibilityMapTest, BehindTestsFollowTheDirectionTable)
{
    struct Case
    {
        int direction, dx, dy;
        bool behind;
    };
    // A step level with the viewer is not behind: for direction 0, (-1, 0) is behind but (0, 5) is
    // not. The slanted directions have pairs close to their dividing line, such as (-2, 1) and
    // (-3, 1) for direction 3. Values outside 0 to 15 have nothing behind them.
    const Case cases[] = {
        {0, -1, 0, true},  {0, 0, 5, false},  {1, -1, 1, true},  {1, -1, 2, false}, {2, -1, 0, true},
        {2, 1, -1, false}, {3, -2, 1, false}, {3, -3, 1, true},  {4, 0, -1, true},  {5, 2, 1, false},
        {5, 3, 1, true},   {6, 1, 0, true},   {7, 1, 1, true},   {7, 1, 2, false},  {8, 1, 0, true},
        {9, 0, 1, true},   {10, -1, 1, false}, {11, 1, 1, true},  {12, 0, 1, true},  {13, -1, 0, true},
        {14, 0, 1, true},  {15, 0, 1, true},  {15, 1, 2, false}, {16, -5, -5, false}, {-1, -5, -5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VisibilityMap::IsBehind(c.direction, c.dx, c.dy), c.behind)
            << c.direction << " (" << c.dx << ", " << c.dy << ")";
}

TEST(VisibilityMapTest, SortedInsertionKeepsOrderAndDropsDuplicates)
{
    Offsets list;
    // The order is by distance, and equal distances keep the order of insertion: (1, 0) stays
    // before (0, 1), and (0, 2) before (-2, 0). The second (1, 0) is dropped.
    for (const VX::Vec2i& o : {VX::Vec2i(0, 2), VX::Vec2i(1, 0), VX::Vec2i(0, 1), VX::Vec2i(1, 0), VX::Vec2i(-2, 0),
                               VX::Vec2i(1, 1)})
        VisibilityMap::InsertSorted(list, o);
    EXPECT_EQ(list, (Offsets{VX::Vec2i(1, 0), VX::Vec2i(0, 1), VX::Vec2i(1, 1), VX::Vec2i(0, 2), VX::Vec2i(-2, 0)}));
}

namespace
{
// A 6 x 6 city with one 2 x 3 building at (1, 1) whose back is its first row;
// the street tile (1, 4) in front of it sees two tiles further out.
class BuildingVisibilityFixture : public ::testing::Test
{
protected:
    BuildingVisibilityFixture() : mMap(6, 6)
    {
        std::vector<Offsets> lists(36);
        // Entry 25 is tile (1, 4). Its steps lead to (1, 5) and (2, 5).
        lists[1 + 4 * 6] = {VX::Vec2i(0, 1), VX::Vec2i(1, 1)};
        TestSupport::WriteFile("city.vis", VisBytes(6, 6, lists));
        mSaved = gMap;
        gMap = &mMap;
    }
    ~BuildingVisibilityFixture() override
    {
        gMap = mSaved;
        // The buildings are deleted here because mMap is destroyed after this body, so they go
        // while their map still exists.
        Building::DeleteAll();
    }
    // The building with that many back rows; a police station keeps its back
    // a room of its own, the plain building does not.
    void Place(int backDepth, EBuildingType type)
    {
        // The building covers x 1 to 2 and y 1 to 3, so row 3 is its front and row 4 the street
        // before it.
        mBuilding = BuildingShapeSupport::Place(nullptr, mMap, 1, 1, 2, 3, 0, backDepth, type);
    }
    TestSupport::TempFolder mFolder;
    Map mMap;
    Map* mSaved;
    Building* mBuilding = nullptr;
};
} // namespace

TEST_F(BuildingVisibilityFixture, SeparateBackSeesOnlyItsOwnRows)
{
    VisibilityMap vis;
    ASSERT_TRUE(vis.Load("city.vis"));
    Place(1, EBuildingType::POLICESTATION);
    ASSERT_TRUE(mBuilding->GetBusiness()->HasSeparateBack());
    vis.ComputeAllBuildings(&mMap);
    // With one back row kept separate, (1, 1) sees just its neighbour (2, 1). Tile (1, 2) sees the
    // rest of rows 2 and 3 and the street tiles (1, 4) and (2, 4), but nothing of the back.
    EXPECT_EQ(*vis.GetList(VX::Vec2i(1, 1)), (Offsets{VX::Vec2i(1, 0)}));
    EXPECT_EQ(*vis.GetList(VX::Vec2i(1, 2)),
              (Offsets{VX::Vec2i(1, 0), VX::Vec2i(0, 1), VX::Vec2i(1, 1), VX::Vec2i(0, 2), VX::Vec2i(1, 2)}));
    EXPECT_FALSE(vis.IsVisible(VX::Vec2i(1, 1), VX::Vec2i(1, 3)));
    // The front row looks out over the street tile's own view.
    ASSERT_NE(vis.GetAlternativeList(VX::Vec2i(1, 3)), nullptr);
    // Seen from (1, 3), the street tile is (0, 1). Its own steps (0, 1) and (1, 1) are moved by
    // that much and become (0, 2) and (1, 2).
    EXPECT_EQ(*vis.GetAlternativeList(VX::Vec2i(1, 3)), (Offsets{VX::Vec2i(0, 1), VX::Vec2i(0, 2), VX::Vec2i(1, 2)}));
    EXPECT_EQ(vis.GetAlternativeList(VX::Vec2i(1, 2)), nullptr);
    // Looking out walks the alternative list; inside, every direction counts.
    vis.BeginQuery(1, 3, 12, 10, false, true);
    EXPECT_EQ(Drain(vis), (std::vector<VX::Vec2i>{VX::Vec2i(1, 3)}));
    vis.BeginQuery(1, 3, 12, 10, false, false);
    // The normal list ignores the facing inside a building: the origin and five steps come out
    // although some lie behind.
    EXPECT_EQ(Drain(vis).size(), 6u);
}

TEST_F(BuildingVisibilityFixture, OpenBackSeesTheWholeBuildingAndTheStreetRow)
{
    VisibilityMap vis;
    ASSERT_TRUE(vis.Load("city.vis"));
    Place(1, EBuildingType::NONE);
    ASSERT_FALSE(mBuilding->GetBusiness()->HasSeparateBack());
    vis.ComputeBuildingVisibility(&mMap, mBuilding, true);
    const Offsets* back = vis.GetList(VX::Vec2i(1, 1));
    ASSERT_NE(back, nullptr);
    // The two columns of rows 1 to 4 make 8 tiles; the tile itself is not in its own list, which
    // leaves 7.
    EXPECT_EQ(back->size(), 7u);
    for (int y = 1; y <= 4; ++y)
        for (int x = 1; x <= 2; ++x)
            EXPECT_TRUE(vis.IsVisible(VX::Vec2i(1, 1), VX::Vec2i(x, y))) << x << ", " << y;
    EXPECT_FALSE(vis.IsVisible(VX::Vec2i(1, 1), VX::Vec2i(0, 1)));
}

TEST_F(BuildingVisibilityFixture, GridSmallerThanTheMapSkipsTheTilesOutside)
{
    // The lists cover 2 x 2 tiles while the map has 6 x 6, so (1, 1) is the one building tile that
    // has a list.
    TestSupport::WriteFile("small.vis", VisBytes(2, 2, std::vector<Offsets>(4)));
    VisibilityMap vis;
    ASSERT_TRUE(vis.Load("small.vis"));
    Place(0, EBuildingType::NONE);
    vis.ComputeAllBuildings(&mMap);
    // The list may still point at tiles outside the grid: (0, 3) leads to (1, 4). Just the owner
    // of a list has to lie inside, which is why (2, 2) gives null.
    EXPECT_EQ(*vis.GetList(VX::Vec2i(1, 1)), (Offsets{VX::Vec2i(1, 0), VX::Vec2i(0, 1), VX::Vec2i(1, 1),
                                                      VX::Vec2i(0, 2), VX::Vec2i(1, 2), VX::Vec2i(0, 3),
                                                      VX::Vec2i(1, 3)}));
    EXPECT_EQ(vis.GetList(VX::Vec2i(2, 2)), nullptr);
}
