#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/map/logic/CostPatch.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/OpenList.h"
#include "game/map/logic/PathFinder.h"
#include "game/map/logic/PathFinderUser.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/logic/PathNode.h"

namespace
{
class PathFinderTest : public testing::Test
{
protected:
    // Tiles cost what the digits say ('#' blocked); one 1 x 1 patch per tile.
    void Build(const std::vector<std::string>& rows)
    {
        if (mMap == nullptr)
        {
            mMap = new Map(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
            gMap = mMap;
        }
        for (size_t y = 0; y < rows.size(); ++y)
            for (size_t x = 0; x < rows[y].size(); ++x)
                mMap->SetCost(VX::Vec2i(static_cast<int>(x), static_cast<int>(y)),
                              rows[y][x] == '#' ? -1 : rows[y][x] - '0');
        gPathGrid.BuildFromMap(*mMap);
    }
    // Fine patches for every tile, cells from a picture of path cells.
    void Cells(const std::vector<std::string>& rows)
    {
        for (int ty = 0; ty < mMap->GetHeight(); ++ty)
        {
            for (int tx = 0; tx < mMap->GetWidth(); ++tx)
            {
                CostPatch* patch = new CostPatch(8, VX::Vec2i(8 * tx, 8 * ty), 0);
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x)
                    {
                        const char c = rows[static_cast<size_t>(8 * ty + y)][static_cast<size_t>(8 * tx + x)];
                        patch->SetCellCost(x, y, c == '#' ? -1 : c - '0');
                    }
                gPathGrid.SetCostPatch(patch, VX::Vec2i(tx, ty));
            }
        }
    }
    void TearDown() override
    {
        gPathGrid.Clear();
        delete mMap;
        gMap = nullptr;
    }
    static VX::Vec2f Centre(int tx, int ty) { return VX::Vec2f(5.0f * tx + 2.5f, 5.0f * ty + 2.5f); }

    Map* mMap = nullptr;
    PathFinderUser mUser;
};

PathNode* Node(int f, std::vector<PathNode>& store)
{
    store.emplace_back(VX::Vec2i(static_cast<int>(store.size()), 0), -1);
    store.back().mF = f;
    return &store.back();
}
} // namespace

TEST(OpenListTest, EqualKeysNeverClimbAndSiftsPreferTheParent)
{
    std::vector<PathNode> store;
    store.reserve(8);
    PathNode* a = Node(5, store);
    PathNode* b = Node(5, store);
    PathNode* c = Node(1, store);
    PathNode* d = Node(5, store);
    OpenList list;
    EXPECT_TRUE(list.IsEmpty());
    list.Push(a);
    list.Push(b);
    EXPECT_EQ(list.At(1), a);
    EXPECT_EQ(list.At(0), nullptr);
    list.Push(c);
    EXPECT_EQ(list.At(1), c);
    list.Push(d);
    // c, then the last entry (d) moved to the top stays above its equal
    // children; a was pushed down below b by c and comes back up the same way.
    EXPECT_EQ(list.Pop(), c);
    EXPECT_EQ(list.Pop(), d);
    EXPECT_EQ(list.Pop(), a);
    EXPECT_EQ(list.Pop(), b);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.Pop(), nullptr);

    // A lowered key is put right by one rebuild.
    list.Clear();
    list.Push(a);
    list.Push(b);
    list.Push(d);
    d->mF = 0;
    list.Rebuild();
    EXPECT_EQ(list.At(1), d);
}

