#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Vec3f.h"
#include "game/families/Building.h"
#include "game/map/logic/Map.h"
#include "game/map/sight/SeekCoverMap.h"
#include "game/map/sight/SightSeams.h"

TEST(SeekCoverMapTest, WallAlongPlusXGivesCoverOnlyThatWay)
{
    // A 4 x 4 street with a building column at tile x = 2 (world x 10 to 15).
    Map map(4, 4);
    Building* wall = new Building(EBuildingType::NONE, VX::Vec2i(2, 0));
    for (int y = 0; y < 4; ++y)
        map.GetElementTilePos(VX::Vec2i(2, y))->mBuilding = wall;
    Map* saved = gMap;
    gMap = &map;

    // The shots along x are axis-parallel: their entry into the wall must come
    // from x alone, or no building would ever give cover.
    const VX::Vec3f p(9.4f, 0.0f, 7.5f);
    EXPECT_EQ(SeekCoverMap::ComputeCoverLevel(map, p, 0), 15);
    EXPECT_EQ(SeekCoverMap::ComputeCoverLevel(map, p, 8), 0);
    EXPECT_EQ(SeekCoverMap::ComputeCoverLevel(map, p, 4), 0);
    EXPECT_EQ(SeekCoverMap::ComputeCoverLevel(map, p, 12), 0);
    EXPECT_EQ(SeekCoverMap::ComputeCellValue(map, p), 0x00F0);
    // Farther away the samples score less: a wall 1.47 away gives 16 x 0.52.
    EXPECT_EQ(SeekCoverMap::ComputeCoverLevel(map, VX::Vec3f(8.5f, 0.0f, 7.5f), 0), 8);
    // From the other side the wall shields towards -x.
    EXPECT_EQ(SeekCoverMap::ComputeCoverLevel(map, VX::Vec3f(15.6f, 0.0f, 7.5f), 8), 15);

    gMap = saved;
    Building::DeleteAll();
}

TEST(SeekCoverMapTest, CoverTowardsAThreatBlendsTheNeighbouringLevels)
{
    // L(0) 15, L(12) 3, L(8) 7, L(4) 11.
    const uint16_t value = static_cast<uint16_t>((7 << 12) | (11 << 8) | (15 << 4) | 3);
    const VX::Vec2f cell(50.0f, 50.0f);
    struct Case
    {
        float dx, dy;
        int level;
    };
    const Case cases[] = {
        {10.0f, 0.0f, 15},   // straight +x lands on the closed end of the last quarter
        {10.0f, -10.0f, 9},  // halfway between L(0) and L(12)
        {0.0f, -10.0f, 3},   {-10.0f, 0.0f, 7}, {-10.0f, 10.0f, 9}, {10.0f, 10.0f, 13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SeekCoverMap::CoverTowards(value, cell, VX::Vec2f(cell.x + c.dx, cell.y + c.dy)), c.level)
            << c.dx << ", " << c.dy;
    EXPECT_EQ(SeekCoverMap::GetLevel(value, 0), 15);
    EXPECT_EQ(SeekCoverMap::GetLevel(value, 4), 11);
    EXPECT_EQ(SeekCoverMap::GetLevel(value, 8), 7);
    EXPECT_EQ(SeekCoverMap::GetLevel(value, 12), 3);
}

TEST(SeekCoverMapTest, CellScoreCountsNearThreatsThreeTimes)
{
    const VX::Vec2f cell(50.0f, 50.0f);
    const std::vector<VX::Vec2f> far = {VX::Vec2f(60.0f, 50.0f)};
    const std::vector<VX::Vec2f> farAndNear = {VX::Vec2f(60.0f, 50.0f), VX::Vec2f(53.0f, 54.0f)};
    struct Case
    {
        uint16_t value;
        const std::vector<VX::Vec2f>* threats;
        bool avoidFull;
        int score;
    };
    const std::vector<VX::Vec2f> none;
    const Case cases[] = {
        {0xFFFF, &far, false, 15}, {0xFFFF, &far, true, 0}, {0x00E0, &far, true, 14},
        {0xFFFF, &farAndNear, false, 3}, {0xFFFF, &none, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SeekCoverMap::CellScore(c.value, cell, *c.threats, c.avoidFull), c.score);
}

TEST(SeekCoverMapTest, ValuesAreZeroedAndBoundsChecked)
{
    SeekCoverMap scm;
    scm.Allocate(3, 2);
    EXPECT_EQ(scm.GetWidth(), 3);
    EXPECT_EQ(scm.GetValue(2, 1, 7, 7), 0);
    EXPECT_EQ(scm.GetValue(3, 0, 0, 0), 0);
    EXPECT_EQ(scm.GetValue(0, 0, 8, 0), 0);
    scm.Allocate(-1, 5);
    EXPECT_EQ(scm.GetWidth(), 0);
    EXPECT_EQ(scm.GetValue(0, 0, 0, 0), 0);
}
