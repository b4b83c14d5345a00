#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Vec3f.h"
#include "game/families/Building.h"
#include "game/map/logic/Map.h"
#include "game/players/SeekCoverMap.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/units/Mafioso.h"
#include "tests/support/TempFolder.h"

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

TEST(SeekCoverMapTest, CoverTowardsAnswersAsTheAngleDoesInEveryDirection)
{
    // Quarters whose two levels agree skip the angle, and the others compare
    // the offset with the directions where the blend steps; every direction must
    // still give what the angle gives, on the axes, just off them (where
    // the angle's rounding decides the quarter) and far from the cell.
    const VX::Vec2f cells[] = {VX::Vec2f(50.0f, 50.0f), VX::Vec2f(0.3125f, 317.6875f)};
    const uint16_t values[] = {0x0000, 0xF000, 0x0F00, 0x00F0, 0x000F, 0xFF00, 0x0FF0, 0xF00F, 0x7707, 0x3553,
                               0x1234, 0xE0E0, 0x9990, 0xFFFE};
    std::vector<VX::Vec2f> offsets;
    for (int i = 0; i < 720; ++i)
    {
        const float angle = static_cast<float>(i) * 6.2831853f / 720.0f;
        for (float length : {0.01f, 7.0f, 250.0f})
            offsets.emplace_back(length * std::cos(angle), length * std::sin(angle));
    }
    for (float along : {1.0f, -1.0f, 64.0f, -0.002f})
        for (float across : {0.0f, 1.0e-7f, -1.0e-7f, 1.0e-4f, -1.0e-4f, 9.7e-4f, -9.8e-4f, 1.0e-3f, -1.0e-3f})
        {
            offsets.emplace_back(along, across * std::fabs(along));
            offsets.emplace_back(across * std::fabs(along), along);
        }
    int differ = 0;
    auto compare = [&](const auto& valueList, const std::vector<VX::Vec2f>& offsetList) {
        for (const VX::Vec2f& cell : cells)
            for (uint16_t value : valueList)
                for (const VX::Vec2f& d : offsetList)
                {
                    const VX::Vec2f threat(cell.x + d.x, cell.y + d.y);
                    const int fast = SeekCoverMap::CoverTowards(value, cell, threat);
                    const int angle = SeekCoverMap::CoverTowardsByAngle(value, cell, threat);
                    if (fast != angle && ++differ <= 5)
                        ADD_FAILURE() << std::hex << value << std::dec << " towards " << d.x << ", " << d.y << ": "
                                      << fast << " against " << angle;
                }
    };
    compare(values, offsets);
    // Between two different levels the blend steps at the quarter's j / n:
    // directions on each step and a little either side of it, for levels 1
    // to 15 apart, rising and falling, in every quarter.
    std::vector<uint16_t> apart;
    for (int n = 1; n < 16; ++n)
    {
        apart.push_back(static_cast<uint16_t>(n * 0x0101));
        apart.push_back(static_cast<uint16_t>(n * 0x1010));
    }
    apart.push_back(0x37C1);
    apart.push_back(0x1F82);
    std::vector<VX::Vec2f> nearSteps;
    for (int n = 2; n < 16; ++n)
        for (int j = 1; j < n; ++j)
            for (int quarter = 0; quarter < 4; ++quarter)
                for (double off : {0.0, 1.0e-6, -1.0e-6, 3.0e-5, -3.0e-5, 1.0e-4, -1.0e-4, 1.2e-4, -1.2e-4, 5.0e-4})
                {
                    const double angle = 1.5707963267948966 * (quarter + static_cast<double>(j) / n) + off;
                    for (double length : {0.02, 3.0, 400.0})
                        nearSteps.emplace_back(static_cast<float>(length * std::cos(angle)),
                                               static_cast<float>(length * std::sin(angle)));
                }
    compare(apart, nearSteps);
    EXPECT_EQ(differ, 0);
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

TEST(SeekCoverMapTest, CellScoreIsTheMeanCoverTowardsEveryThreat)
{
    // Cells with one level all round take a shortcut past the blend; every
    // value must still score the plain mean of the blends, near threats three
    // times at 0.
    const VX::Vec2f cell(50.0f, 50.0f);
    const std::vector<VX::Vec2f> threats = {VX::Vec2f(61.0f, 50.0f), VX::Vec2f(43.0f, 41.5f), VX::Vec2f(50.0f, 65.0f),
                                            VX::Vec2f(53.0f, 52.0f), VX::Vec2f(38.2f, 57.9f), VX::Vec2f(57.0f, 31.0f)};
    const uint16_t values[] = {0x0000, 0x1111, 0x7777, 0xFFFF, 0x1234, 0xF0F0, 0x0001, 0x1110, 0xE0E0};
    for (uint16_t value : values)
        for (size_t used = 1; used <= threats.size(); ++used)
        {
            const std::vector<VX::Vec2f> some(threats.begin(), threats.begin() + static_cast<long>(used));
            int sum = 0;
            int count = 0;
            for (const VX::Vec2f& t : some)
            {
                if (cell.DistSquared(t) <= 36.0f)
                    count += 3;
                else
                {
                    sum += SeekCoverMap::CoverTowards(value, cell, t);
                    ++count;
                }
            }
            const int mean = sum / count;
            EXPECT_EQ(SeekCoverMap::CellScore(value, cell, some, false), mean) << std::hex << value << " " << used;
            EXPECT_EQ(SeekCoverMap::CellScore(value, cell, some, true), mean > 14 ? 0 : mean)
                << std::hex << value << " " << used;
        }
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

namespace
{
std::string ScmBytes(uint32_t magic, uint32_t timestamp, int values, uint16_t marked)
{
    std::string out;
    for (uint32_t v : {magic, timestamp})
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
    for (int i = 0; i < values; ++i)
    {
        uint16_t v = i == 5 ? marked : 0;
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    }
    return out;
}
} // namespace

TEST(SeekCoverMapTest, StoredValuesLoadOnlyWithRightSizeMagicAndTimestamp)
{
    TestSupport::TempFolder folder;
    Map map(3, 3);
    Map* saved = gMap;
    gMap = &map;
    const int values = 3 * 3 * 64;
    const std::string good = ScmBytes(SeekCoverMap::kMagic, 0, values, 0x1234);
    struct Case
    {
        const char* what;
        std::string bytes;
        bool loaded;
    };
    const std::vector<Case> cases = {
        {"good", good, true},
        {"short", good.substr(0, good.size() - 2), false},
        {"long", good + std::string(2, '\0'), false},
        {"magic", ScmBytes(0x0FEDEABF, 0, values, 0x1234), false},
        {"timestamp", ScmBytes(SeekCoverMap::kMagic, 7, values, 0x1234), false},
    };
    for (const Case& c : cases)
    {
        TestSupport::WriteFile("city.scm", c.bytes);
        SeekCoverMap scm;
        scm.Allocate(3, 3);
        EXPECT_TRUE(scm.LoadOrGenerate("city.scm")) << c.what;
        // Value 5 is tile (0, 0), cell (5, 0).
        EXPECT_EQ(scm.GetValue(0, 0, 5, 0), c.loaded ? 0x1234 : 0) << c.what;
        // A rejected file is replaced by a fresh one for this map.
        if (!c.loaded)
        {
            EXPECT_EQ(TestSupport::ReadFile("city.scm"), ScmBytes(SeekCoverMap::kMagic, 0, values, 0)) << c.what;
        }
    }
    // Missing: generated and written.
    SeekCoverMap scm;
    scm.Allocate(3, 3);
    EXPECT_TRUE(scm.LoadOrGenerate("sub/new.scm"));
    EXPECT_EQ(TestSupport::ReadFile("sub/new.scm").size(), static_cast<size_t>(values * 2 + 8));
    // A file that cannot be written leaves the values zero.
    TestSupport::WriteFile("blocker", "x");
    EXPECT_FALSE(scm.LoadOrGenerate("blocker/city.scm"));
    EXPECT_EQ(scm.GetValue(0, 0, 5, 0), 0);
    gMap = saved;
}

namespace
{
class Policeman : public Character
{
public:
    Policeman() : Character(GUNMAN) {}
    int GetCharacterClass() const override { return 1; }
};
} // namespace

TEST(SeekCoverMapTest, FindCoverPicksTheBestCellAgainstNearbyThreats)
{
    TestSupport::TempFolder folder;
    Map map(6, 6);
    Map* savedMap = gMap;
    gMap = &map;
    // The seeker's tile (2, 2) sees the tile east of it.
    std::string vis;
    for (int v : {6, 6})
        for (int i = 0; i < 4; ++i)
            vis += static_cast<char>((v >> (8 * i)) & 0xFF);
    for (int t = 0; t < 36; ++t)
        vis += t == 2 + 2 * 6 ? std::string("\x01\x00\x01\x00", 4) : std::string("\x00\x00", 2);
    TestSupport::WriteFile("c.vis", vis);
    VisibilityMap visibility;
    ASSERT_TRUE(visibility.Load("c.vis"));
    VisibilityMap* savedVis = gVisibilityMap;
    gVisibilityMap = &visibility;

    SeekCoverMap scm;
    scm.Allocate(6, 6);
    scm.SetValue(3, 2, 4, 4, 15 << 4); // full cover towards +x at (17.5, 12.5)
    Mafioso seeker(GUNMAN);
    seeker.SetFamilyIndex(0);
    seeker.SetPos(12.0f, 12.0f);
    VX::Vec2f out(-5.0f, -5.0f);
    EXPECT_FALSE(scm.FindCover(nullptr, out, 30.0f, false));
    EXPECT_FALSE(scm.FindCover(&seeker, out, 30.0f, false)); // nobody threatens it
    EXPECT_EQ(out.x, -5.0f);

    Policeman police;
    police.SetPos(24.0f, 12.5f);
    ASSERT_TRUE(scm.FindCover(&seeker, out, 30.0f, false));
    EXPECT_EQ(out.x, 17.5f);
    EXPECT_EQ(out.y, 12.5f);
    // Full cover avoided: every candidate scores 0 and the first one wins.
    ASSERT_TRUE(scm.FindCover(&seeker, out, 30.0f, true));
    EXPECT_EQ(out.x, 10.0f);
    EXPECT_EQ(out.y, 10.0f);

    map.GetElement(police.GetPos())->RemoveCharacter(&police);
    map.GetElement(seeker.GetPos())->RemoveCharacter(&seeker);
    gVisibilityMap = savedVis;
    gMap = savedMap;
}

TEST(SeekCoverMapTest, DefencePositionsAreSortedByCoverFromTheDoor)
{
    Building* building = new Building(EBuildingType::NONE, VX::Vec2i(1, 1));
    SeekCoverMap scm;
    scm.Allocate(4, 4);
    // The door point is the root tile's centre (7.5, 7.5).
    scm.SetValue(1, 1, 2, 2, (10 << 8) | (10 << 4));          // L(4) = L(0) = 10 towards the door
    scm.SetValue(1, 1, 4, 4, 15 << 4);                          // at the door: 15 counts as none
    scm.SetValue(1, 1, 6, 6, 0x6666);
    std::vector<VX::Vec2f> out;
    scm.FindDefencePositions(out, 0, building);
    EXPECT_TRUE(out.empty());
    scm.FindDefencePositions(out, 2, building);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].x, 6.25f);
    EXPECT_EQ(out[1].x, 8.75f);
    out.clear();
    scm.FindDefencePositions(out, 100, building);
    ASSERT_EQ(out.size(), 16u);
    // Then the cells without cover, in footprint order.
    EXPECT_EQ(out[2].x, 5.0f);
    EXPECT_EQ(out[2].y, 5.0f);
    EXPECT_EQ(out[3].x, 6.25f);
    EXPECT_EQ(out[3].y, 5.0f);
    Building::DeleteAll();
}

