/*
 * Checks where a vehicle may be put down, first for single tiles through TestVehicleSpot and then
 * for the outward search of FindFreeVehicleSpot. The search counts the tiles it tests, and the
 * tests compare that count, so they hold the order of the walk as well as its result. Tiles are 5
 * units wide, so tile (1, 3) has its centre at (7.5, 17.5). Tests with a table of cases rebuild
 * the world after each row, because map and cars would otherwise carry over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/objects/VehiclePlacement.h"
#include "tests/game/objects/VehicleTestSupport.h"

namespace
{
class VehiclePlacementTest : public VehicleTest::VehicleFixture
{
protected:
    VehiclePlacementTest() : VehicleFixture("vehicleplacement") {}
};

// A straight road along row 3 between pavements, and one along column 3.
const std::vector<std::string> kCross = {
    "...r...", "...r...", "...r...", "rrrrrrr", "...r...", "...r...", "...r...",
};

TEST_F(VehiclePlacementTest, OneTileIsALaneOnAStraightRoadOfCostFour)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> rows;
        VX::Vec2i tile;
        bool checkSides;
        bool found;
        VX::Vec2f position;
        float heading;
    };
    const float q = 1.5707964f;
    // A found spot is the tile's centre moved by 1.25, a quarter of a tile, towards the free side:
    // tile (1, 3) has its centre at y 17.5 and gives 18.75, while a road free on its upper side
    // alone gives 7.5 - 1.25 = 6.25 and the opposite heading. Rows that find nothing leave
    // position and heading blank, as neither is compared.
    const Case cases[] = {
        {"along x, pavement below", kCross, VX::Vec2i(1, 3), true, true, VX::Vec2f(7.5f, 18.75f), 0.0f},
        {"along x, sides not asked", kCross, VX::Vec2i(1, 3), false, true, VX::Vec2f(7.5f, 18.75f), 0.0f},
        {"along the second axis", kCross, VX::Vec2i(3, 1), true, true, VX::Vec2f(18.75f, 7.5f), 3.0f * q},
        {"a crossing is a road along x", kCross, VX::Vec2i(3, 3), false, true, VX::Vec2f(17.5f, 18.75f), 0.0f},
        {"a crossing has no kerb side", kCross, VX::Vec2i(3, 3), true, false, VX::Vec2f(), 0.0f},
        {"pavement", kCross, VX::Vec2i(0, 0), false, false, VX::Vec2f(), 0.0f},
        {"the road's end", kCross, VX::Vec2i(0, 3), false, false, VX::Vec2f(), 0.0f},
        {"road of cost 3", {"...", "333", "..."}, VX::Vec2i(1, 1), false, false, VX::Vec2f(), 0.0f},
        {"only the far side free", {"...", "rrr", "rrr"}, VX::Vec2i(1, 1), true, true, VX::Vec2f(7.5f, 6.25f),
         2.0f * q},
        {"along y, only the left side free", {".rr", ".rr", ".rr"}, VX::Vec2i(1, 1), true, true,
         VX::Vec2f(6.25f, 7.5f), q},
    };
    for (const Case& c : cases)
    {
        UseMap(c.rows);
        VX::Vec2f position;
        // No row expects -1, so a call that reports a spot without writing the heading fails even
        // where 0 is expected.
        float heading = -1.0f;
        EXPECT_EQ(TestVehicleSpot(c.tile, position, heading, c.checkSides), c.found) << c.what;
        if (c.found)
        {
            EXPECT_EQ(position.x, c.position.x) << c.what;
            EXPECT_EQ(position.y, c.position.y) << c.what;
            EXPECT_EQ(heading, c.heading) << c.what;
        }
        // Tearing down before setting up leaves a live fixture when the loop ends, for the
        // framework's own TearDown to take apart.
        TearDown();
        SetUp();
    }
}

TEST_F(VehiclePlacementTest, ACarOnTheTileOrItsNeighboursAlongTheRoadBlocksTheSpot)
{
    struct Case
    {
        const char* what;
        VX::Vec2f car;
        bool found;
    };
    // The tested tile (2, 3) spans x 10 to 15 and y 15 to 20. Cars in columns 1 and 3 block it
    // too; column 4 is far enough, and row 4 is not along the road.
    const Case cases[] = {
        {"on the tile", VX::Vec2f(12.5f, 17.5f), false},
        {"on the left neighbour", VX::Vec2f(7.5f, 17.5f), false},
        {"on the right neighbour", VX::Vec2f(17.5f, 17.5f), false},
        {"two tiles away", VX::Vec2f(22.5f, 17.5f), true},
        {"on the pavement beside it", VX::Vec2f(12.5f, 22.5f), true},
    };
    for (const Case& c : cases)
    {
        UseMap({".......", ".......", ".......", "rrrrrrr", ".......", "......."});
        Car(c.car);
        VX::Vec2f position;
        float heading = 0.0f;
        EXPECT_EQ(TestVehicleSpot(VX::Vec2i(2, 3), position, heading, true), c.found) << c.what;
        TearDown();
        SetUp();
    }
}

TEST_F(VehiclePlacementTest, TheSearchNeverTakesTheWishedTileAndWalksOutwardsInRings)
{
    UseMap({"..........", "..........", "..........", "rrrrrrrrrr", "..........", "..........",
            "..........", "..........", "..........", ".........."});
    VX::Vec2f position;
    float heading = 0.0f;
    // Wished: the free road tile (4, 3). The first ring passes (3..6, 2..5):
    // its road tiles are (3, 3), tested last, and (6, 3).
    ASSERT_TRUE(FindFreeVehicleSpot(VX::Vec2f(22.5f, 17.5f), position, heading, true));
    EXPECT_EQ(position.x, 32.5f);
    EXPECT_EQ(position.y, 18.75f);
    EXPECT_EQ(GetVehicleSpotTestCount(), 4) << "three tiles on the top side, then (6, 3)";

    // Cars on both road tiles of the first ring also block the road tiles of
    // the second, their neighbours; the third ring finds (8, 3).
    Car(position);
    Car(VX::Vec2f(17.5f, 17.5f));
    ASSERT_TRUE(FindFreeVehicleSpot(VX::Vec2f(22.5f, 17.5f), position, heading, true));
    EXPECT_EQ(position.x, 42.5f);
    // The count starts afresh with the second search. The border of the 4 by 4 ring has 12 tiles
    // and that of the 6 by 6 ring 20; in the 8 by 8 ring 7 tests finish the top side and 3 more
    // lead down to (8, 3).
    EXPECT_EQ(GetVehicleSpotTestCount(), 12 + 20 + 7 + 3);
}

TEST_F(VehiclePlacementTest, OnAMapUnderFourTilesNoTileIsTested)
{
    struct Case
    {
        std::vector<std::string> rows;
        bool found;
    };
    // The first ring is already four tiles wide, so three rows cannot hold it and four just can.
    const Case cases[] = {
        {{"...", "rrr", "..."}, false},
        {{"....", "rrrr", "....", "...."}, true},
    };
    for (const Case& c : cases)
    {
        UseMap(c.rows);
        VX::Vec2f position;
        float heading = 0.0f;
        EXPECT_EQ(FindFreeVehicleSpot(VX::Vec2f(2.5f, 2.5f), position, heading, true), c.found) << c.rows.size();
        if (!c.found)
        {
            EXPECT_EQ(GetVehicleSpotTestCount(), 0);
        }
        TearDown();
        SetUp();
    }
}

} // namespace