// Two lists fed the same operations, one re-heapified in full and one
// repaired, must hold the same nodes in the same slots after every step. Few
// distinct keys, so that ties decide most comparisons.
TEST(OpenListTest, RepairLeavesTheArrayThatRebuildLeaves)
{
    uint32_t state = 12345u;
    auto next = [&state](uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    for (int round = 0; round < 300; ++round)
    {
        const int count = 1 + static_cast<int>(next(200));
        const int keys = 1 + static_cast<int>(next(round % 3 == 0 ? 4 : 60));
        std::vector<PathNode> full;
        std::vector<PathNode> repaired;
        full.reserve(static_cast<size_t>(count));
        repaired.reserve(static_cast<size_t>(count));
        OpenList fullList;
        OpenList repairedList;
        std::vector<bool> open(static_cast<size_t>(count), false);
        for (int i = 0; i < count; ++i)
        {
            const int f = static_cast<int>(next(static_cast<uint32_t>(keys)));
            Node(f, full);
            Node(f, repaired);
        }
        int pushed = 0;
        while (pushed < count || !fullList.IsEmpty())
        {
            // One expansion: pushes and key changes in any mix, then one re-heapify.
            const int steps = static_cast<int>(next(12));
            bool changed = false;
            for (int s = 0; s < steps; ++s)
            {
                if (pushed < count && next(2) == 0)
                {
                    fullList.Push(&full[static_cast<size_t>(pushed)]);
                    repairedList.Push(&repaired[static_cast<size_t>(pushed)]);
                    open[static_cast<size_t>(pushed)] = true;
                    ++pushed;
                    continue;
                }
                if (fullList.IsEmpty())
                    continue;
                const size_t slot = 1 + next(static_cast<uint32_t>(fullList.GetSize()));
                const int id = fullList.At(slot)->mCell.x;
                const int f = next(4) == 0 ? static_cast<int>(next(static_cast<uint32_t>(keys)))
                                           : full[static_cast<size_t>(id)].mF - static_cast<int>(next(3));
                full[static_cast<size_t>(id)].mF = f;
                repaired[static_cast<size_t>(id)].mF = f;
                fullList.KeyChanged(&full[static_cast<size_t>(id)]);
                repairedList.KeyChanged(&repaired[static_cast<size_t>(id)]);
                changed = true;
            }
            if (changed)
            {
                fullList.Rebuild();
                repairedList.Repair();
            }
            ASSERT_EQ(fullList.GetSize(), repairedList.GetSize());
            for (size_t i = 1; i <= fullList.GetSize(); ++i)
                ASSERT_EQ(fullList.At(i)->mCell.x, repairedList.At(i)->mCell.x) << "round " << round << " slot " << i;
            if (!fullList.IsEmpty() && next(3) != 0)
            {
                const PathNode* a = fullList.Pop();
                const PathNode* b = repairedList.Pop();
                ASSERT_EQ(a->mCell.x, b->mCell.x);
            }
        }
    }
}

TEST(PathFinderHeuristicTest, IsTheGamesOwnNotOctile)
{
    struct Case
    {
        VX::Vec2i a, b;
        int h;
    };
    const Case cases[] = {{{0, 0}, {0, 0}, 0},   {{0, 0}, {3, 0}, 30},  {{0, 0}, {1, 1}, 10},
                          {{0, 0}, {2, 2}, 20},  {{0, 0}, {3, 3}, 40},  {{5, 9}, {0, 0}, 110},
                          {{0, 0}, {10, 10}, 140}, {{0, 0}, {100, 50}, 1200}};
    for (const Case& c : cases)
        EXPECT_EQ(PathFinder::Heuristic(c.a, c.b), c.h) << c.b.x << "," << c.b.y;
}

TEST_F(PathFinderTest, SameCellGivesTheDestinationAlone)
{
    Build({"111", "111", "111"});
    std::vector<VX::Vec2f> out;
    ASSERT_TRUE(mUser.FindPath(out, VX::Vec2f(6.0f, 6.0f), VX::Vec2f(8.0f, 9.0f), false, true));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FLOAT_EQ(out[0].x, 8.0f);
    EXPECT_FLOAT_EQ(out[0].y, 9.0f);
    // Outside the grid: no path, nothing out.
    EXPECT_FALSE(mUser.FindPath(out, VX::Vec2f(6.0f, 6.0f), VX::Vec2f(-6.0f, 9.0f), false, true));
    EXPECT_TRUE(out.empty());
}

TEST_F(PathFinderTest, DestinationInABlockedTileEndsShortOfItsCentre)
{
    Build({"11#"});
    std::vector<VX::Vec2f> out;
    ASSERT_TRUE(mUser.FindPath(out, Centre(0, 0), Centre(2, 0), false, true));
    ASSERT_EQ(out.size(), 1u);
    // Centre of tile 1 (7.5, 2.5) plus 8 x 0.3125 - 0.1 toward the request.
    EXPECT_FLOAT_EQ(out[0].x, 9.9f);
    EXPECT_FLOAT_EQ(out[0].y, 2.5f);
    // Start and goal both snapped into the same cell: no waypoint at all.
    ASSERT_TRUE(mUser.FindPath(out, Centre(1, 0), Centre(2, 0), false, true));
    EXPECT_TRUE(out.empty());
}

TEST_F(PathFinderTest, FineCellsEndAtTwoTenthsFromTheReachableCell)
{
    Build({"11"});
    std::vector<std::string> rows(8, std::string(16, '#'));
    rows[3] = std::string(13, '1') + "###";
    Cells(rows);
    std::vector<VX::Vec2f> out;
    // The request ends in a blocked cell below the corridor.
    ASSERT_TRUE(mUser.FindPath(out, VX::Vec2f(0.3f, 2.2f), VX::Vec2f(2.1875f, 4.0f), false, false));
    ASSERT_FALSE(out.empty());
    const VX::Vec2f c = PathCellToWorld(VX::Vec2i(3, 3), true);
    EXPECT_FLOAT_EQ(out[0].x, c.x);
    EXPECT_FLOAT_EQ(out[0].y, c.y + 0.2125f);
}

TEST_F(PathFinderTest, ThinningKeepsOnlyTurnsAndPatchChanges)
{
    Build({"11", "11"});
    std::vector<std::string> rows(16, std::string(16, '#'));
    for (int x = 0; x <= 12; ++x)
        rows[3][static_cast<size_t>(x)] = '1';
    for (int y = 3; y <= 12; ++y)
        rows[static_cast<size_t>(y)][12] = '1';
    Cells(rows);
    const VX::Vec2f from = PathCellToWorld(VX::Vec2i(0, 3), true);
    const VX::Vec2f to = PathCellToWorld(VX::Vec2i(12, 12), true);
    std::vector<VX::Vec2f> plain;
    ASSERT_TRUE(mUser.FindPath(plain, from, to, false, false));
    EXPECT_EQ(plain.size(), 21u);
    std::vector<VX::Vec2f> thin;
    ASSERT_TRUE(mUser.FindPath(thin, from, to, false, true));
    ASSERT_EQ(thin.size(), 2u);
    EXPECT_FLOAT_EQ(thin[0].x, to.x);
    EXPECT_FLOAT_EQ(thin[0].y, to.y);
    // The corner waypoint sits on its cell's edge toward the next one.
    EXPECT_FLOAT_EQ(thin[1].x, 12.5f * 0.625f);
    EXPECT_FLOAT_EQ(thin[1].y, 3.5f * 0.625f + 0.3125f);
    // Waypoints come goal first: the last one is next to the start.
    EXPECT_FLOAT_EQ(plain.back().x, 1.5f * 0.625f);
    // A second run after a found path fails and leaves the path readable.
    PathFinder* finder = PathFinderUser::GetPathFinder();
    EXPECT_FALSE(finder->Run(false));
    std::vector<VX::Vec2i> cells;
    EXPECT_TRUE(finder->GetPath(cells));
    EXPECT_EQ(cells.front(), VX::Vec2i(12, 12));
}

TEST_F(PathFinderTest, WallsForceADetourWithoutCuttingCorners)
{
    Build({"11#11",
           "11#11",
           "11#11",
           "11111"});
    std::vector<VX::Vec2f> out;
    ASSERT_TRUE(mUser.FindPath(out, Centre(0, 0), Centre(4, 0), false, false));
    bool throughGap = false;
    for (const VX::Vec2f& p : out)
    {
        const VX::Vec2i tile(static_cast<int>(p.x / 5.0f), static_cast<int>(p.y / 5.0f));
        EXPECT_GE(mMap->GetCost(tile), 1) << p.x << "," << p.y;
        throughGap = throughGap || tile == VX::Vec2i(2, 3);
    }
    EXPECT_TRUE(throughGap);
    // A diagonal past the wall's end would cut its corner: the path steps
    // straight into the gap and out of it.
    for (size_t i = 1; i < out.size(); ++i)
    {
        const VX::Vec2i a(static_cast<int>(out[i].x / 5.0f), static_cast<int>(out[i].y / 5.0f));
        const VX::Vec2i b(static_cast<int>(out[i - 1].x / 5.0f), static_cast<int>(out[i - 1].y / 5.0f));
        if (a.x != b.x && a.y != b.y)
        {
            EXPECT_GE(mMap->GetCost(VX::Vec2i(a.x, b.y)), 1);
            EXPECT_GE(mMap->GetCost(VX::Vec2i(b.x, a.y)), 1);
        }
    }
    // Sealed off: no path.
    Build({"11#11", "11#11", "11#11", "11#11"});
    EXPECT_FALSE(mUser.FindPath(out, Centre(0, 0), Centre(4, 0), false, false));
    EXPECT_TRUE(out.empty());
}

TEST_F(PathFinderTest, CorridorAdmitsOnlyTheEndsRoomsAndOldIdsDoNotLeakAcrossBuilds)
{
    auto rooms = []() {
        for (int x = 0; x < 3; ++x)
            gPathGrid.GetTilePatch(VX::Vec2i(x, 0))->SetRoom(x + 1);
    };
    Build({"111"});
    gPathGrid.SetCostPatch(new CostPatch(2, VX::Vec2i(8, 0), 1), VX::Vec2i(1, 0));
    rooms();
    std::vector<VX::Vec2f> out;
    // Search id 2 lets room 2 in for a walk inside it.
    ASSERT_TRUE(mUser.FindPath(out, VX::Vec2f(5.2f, 1.0f), VX::Vec2f(9.8f, 4.0f), false, false));
    // Rooms 1 to 3 without a pair record: room 2 is closed, no path.
    EXPECT_FALSE(mUser.FindPath(out, Centre(0, 0), Centre(2, 0), false, false));
    // A rebuilt grid counts its searches from 1 again; room 2's old entry must
    // not open the corridor for the new search id 2.
    Build({"111"});
    rooms();
    EXPECT_FALSE(mUser.FindPath(out, Centre(0, 0), Centre(2, 0), false, false));
    PathFinder* finder = PathFinderUser::GetPathFinder();
    ASSERT_TRUE(finder->Search(VX::Vec2i(0, 0), VX::Vec2i(16, 0), false, false));
    EXPECT_TRUE(finder->Run(true));
}

TEST_F(PathFinderTest, TwoGridsBuiltInSequenceGiveTheSameWaypoints)
{
    const std::vector<std::string> city = {"1111111111", "1#1##1#111", "1111111111", "1#3#11##11",
                                           "1111221111", "11##11#1#1", "1111111111"};
    const VX::Vec2f queries[][2] = {{Centre(0, 0), Centre(9, 6)}, {Centre(9, 0), Centre(0, 6)},
                                    {Centre(2, 3), Centre(7, 1)}, {VX::Vec2f(0.4f, 33.0f), VX::Vec2f(49.0f, 0.3f)}};
    std::vector<std::vector<VX::Vec2f>> first;
    Build(city);
    for (const auto& q : queries)
    {
        std::vector<VX::Vec2f> out;
        EXPECT_TRUE(mUser.FindPath(out, q[0], q[1], false, true));
        first.push_back(out);
    }
    Build(city);
    for (size_t i = 0; i < first.size(); ++i)
    {
        std::vector<VX::Vec2f> out;
        EXPECT_TRUE(mUser.FindPath(out, queries[i][0], queries[i][1], false, true));
        ASSERT_EQ(out.size(), first[i].size()) << i;
        for (size_t k = 0; k < out.size(); ++k)
        {
            EXPECT_EQ(out[k].x, first[i][k].x) << i << ":" << k;
            EXPECT_EQ(out[k].y, first[i][k].y) << i << ":" << k;
        }
    }
}

// Every waypoint and expanded-node count of a fixed set of requests over a
// small city of mixed patch sizes, road costs, walls and street furniture,
// pinned by one hash: the search's ties decide lockstep results, so a faster
// search must give these very bits, cold (fresh nodes) and warm alike.
TEST_F(PathFinderTest, SmallCityResultsArePinned)
{
    Build({"1111311111", "1#113##111", "1111311111", "3333333333", "1111311#11", "11##3#1111", "1111311111"});
    uint32_t state = 777u;
    auto next = [&state](uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % n);
    };
    for (int ty = 0; ty < mMap->GetHeight(); ++ty)
    {
        for (int tx = 0; tx < mMap->GetWidth(); ++tx)
        {
            const int cost = mMap->GetCost(VX::Vec2i(tx, ty));
            if (cost <= 0 || (tx + ty) % 3 == 0)
                continue;
            // Fine floors with a wall on some tiles, 4 x 4 street patches with furniture on others.
            const int size = (tx * ty) % 4 == 1 ? 8 : (tx + ty) % 3 == 1 ? 4 : 2;
            CostPatch* patch = new CostPatch(size, VX::Vec2i(8 * tx, 8 * ty), cost);
            for (int i = next(size + 1); i > 0; --i)
                patch->SetCellCost(next(size), next(size), -1);
            gPathGrid.SetCostPatch(patch, VX::Vec2i(tx, ty));
        }
    }
    std::vector<std::pair<VX::Vec2f, VX::Vec2f>> queries;
    while (queries.size() < 120)
    {
        const VX::Vec2f from(0.05f * static_cast<float>(next(1000)), 0.035f * static_cast<float>(next(1000)));
        const VX::Vec2f to(0.05f * static_cast<float>(next(1000)), 0.035f * static_cast<float>(next(1000)));
        queries.push_back(std::make_pair(from, to));
    }
    auto run = [&]() {
        uint64_t hash = 14695981039346656037ull;
        auto add = [&hash](const void* data, size_t size) {
            for (size_t i = 0; i < size; ++i)
            {
                hash ^= static_cast<const unsigned char*>(data)[i];
                hash *= 1099511628211ull;
            }
        };
        std::vector<VX::Vec2f> out;
        for (int mode = 0; mode < 2; ++mode)
        {
            for (const auto& q : queries)
            {
                const int found = mUser.FindPath(out, q.first, q.second, mode == 1, mode == 0) ? 1 : 0;
                const int expanded = PathFinderUser::GetPathFinder()->GetExpandedCount();
                const int count = static_cast<int>(out.size());
                add(&found, sizeof(found));
                add(&expanded, sizeof(expanded));
                add(&count, sizeof(count));
                for (const VX::Vec2f& p : out)
                {
                    uint32_t bits[2];
                    std::memcpy(&bits[0], &p.x, sizeof(float));
                    std::memcpy(&bits[1], &p.y, sizeof(float));
                    add(bits, sizeof(bits));
                }
            }
        }
        return hash;
    };
    gPathGrid.ResetNodes();
    const uint64_t cold = run();
    const uint64_t warm = run();
    EXPECT_EQ(cold, warm);
    EXPECT_EQ(cold, 0xe6eedba49aee054eull) << std::hex << cold;
}