TEST(SeekCoverMapTest, OpenCoverIsTheFirstBestScoredCellWhateverTheLevels)
{
    // Two seen tiles filled with mixed levels, ties and full cover; the answer
    // must be the first cell, in the query's order, with the highest score.
    Map map(6, 6);
    Map* savedMap = gMap;
    gMap = &map;
    TestSupport::TempFolder folder;
    std::string vis;
    for (int v : {6, 6})
        for (int i = 0; i < 4; ++i)
            vis += static_cast<char>((v >> (8 * i)) & 0xFF);
    for (int t = 0; t < 36; ++t)
        vis += t == 2 + 2 * 6 ? std::string("\x01\x00\x01\x00", 4) : std::string("\x00\x00", 2);
    TestSupport::WriteFile("c.vis", vis);
    VisibilityMap visibility;
    ASSERT_TRUE(visibility.Load("c.vis"));
    VisibilityMap* savedVis = gVisibilityMap;
    gVisibilityMap = &visibility;

    const VX::Vec2i tiles[] = {VX::Vec2i(2, 2), VX::Vec2i(3, 2)};
    struct Case
    {
        uint32_t seed;
        std::vector<VX::Vec2f> threats;
        bool avoidFullCover;
    };
    const Case cases[] = {
        {1u, {VX::Vec2f(24.0f, 12.5f)}, false},
        {2u, {VX::Vec2f(24.0f, 12.5f), VX::Vec2f(12.0f, 2.0f), VX::Vec2f(3.0f, 14.0f)}, false},
        {3u, {VX::Vec2f(16.0f, 13.0f), VX::Vec2f(30.0f, 30.0f)}, false}, // one threat among the cells
        {4u, {VX::Vec2f(24.0f, 12.5f), VX::Vec2f(12.0f, 2.0f)}, true},
        {5u, {VX::Vec2f(0.0f, 0.0f)}, true},
        {6u, {VX::Vec2f(11.0f, 11.0f), VX::Vec2f(18.0f, 14.0f)}, true},
        // A crowd on every side: most cells fall behind the best before the last threat.
        {7u,
         {VX::Vec2f(30.0f, 12.0f), VX::Vec2f(0.0f, 12.0f), VX::Vec2f(15.0f, 30.0f), VX::Vec2f(15.0f, 0.0f),
          VX::Vec2f(28.0f, 28.0f), VX::Vec2f(2.0f, 2.0f), VX::Vec2f(28.0f, 2.0f), VX::Vec2f(2.0f, 28.0f)},
         false},
    };
    // Each case over sixteen fillings of the cells.
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]) * 16; ++i)
    {
        Case c = cases[i / 16];
        c.seed = c.seed * 7919u + static_cast<uint32_t>(i % 16);
        SeekCoverMap scm;
        scm.Allocate(6, 6);
        uint32_t state = c.seed;
        for (const VX::Vec2i& tile : tiles)
            for (int r = 0; r < 8; ++r)
                for (int col = 0; col < 8; ++col)
                {
                    state = state * 1664525u + 1013904223u;
                    const uint32_t kind = state >> 29;
                    // Mostly open street, some full cover, the rest four random levels.
                    const uint16_t value = kind < 3 ? 0 : kind == 3 ? 0xFFFF : static_cast<uint16_t>(state >> 8);
                    scm.SetValue(tile.x, tile.y, col, r, value);
                }
        int best = -1;
        VX::Vec2f expected(-1.0f, -1.0f);
        for (const VX::Vec2i& tile : tiles)
            for (int r = 0; r < 8; ++r)
                for (int col = 0; col < 8; ++col)
                {
                    const VX::Vec2f cell(tile.x * 5.0f + col * 0.625f, tile.y * 5.0f + r * 0.625f);
                    const int score =
                        SeekCoverMap::CellScore(scm.GetValue(tile.x, tile.y, col, r), cell, c.threats, c.avoidFullCover);
                    if (score > best)
                    {
                        best = score;
                        expected = cell;
                    }
                }
        ASSERT_GT(best, 0) << c.seed;
        VX::Vec2f found;
        ASSERT_TRUE(scm.FindOpenCover(c.threats, VX::Vec2f(12.0f, 12.0f), 30.0f, c.avoidFullCover, found)) << c.seed;
        EXPECT_EQ(found.x, expected.x) << c.seed;
        EXPECT_EQ(found.y, expected.y) << c.seed;
    }
    gVisibilityMap = savedVis;
    gMap = savedMap;
}
