/*
 * Checks how a tile map is split into numbered rooms, how paths between room pairs are kept, and
 * how both are stored in and read from a binary file. Each test draws a small map as text rows,
 * and Build turns these into a Map plus the global path grid. RoomMap then writes its room numbers
 * onto the grid's patches, where the tests read them back through Room. Build must therefore run
 * before any RoomMap work. GoldenFile supplies a hand-made file with known bytes for the loading
 * tests, which damage it in chosen places.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/map/logic/CostPatch.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/logic/RoomMap.h"
#include "tests/support/TempFolder.h"

namespace
{
class RoomMapTest : public testing::Test
{
protected:
    void SetUp() override { mFolder.reset(new TestSupport::TempFolder("roommap")); }
    // Rows run top down as y and characters left to right as x; '#' becomes cost -1 and a digit
    // its own value, so '1' gives 1. The first row sets the width, so all rows need the same
    // length. A second call in one test replaces the map and rebuilds the grid from it.
    void Build(const std::vector<std::string>& rows)
    {
        delete mMap;
        mMap = new Map(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
        gMap = mMap;
        for (size_t y = 0; y < rows.size(); ++y)
            for (size_t x = 0; x < rows[y].size(); ++x)
                mMap->SetCost(VX::Vec2i(static_cast<int>(x), static_cast<int>(y)),
                              rows[y][x] == '#' ? -1 : rows[y][x] - '0');
        gPathGrid.BuildFromMap(*mMap);
    }
    int Room(int x, int y) const { return gPathGrid.GetTilePatch(VX::Vec2i(x, y))->GetRoom(); }
    void TearDown() override
    {
        // The grid is global and outlives the test, so it is emptied while the map it was built
        // from still exists.
        gPathGrid.Clear();
        delete mMap;
        gMap = nullptr;
        mFolder.reset();
    }
    // The console text is returned because it is how the tests tell a load from a generation. Only
    // one stdout capture can be open at a time, so callers must not have started their own.
    std::string Generate(RoomMap& rooms, const std::string& name)
    {
        testing::internal::CaptureStdout();
        rooms.LoadOrGenerate(name);
        return testing::internal::GetCapturedStdout();
    }

    Map* mMap = nullptr;
    std::unique_ptr<TestSupport::TempFolder> mFolder;
};

// Low byte first whatever the host's byte order: 0x1234 is appended as 34 12.
void U16(std::string& s, int v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

void U32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Rooms 3 (tiles (1, 1), (1, 2)) and 5 (tile (2, 1)); one pair (3, 5) crossing
// room 4 at distance 2.5.
std::string GoldenFile()
{
    // Layout: a leading word, the room count, then per room its number, tile count and x, y pairs;
    // after that the pair count, and per pair both rooms, the distance and the list of crossed
    // rooms. That makes 50 bytes.
    std::string s;
    U32(s, 0);
    U32(s, 2);
    U16(s, 3);
    U32(s, 2);
    U16(s, 1);
    U16(s, 1);
    U16(s, 1);
    U16(s, 2);
    U16(s, 5);
    U32(s, 1);
    U16(s, 2);
    U16(s, 1);
    U32(s, 1);
    U16(s, 3);
    U16(s, 5);
    // The bits of the float 2.5: exponent 128 gives a factor of 2, and the fraction 0x200000 gives
    // 1.25.
    U32(s, 0x40200000u);
    U32(s, 1);
    U16(s, 4);
    return s;
}
} // namespace

TEST_F(RoomMapTest, AnOpenThreeByThreeAreaIsOneRoom)
{
    Build({"#####", "#111#", "#111#", "#111#", "#####"});
    RoomMap rooms;
    const std::string out = Generate(rooms, "maps/open.rmp");
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x)
            EXPECT_EQ(Room(x, y), 1) << x << "," << y;
    EXPECT_EQ(Room(0, 0), -1);
    EXPECT_TRUE(rooms.IsReady());
    EXPECT_NE(out.find("Failed to load room map: 'maps/open.rmp'"), std::string::npos) << out;
    EXPECT_NE(out.find("Resulting number of outdoor rooms: 1"), std::string::npos) << out;
    EXPECT_NE(out.find("Done."), std::string::npos);
    EXPECT_TRUE(TestSupport::FileExists("maps/open.rmp"));
    // Each tile takes three right-aligned characters and a bar, with walls left blank.
    EXPECT_EQ(TestSupport::ReadFile("rooms.txt"), "   |   |   |   |   |\n"
                                                  "   |  1|  1|  1|   |\n"
                                                  "   |  1|  1|  1|   |\n"
                                                  "   |  1|  1|  1|   |\n"
                                                  "   |   |   |   |   |\n");
}

TEST_F(RoomMapTest, IsolatedAreasAreReportedAndStillStored)
{
    Build({"#######", "#11#11#", "#11#11#", "#######"});
    RoomMap rooms;
    const std::string out = Generate(rooms, "");
    EXPECT_EQ(Room(1, 1), 1);
    EXPECT_EQ(Room(4, 2), 2);
    EXPECT_NE(out.find("Warning: No path between room 1 and 2"), std::string::npos) << out;
    EXPECT_NE(out.find("WARNING: Isolated areas exist on the map. Connect them or make them NOWALK"),
              std::string::npos);
    // An empty name never loads and stores under a fixed name.
    EXPECT_TRUE(TestSupport::FileExists("test_map.txt"));
}

TEST_F(RoomMapTest, RoomsAreNumberedColumnByColumnAndMergedWhenCapped)
{
    // A corridor shape: a 2 x 2 square and an arm of single tiles.
    const std::vector<std::string> city = {"########", "#11#####", "#11#####", "#1111111", "########"};
    Build(city);
    RoomMap free;
    Generate(free, "maps/free.rmp");
    int highest = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x)
            highest = std::max(highest, Room(x, y));
    EXPECT_GE(highest, 2);
    EXPECT_EQ(Room(1, 1), 1);
    // The pair records are keyed by the room numbers, each a < b.
    for (const auto& pair : free.GetPairs())
        EXPECT_LT(pair.first.first, pair.first.second);

    Build(city);
    RoomMap capped;
    // The cap has to be set before Partition. The whole shape is connected, so it can shrink to a
    // single room covering each tile of cost 1 or more.
    capped.SetMaxOutdoorRooms(1);
    testing::internal::CaptureStdout();
    capped.Prepare();
    capped.Partition();
    testing::internal::GetCapturedStdout();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(Room(x, y), mMap->GetCost(VX::Vec2i(x, y)) >= 1 ? 1 : -1) << x << "," << y;
}

TEST_F(RoomMapTest, FileLoadsByteForByteAndAnswersPairsBothWays)
{
    Build({"####", "#11#", "#1##", "####"});
    TestSupport::WriteFile("maps/golden.rmp", GoldenFile());
    RoomMap rooms;
    EXPECT_TRUE(rooms.Load("maps/golden.rmp"));
    // Not ready before LoadOrGenerate.
    EXPECT_TRUE(rooms.GetRoomPath(3, 5).mRooms.empty());
    const std::string out = Generate(rooms, "maps/golden.rmp");
    EXPECT_EQ(out.find("Failed"), std::string::npos) << out;
    EXPECT_EQ(Room(1, 1), 3);
    EXPECT_EQ(Room(1, 2), 3);
    EXPECT_EQ(Room(2, 1), 5);
    // Asked as (5, 3) although the file holds (3, 5), so the lookup has to work in either order.
    const RoomPath& path = rooms.GetRoomPath(5, 3);
    ASSERT_EQ(path.mRooms.size(), 1u);
    EXPECT_EQ(path.mRooms[0], 4);
    EXPECT_FLOAT_EQ(path.mDistance, 2.5f);
    EXPECT_TRUE(rooms.GetRoomPath(3, 3).mRooms.empty());
    EXPECT_TRUE(rooms.GetRoomPath(-3, 5).mRooms.empty());
    // x = 9 lies off the 4-wide map, and the answer is the largest int, not the -1 that a wall's
    // patch gives.
    EXPECT_EQ(rooms.GetRoom(VX::Vec2i(9, 0)), 2147483647);
    rooms.Store("maps/again.rmp");
    // Storing what was loaded must give back the same bytes, which also pins the order of rooms
    // and tiles.
    EXPECT_EQ(TestSupport::ReadFile("maps/again.rmp"), GoldenFile());
}

TEST_F(RoomMapTest, StaleOrCorruptFilesFailToLoadAndLeaveNothingBehind)
{
    Build({"####", "#11#", "#1##", "####"});
    std::string stale = GoldenFile();
    stale[0] = 1;
    const std::string golden = GoldenFile();
    // In turn: a changed leading word, a cut inside that word, a missing final byte, and room 3
    // claiming 0x7fffffff tiles. The explicit length 6 is needed because the literal contains a
    // zero byte, which would otherwise end the string.
    std::vector<std::string> bad = {
        stale,
        golden.substr(0, 3),
        golden.substr(0, golden.size() - 1),                     // the last crossed room cut
        golden.substr(0, 8) + std::string("\x03\x00\xff\xff\xff\x7f", 6), // a count far past the end
    };
    std::string hugeRooms = golden;
    hugeRooms[4] = '\xff';
    hugeRooms[5] = '\xff';
    hugeRooms[6] = '\xff';
    hugeRooms[7] = '\xff';
    bad.push_back(hugeRooms);
    std::string hugePairs = golden;
    // The pair count follows the two rooms: 8 + 6 + 8 + 6 + 4 bytes in.
    hugePairs[32] = '\xff';
    hugePairs[33] = '\xff';
    bad.push_back(hugePairs);
    for (size_t i = 0; i < bad.size(); ++i)
    {
        TestSupport::WriteFile("maps/bad.rmp", bad[i]);
        RoomMap rooms;
        rooms.Prepare();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(rooms.Load("maps/bad.rmp")) << i;
        testing::internal::GetCapturedStdout();
        // Some of these files break only after valid room records, so this also checks that no
        // room numbers from a partly read file stay on the patches.
        EXPECT_EQ(Room(1, 1), -1) << i;
        EXPECT_EQ(Room(2, 1), -1) << i;
        EXPECT_TRUE(rooms.GetPairs().empty()) << i;
    }
    // A stale file is generated anew and overwritten.
    TestSupport::WriteFile("maps/bad.rmp", stale);
    RoomMap rooms;
    const std::string out = Generate(rooms, "maps/bad.rmp");
    EXPECT_NE(out.find("Failed to load room map: 'maps/bad.rmp'"), std::string::npos);
    EXPECT_EQ(Room(1, 1), 1);
    EXPECT_NE(TestSupport::ReadFile("maps/bad.rmp"), stale);
    // A fresh object reads the replaced file, showing that generation left one that loads.
    RoomMap reloaded;
    reloaded.Prepare();
    EXPECT_TRUE(reloaded.Load("maps/bad.rmp"));
}