// A search asked again is answered from memory. After any change of the
// graph, and while an overlay stands, it must answer what a search without
// memory answers: the same waypoints, bit for bit, and the same expansions.
TEST_F(PathFinderTest, ARepeatedSearchAnswersAsAFreshOneAfterEachChangeOfTheGrid)
{
    const std::vector<std::string> street = {"11111", "11111", "11111"};
    // Each changes tile (2, 1), which the first route crosses: finer cells
    // there (the neighbours' edges still lead to the tile's corner cell), or
    // no way through at all.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a patch set", [] { gPathGrid.SetCostPatch(new CostPatch(2, VX::Vec2i(16, 8), 1), VX::Vec2i(2, 1)); }},
        {"a patch copied in", [] { gPathGrid.ReplaceCostPatch(VX::Vec2i(16, 8), CostPatch(2, VX::Vec2i(0, 0), 1)); }},
        {"a tile's cost updated", [] { gPathGrid.UpdateTile(VX::Vec2i(2, 1), -1); }},
        {"the grid rebuilt", [this] { Build({"11111", "11#11", "11111"}); }},
        {"an overlay applied", [] {
             std::vector<CostPatch*> patches = {new CostPatch(1, VX::Vec2i(16, 8), -1)};
             gPathGrid.ApplyOverlay(patches, VX::Vec2i(16, 8), VX::Vec2i(16, 8));
         }},
    };
    // The game's finder remembers; a second one over the same grid does not.
    PathFinder* finder = PathFinderUser::GetPathFinder();
    PathFinder plain(&gPathGrid);
    plain.SetRouteMemory(false);
    struct Answer
    {
        bool mFound;
        int mExpanded;
        std::vector<VX::Vec2f> mPoints;
    };
    auto ask = [&](bool memory) {
        PathFinder* asked = memory ? finder : &plain;
        Answer answer;
        answer.mFound = asked->FindPath(answer.mPoints, Centre(0, 1), Centre(4, 1), false, true);
        answer.mExpanded = asked->GetExpandedCount();
        return answer;
    };
    auto same = [](const Answer& a, const Answer& b) {
        if (a.mFound != b.mFound || a.mExpanded != b.mExpanded || a.mPoints.size() != b.mPoints.size())
            return false;
        for (size_t i = 0; i < a.mPoints.size(); ++i)
            if (std::memcmp(&a.mPoints[i], &b.mPoints[i], sizeof(VX::Vec2f)) != 0)
                return false;
        return true;
    };
    for (const auto& change : changes)
    {
        Build(street);
        const Answer fresh = ask(false);
        ASSERT_TRUE(fresh.mFound) << change.first;
        // Asked twice with memory: the second answer is the first one kept.
        ask(true);
        EXPECT_TRUE(same(ask(true), fresh)) << change.first;
        change.second();
        const Answer remembered = ask(true);
        const Answer searched = ask(false);
        EXPECT_FALSE(same(searched, fresh)) << change.first << ": the change must move the route";
        EXPECT_TRUE(same(remembered, searched)) << change.first;
        gPathGrid.RemoveOverlay();
    }
    // The overlay taken off, the street's route is back, from memory too.
    Build(street);
    const Answer fresh = ask(false);
    ask(true);
    std::vector<CostPatch*> patches = {new CostPatch(1, VX::Vec2i(16, 8), -1)};
    gPathGrid.ApplyOverlay(patches, VX::Vec2i(16, 8), VX::Vec2i(16, 8));
    ask(true);
    gPathGrid.RemoveOverlay();
    EXPECT_TRUE(same(ask(true), fresh));
}

// A business whose door the test opens and locks.
class LockableShop : public Business
{
public:
    explicit LockableShop(Building* building) : Business(building, static_cast<EBusinessType>(0)) {}
    bool IsDoorClosed() const override { return mClosed; }
    bool mClosed = false;
};

bool SamePoints(const std::vector<VX::Vec2f>& a, const std::vector<VX::Vec2f>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    return true;
}

// A walk out of a building whose door is locked goes only as far as the door;
// with the door open it goes where it was sent.
TEST_F(PathFinderTest, AWalkOutOfALockedBuildingEndsAtItsDoor)
{
    Build({"1111", "1111", "1111", "1111"});
    Building* shop = new Building(static_cast<EBuildingType>(0), VX::Vec2i(1, 1));
    LockableShop* business = new LockableShop(shop);
    shop->SetBusiness(business);
    mMap->GetElementTilePos(VX::Vec2i(1, 1))->mBuilding = shop;
    VX::Vec2f door;
    VX::Vec2f beyond;
    shop->GetDoorSegment(door, beyond);
    const VX::Vec2f from = Centre(1, 1);
    const VX::Vec2f to = Centre(3, 3);

    std::vector<VX::Vec2f> toTheDoor;
    const bool doorReached = mUser.FindPath(toTheDoor, from, door, false, true);
    std::vector<VX::Vec2f> sent;
    ASSERT_TRUE(mUser.FindPath(sent, from, to, false, true));
    ASSERT_FALSE(SamePoints(toTheDoor, sent)) << "the door must lie off the way to the goal";

    business->mClosed = true;
    std::vector<VX::Vec2f> out;
    EXPECT_EQ(mUser.FindPath(out, from, to, false, true), doorReached);
    EXPECT_TRUE(SamePoints(out, toTheDoor));
    business->mClosed = false;
    ASSERT_TRUE(mUser.FindPath(out, from, to, false, true));
    EXPECT_TRUE(SamePoints(out, sent));

    mMap->GetElementTilePos(VX::Vec2i(1, 1))->mBuilding = nullptr;
    Building::DeleteAll();
}

TEST_F(PathFinderTest, InvalidStartIsReported)
{
    Build({"1#1"});
    PathFinder* finder = PathFinderUser::GetPathFinder();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(finder->Search(VX::Vec2i(8, 0), VX::Vec2i(0, 0), false, false));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Invalid start location."), std::string::npos);
    EXPECT_FALSE(finder->Run(false));
}

// Ends in parts of the graph that no chain of steps joins are refused without
// a search; every pair a search joins must stay joined, also where nodes made
// before a change still step into the changed tiles.
TEST_F(PathFinderTest, OnlyEndsNoSearchCanJoinAreRefusedWithoutOne)
{
    const std::vector<std::string> street = {"11111", "11111", "11111"};
    struct Case
    {
        const char* mName;
        std::vector<std::string> mTiles;
        // Applied after every pair was searched once.
        std::function<void()> mChange;
        bool mSomeApart;
    };
    auto wall = [] {
        for (int y = 0; y < 3; ++y)
            gPathGrid.SetCostPatch(new CostPatch(1, VX::Vec2i(16, 8 * y), -1), VX::Vec2i(2, y));
    };
    const Case cases[] = {
        {"a wall across the street", {"11#11", "11#11", "11#11"}, nullptr, true},
        {"a way round the wall", {"11#11", "11#11", "11111"}, nullptr, false},
        {"corners that only touch", {"11#11", "1#111", "#1111"}, nullptr, true},
        {"a wall put up after the nodes were made", street, wall, false},
        {"a wall put up over a fresh grid", street, [wall] { gPathGrid.ResetNodes(); wall(); }, true},
    };
    for (const Case& c : cases)
    {
        Build(c.mTiles);
        std::vector<VX::Vec2i> ends;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                ends.emplace_back(8 * x, 8 * y);
        PathFinder plain(&gPathGrid);
        plain.SetRouteMemory(false);
        auto searched = [&plain](const VX::Vec2i& a, const VX::Vec2i& b) {
            return plain.Search(a, b, false, true) && plain.Run(false);
        };
        for (const VX::Vec2i& a : ends)
            for (const VX::Vec2i& b : ends)
                searched(a, b);
        if (c.mChange)
            c.mChange();
        gPathGrid.BuildParts();
        ASSERT_TRUE(gPathGrid.HasCurrentParts()) << c.mName;
        int apart = 0;
        for (const VX::Vec2i& a : ends)
            for (const VX::Vec2i& b : ends)
            {
                if (!gPathGrid.IsCellWalkable(a) || !gPathGrid.IsCellWalkable(b) || a == b)
                    continue;
                const bool joined = gPathGrid.MayJoin(a, b);
                EXPECT_TRUE(joined || !searched(a, b)) << c.mName << ": " << a.x << "," << a.y << " to " << b.x << ","
                                                       << b.y;
                apart += joined ? 0 : 1;
            }
        EXPECT_EQ(apart > 0, c.mSomeApart) << c.mName;
        // The game's finder refuses a pair apart without expanding a node.
        if (c.mSomeApart)
        {
            std::vector<VX::Vec2f> out;
            EXPECT_FALSE(mUser.FindPath(out, Centre(0, 0), Centre(4, 0), false, true)) << c.mName;
            EXPECT_EQ(PathFinderUser::GetPathFinder()->GetExpandedCount(), 0) << c.mName;
            EXPECT_TRUE(out.empty()) << c.mName;
        }
    }
    // The parts are worked out at the first failed search; the next pair
    // apart is refused, and the way opened by a change of one tile is found
    // with the parts following the change.
    Build({"11#11", "11#11", "11#11"});
    std::vector<VX::Vec2f> out;
    EXPECT_FALSE(mUser.FindPath(out, Centre(0, 1), Centre(4, 1), false, true));
    EXPECT_TRUE(gPathGrid.HasCurrentParts());
    EXPECT_GT(PathFinderUser::GetPathFinder()->GetExpandedCount(), 0);
    EXPECT_FALSE(mUser.FindPath(out, Centre(1, 0), Centre(3, 0), false, true));
    EXPECT_EQ(PathFinderUser::GetPathFinder()->GetExpandedCount(), 0);
    gPathGrid.UpdateTile(VX::Vec2i(2, 1), 1);
    EXPECT_TRUE(gPathGrid.HasCurrentParts());
    EXPECT_TRUE(mUser.FindPath(out, Centre(0, 1), Centre(4, 1), false, true));
    // A change of the whole grid leaves them to be worked out again.
    gPathGrid.ResetNodes();
    EXPECT_TRUE(gPathGrid.HasCurrentParts());
    gPathGrid.Rotate(2);
    EXPECT_FALSE(gPathGrid.HasCurrentParts());
}

// Whatever the grid goes through, a search refused because its ends lie apart
// leaves every later answer and the graph's nodes as the full search would
// have left them: the same script of searches and changes is played once with
// the refusals and once with the parts dropped before every search.
TEST_F(PathFinderTest, ARefusedSearchLeavesWhatTheFullSearchLeaves)
{
    // A gap at (2, 2) joins the left and the middle; the right column is a
    // pocket behind a wall.
    const std::vector<std::string> city = {"11#11#1", "11#11#1", "11111#1", "11#11#1"};
    struct Case
    {
        const char* mName;
        std::function<void()> mChange;
        // A search made while the change holds (an overlay), before it ends.
        std::function<void()> mEnd;
    };
    auto tileCells = [](int tx, int ty) { return VX::Vec2i(8 * tx, 8 * ty); };
    const Case cases[] = {
        {"a wall closes the gap",
         [tileCells] { gPathGrid.SetCostPatch(new CostPatch(1, tileCells(2, 2), -1), VX::Vec2i(2, 2)); }, nullptr},
        {"a door opens in the pocket's wall", [] { gPathGrid.UpdateTile(VX::Vec2i(5, 1), 1); }, nullptr},
        {"a fine patch opens half the pocket's wall, which the nodes made before still close",
         [tileCells] {
             CostPatch* patch = new CostPatch(8, tileCells(5, 3), 0);
             for (int y = 0; y < 8; ++y)
                 for (int x = 0; x < 8; ++x)
                     patch->SetCellCost(x, y, y >= 4 ? 1 : -1);
             gPathGrid.SetCostPatch(patch, VX::Vec2i(5, 3));
         },
         nullptr},
        {"an overlay opens the pocket's wall for a while",
         [tileCells] {
             std::vector<CostPatch*> patches = {new CostPatch(1, tileCells(5, 2), 1)};
             gPathGrid.ApplyOverlay(patches, tileCells(5, 2), VX::Vec2i(8 * 5 + 7, 8 * 2 + 7));
         },
         [] { gPathGrid.RemoveOverlay(); }},
        {"the gap's room changes",
         [] {
             gPathGrid.NoteRoomChange();
             gPathGrid.GetTilePatch(VX::Vec2i(2, 2))->SetRoom(3);
         },
         nullptr},
        {"the nodes are dropped", [] { gPathGrid.ResetNodes(); }, nullptr},
    };
    const std::pair<VX::Vec2i, VX::Vec2i> asked[] = {
        {{0, 0}, {4, 0}}, {{4, 1}, {0, 1}}, {{0, 0}, {6, 0}}, {{6, 1}, {3, 0}}, {{3, 3}, {1, 3}}, {{6, 3}, {0, 3}},
    };
    // What each search gave, then every node of the main table and its steps.
    auto play = [&](const Case& c, bool refusals, int& refused) {
        Build(city);
        std::string log;
        auto ask = [&](const VX::Vec2i& from, const VX::Vec2i& to) {
            if (!refusals)
                gPathGrid.NoteChange();
            std::vector<VX::Vec2f> out;
            const bool found =
                mUser.FindPath(out, Centre(from.x, from.y), Centre(to.x, to.y), false, true);
            if (!found && PathFinderUser::GetPathFinder()->GetExpandedCount() == 0)
                ++refused;
            log += found ? "found" : "none";
            for (const VX::Vec2f& p : out)
                log += " " + std::to_string(p.x) + "," + std::to_string(p.y);
            log += "\n";
        };
        // The pocket's first failure works the parts out; the second search,
        // from the other side, is refused.
        ask({6, 0}, {0, 0});
        ask({0, 0}, {6, 1});
        c.mChange();
        for (const auto& pair : asked)
            ask(pair.first, pair.second);
        if (c.mEnd)
        {
            c.mEnd();
            for (const auto& pair : asked)
                ask(pair.first, pair.second);
        }
        // Which nodes exist tells nothing until the graph changes: the nodes a
        // refused search owes are made then.
        gPathGrid.NoteChange();
        PathNode* const* table = gPathGrid.GetMainNodeTable();
        const int width = 8 * gPathGrid.GetWidth();
        const int height = 8 * gPathGrid.GetHeight();
        for (int i = 0; table != nullptr && i < width * height; ++i)
        {
            const PathNode* node = table[i];
            if (node == nullptr)
                continue;
            log += "node " + std::to_string(i) + " room " + std::to_string(node->mRoom) + ":";
            for (const PathEdge& edge : node->mEdges)
                log += " " + std::to_string(edge.mCell.x) + "," + std::to_string(edge.mCell.y) + "/" +
                       std::to_string(edge.mTerrainCost);
            log += "\n";
        }
        return log;
    };
    for (const Case& c : cases)
    {
        int refused = 0;
        int unused = 0;
        const std::string withRefusals = play(c, true, refused);
        const std::string searched = play(c, false, unused);
        EXPECT_EQ(withRefusals, searched) << c.mName;
        EXPECT_GT(refused, 0) << c.mName;
        EXPECT_EQ(unused, 0) << c.mName;
    }
}
