/*
 * Tests a graph of waypoints joined by directed connections, which is built from indicators placed
 * on map tiles. A typical test puts indicators down, lets Calculate turn them into waypoints and
 * links, then edits, stores or reloads the result and looks at the graph's tables directly.
 * Waypoints and connections refer to each other by id, with -1 for a free end, and the ids come
 * from free lists that cover 1000 slots each. The graph reads the current tile engine through a
 * global, so the fixture sets that before it creates the manager and clears it after the manager
 * is gone.
 */
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/ReadLimits.h"
#include "game/sim/Archive.h"
#include "game/map/EditorView.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/helpers/HelperObject.h"
#include "game/map/helpers/VehicleGraph.h"
#include "game/map/helpers/VehicleGraphConnection.h"
#include "game/map/helpers/VehicleGraphWaypoint.h"
#include "game/map/tiles/TileEngine.h"
#include "tests/support/TempFolder.h"

namespace
{
const float kPi = 3.14159265f;

// Gives each test a 4 x 3 grid and a graph that belongs to a real manager. Tiles are 5 units wide,
// so tile (x, y) has its centre at (x * 5 + 2.5, y * 5 + 2.5); tile (3, 0) lies at x 17.5, z 2.5.
class VehicleGraphTest : public ::testing::Test
{
protected:
    // The order matters: the layer file must exist before the manager is created, and the grid
    // must be current by then too, because a new graph sizes its indicator table from gTileEngine
    // (4 * 3 = 12 slots here, none without a grid).
    void SetUp() override
    {
        TestSupport::WriteFile(HelperManager::kHelperLayersFile, "[VehicleGraph]\nHelperID=10 11 12\n");
        mEngine.AllocateGrid(4, 3);
        gTileEngine = &mEngine;
        mManager.reset(new HelperManager());
        gHelperManager = mManager.get();
        mGraph = static_cast<VehicleGraph*>(mManager->FindLayer("VehicleGraph"));
    }
    // The manager goes first, while both globals still point at live objects; the pointers are
    // cleared afterwards so that the next test does not inherit them.
    void TearDown() override
    {
        mManager.reset();
        gHelperManager = nullptr;
        gTileEngine = nullptr;
    }
    // Puts an indicator on the centre of a tile. The local object dies on return, so the graph has
    // to keep a copy of its own.
    void Indicator(int x, int y, float rotation)
    {
        HelperObject h(1);
        h.mPosition = VX::Vec3f(x * 5.0f + 2.5f, 0.0f, y * 5.0f + 2.5f);
        h.mRotation = rotation;
        mGraph->AddIndicator(h);
    }
    // Finds a waypoint by the exact centre of its tile, or gives null. Comparing floats with ==
    // works here because small multiples of 5 plus 2.5 have exact float values.
    VehicleGraphWaypoint* WaypointAt(int x, int y)
    {
        for (VehicleGraphWaypoint* w : mGraph->mWaypoints)
            if (w != nullptr && w->mPosition.x == x * 5.0f + 2.5f && w->mPosition.z == y * 5.0f + 2.5f)
                return w;
        return nullptr;
    }
    // Looks in one direction: a link from b to a does not count. Both arguments must be non-null,
    // while ids whose connection slot is empty are passed over.
    bool Connected(VehicleGraphWaypoint* a, VehicleGraphWaypoint* b)
    {
        for (int id : a->mOutgoing)
            if (mGraph->GetConnection(id) != nullptr && mGraph->GetConnection(id)->mTo == b->mId)
                return true;
        return false;
    }
    // Every link points back: the invariant all edits keep.
    void ExpectConsistent()
    {
        // An end that is -1 has no waypoint to check and is skipped. The count must be exactly 1,
        // so an id entered twice in a waypoint's list fails just like a missing one.
        for (VehicleGraphConnection* c : mGraph->mConnections)
        {
            if (c == nullptr)
                continue;
            if (VehicleGraphWaypoint* from = mGraph->GetWaypoint(c->mFrom))
            {
                EXPECT_EQ(std::count(from->mOutgoing.begin(), from->mOutgoing.end(), c->mId), 1);
            }
            if (VehicleGraphWaypoint* to = mGraph->GetWaypoint(c->mTo))
            {
                EXPECT_EQ(std::count(to->mIncoming.begin(), to->mIncoming.end(), c->mId), 1);
            }
        }
    }

    // Declared first, so the folder exists before SetUp writes into it and is destroyed after the
    // other members.
    TestSupport::TempFolder mFolder{"vehicle_graph"};
    TileEngine mEngine;
    std::unique_ptr<HelperManager> mManager;
    // Borrowed from mManager and not deleted here; it dangles once TearDown has reset the manager.
    VehicleGraph* mGraph = nullptr;
};
} // namespace

TEST(VehicleGraphDirection, RotationsFallIntoQuartersWithTheBoundariesGivingZero)
{
    // The quarters are centred on 0, pi/2, pi and 3 pi/2. A rotation exactly between two of them
    // gives 0: pi/4 (about 0.785) is 0 while 0.8 is already 1, and 2.3561945, three quarters of
    // pi, is 0 as well. Values outside one turn wrap, so -pi/2 counts as 3 pi/2 and gives 3, and 2
    // pi + 0.8 gives 1.
    const std::pair<float, int> cases[] = {
        {0.0f, 0},           {kPi / 4.0f, 0},  {0.8f, 1},           {kPi, 2},          {-kPi / 2.0f, 3},
        {7.0f * kPi / 4.0f, 0}, {2.3561945f, 0}, {3.0f * kPi / 2.0f, 3}, {-1e30f, 0},
        {2.0f * kPi + 0.8f, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VehicleGraphWaypoint::DirectionFromRotation(c.first), c.second) << c.first;
}

TEST_F(VehicleGraphTest, IdsComeFromTheBackOfTheFreeListsAndAreReused)
{
    // Both ends are -1, so the connection hangs free and needs no waypoint. The first id handed
    // out is 999, the last entry of the free list, and the next is 998.
    VehicleGraphConnection* first = mGraph->AddConnection(-1, -1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mId, 999);
    EXPECT_EQ(mGraph->AddConnection(-1, -1)->mId, 998);
    HelperObject model(0);
    model.mDefinition = 10; // the waypoint model
    mGraph->AddObject(model);
    VehicleGraphWaypoint* waypoint = mGraph->GetWaypoint(999);
    ASSERT_NE(waypoint, nullptr);
    mGraph->RemoveObject(waypoint);
    EXPECT_EQ(mGraph->GetWaypoint(999), nullptr);
    mGraph->AddObject(model);
    EXPECT_NE(mGraph->GetWaypoint(999), nullptr) << "the freed id comes back first";
    mGraph->Reset();
    VehicleGraphWaypoint* zero = nullptr;
    // Ids run from 999 down, so the thousandth waypoint gets id 0 and the free list is empty.
    for (int i = 0; i < 1000; ++i)
        mGraph->AddObject(model);
    zero = mGraph->GetWaypoint(0);
    ASSERT_NE(zero, nullptr);
    // The 1001st waypoint finds no id and must leave the tables alone. Removing waypoint 0
    // afterwards gives a free list of exactly {0}, which shows that nothing else was put there.
    mGraph->AddObject(model);
    mGraph->RemoveWaypoint(zero);
    EXPECT_EQ(mGraph->mFreeWaypointIds, std::vector<int>{0});
    for (int i = 0; i < 1000; ++i)
        mGraph->AddConnection(-1, -1);
    EXPECT_EQ(mGraph->AddConnection(-1, -1), nullptr) << "no id left";
}

TEST_F(VehicleGraphTest, CalculateConnectsForwardAndSidewaysButNeverBack)
{
    struct Case
    {
        const char* name;
        float first, second; // rotations of (1, 1) and (2, 1)
        bool forward, backward;
    };
    // These are the centres of quarters 3, 1 and 0. East points towards greater x, so from (1, 1)
    // the tile (2, 1) lies ahead when facing east and behind when facing west.
    const float east = 3.0f * kPi / 2.0f, west = kPi / 2.0f, north = 0.0f;
    // A link needs the source not to face away from the target and the target not to face back at
    // the source. With the first north and the second east, (2, 1) is sideways of (1, 1) and
    // linked, but the way back would run behind the second one and is not.
    const Case cases[] = {
        {"both east", east, east, true, false},
        {"facing each other", east, west, false, false},
        {"first north, second east", north, east, true, false},
        {"both west", west, west, false, true},
    };
    for (const Case& c : cases)
    {
        // The slots own their indicators, so each one is deleted by hand and set to null; a stale
        // pointer would be used again by the next Calculate.
        for (HelperObject*& slot : mGraph->mIndicators)
        {
            delete slot;
            slot = nullptr;
        }
        Indicator(1, 1, c.first);
        Indicator(2, 1, c.second);
        VX::Vec2i first, last;
        EXPECT_TRUE(mGraph->Calculate(first, last));
        // The second result is one past the last tile, here the full size of the 4 x 3 grid.
        EXPECT_EQ(last, VX::Vec2i(4, 3));
        VehicleGraphWaypoint* a = WaypointAt(1, 1);
        VehicleGraphWaypoint* b = WaypointAt(2, 1);
        ASSERT_TRUE(a != nullptr && b != nullptr) << c.name;
        EXPECT_EQ(Connected(a, b), c.forward) << c.name;
        EXPECT_EQ(Connected(b, a), c.backward) << c.name;
        ExpectConsistent();
    }
    // Row ends do not wrap into the next row.
    for (HelperObject*& slot : mGraph->mIndicators)
    {
        delete slot;
        slot = nullptr;
    }
    // With slots numbered x + y * 4, tile (3, 0) is slot 3 and tile (0, 1) is slot 4. They are
    // neighbours in the table but not on the map, so a search by slot number alone would link
    // them.
    Indicator(3, 0, east);
    Indicator(0, 1, east);
    VX::Vec2i first, last;
    mGraph->Calculate(first, last);
    EXPECT_FALSE(Connected(WaypointAt(3, 0), WaypointAt(0, 1)));
    EXPECT_FALSE(Connected(WaypointAt(0, 1), WaypointAt(3, 0)));
}

TEST_F(VehicleGraphTest, EditsKeepEveryLinkPointingBack)
{
    // The two tiles do not touch, so Calculate makes two waypoints without a link and the test
    // adds its own.
    Indicator(0, 0, 0.0f);
    Indicator(2, 2, 0.0f);
    VX::Vec2i first, last;
    mGraph->Calculate(first, last);
    VehicleGraphWaypoint* a = WaypointAt(0, 0);
    VehicleGraphWaypoint* b = WaypointAt(2, 2);
    VehicleGraphConnection* ab = mGraph->AddConnection(a->mId, b->mId);
    // Splits A to B into A to middle and middle to B. The new waypoint sits at the mean of (2.5,
    // 2.5) and (12.5, 12.5), which is (7.5, 7.5), the centre of tile (1, 1).
    ASSERT_TRUE(mGraph->InsertWaypoint(ab));
    VehicleGraphWaypoint* middle = WaypointAt(1, 1);
    ASSERT_NE(middle, nullptr) << "halfway between A and B";
    EXPECT_TRUE(Connected(a, middle));
    EXPECT_TRUE(Connected(middle, b));
    EXPECT_FALSE(Connected(a, b));
    ExpectConsistent();
    // Undoes the split: the middle waypoint goes, and its one incoming and one outgoing link
    // become a single link from A to B.
    ASSERT_TRUE(mGraph->JoinAtWaypoint(middle));
    EXPECT_EQ(WaypointAt(1, 1), nullptr);
    EXPECT_TRUE(Connected(a, b));
    ExpectConsistent();

    VehicleGraphConnection* c = mGraph->GetConnection(a->mOutgoing[0]);
    // The id is kept as a number because the connection is looked up again by it after B has been
    // removed.
    int id = c->mId;
    ASSERT_TRUE(mGraph->Flip(c));
    EXPECT_TRUE(Connected(b, a));
    EXPECT_FALSE(Connected(a, b));
    EXPECT_EQ(b->mOutgoing, std::vector<int>{id}) << "the flipped connection keeps its id";
    ExpectConsistent();

    // Removing B frees the connection's start at B; re-pointing it attaches it
    // to a new waypoint.
    VX::Vec3f where = b->mPosition;
    // The connection now runs from B to A, so it loses its start. It stays in the table with -1
    // there and remembers B's old position as its free start.
    mGraph->RemoveWaypoint(b);
    VehicleGraphConnection* loose = mGraph->GetConnection(id);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->mFrom, -1);
    EXPECT_FLOAT_EQ(loose->mFreeStart.x, where.x);
    // Flipping and inserting both need a waypoint at each end, so a connection with a loose start
    // is refused.
    EXPECT_FALSE(mGraph->Flip(loose));
    EXPECT_FALSE(mGraph->InsertWaypoint(loose));
    Indicator(3, 0, 0.0f);
    HelperObject model(0);
    model.mDefinition = 10;
    model.mPosition = VX::Vec3f(17.5f, 0.0f, 2.5f);
    mGraph->AddObject(model);
    VehicleGraphWaypoint* c3 = WaypointAt(3, 0);
    ASSERT_NE(c3, nullptr);
    // With true the start is the end to be changed. The graph then waits with the connection
    // pending, and each Update looks at mSelected until a waypoint is accepted.
    mGraph->BeginEndChange(loose, true);
    EXPECT_EQ(mGraph->mListMode, 0);
    // Accepting A would make a connection that starts and ends at the same waypoint.
    mGraph->mSelected = a; // a is the end: refused, stays pending
    mGraph->Update();
    EXPECT_EQ(mGraph->mPendingConnection, loose);
    mGraph->mSelected = c3;
    mGraph->Update();
    EXPECT_EQ(mGraph->mPendingConnection, nullptr);
    EXPECT_EQ(mGraph->mListMode, 3);
    EXPECT_TRUE(Connected(c3, a));
    ExpectConsistent();
    EXPECT_TRUE(mGraph->NewConnectionFrom(c3));
    EXPECT_FALSE(mGraph->NewConnectionFrom(nullptr));
    EXPECT_FALSE(mGraph->JoinAtWaypoint(a)) << "two incoming, none outgoing";
}

// A connection re-pointed and a helper put down tell an open editor, in the
// order they happen; with no editor open nothing waits for one.
TEST_F(VehicleGraphTest, EditsTellAnOpenEditorInTheOrderTheyHappen)
{
    Indicator(0, 0, 0.0f);
    Indicator(2, 2, 0.0f);
    Indicator(3, 0, 0.0f);
    VX::Vec2i first, last;
    mGraph->Calculate(first, last);
    VehicleGraphWaypoint* a = WaypointAt(0, 0);
    VehicleGraphWaypoint* b = WaypointAt(2, 2);
    VehicleGraphWaypoint* c = WaypointAt(3, 0);
    ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
    VehicleGraphConnection* ab = mGraph->AddConnection(a->mId, b->mId);
    ASSERT_NE(ab, nullptr);
    struct Case
    {
        bool editorOpen;
        VehicleGraphWaypoint* newStart;
    };
    // The start alternates between c and a, so every round really moves it; picking the current
    // start again would not show a change. Closed rounds come before open ones, so notices kept
    // from a closed round would turn up in the next open one.
    const Case cases[] = {{false, c}, {true, a}, {false, c}, {true, a}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.editorOpen ? "editor open" : "no editor");
        gEditorView.mDocumentOpen = k.editorOpen;
        mGraph->BeginEndChange(ab, true);
        mGraph->mSelected = b; // the connection's end: refused
        mGraph->Update();
        mGraph->mSelected = k.newStart;
        mGraph->Update();
        ASSERT_EQ(ab->mFrom, k.newStart->mId);
        HelperObject helper(0);
        helper.mDefinition = 10;
        helper.mPosition = VX::Vec3f(7.5f, 0.0f, 7.5f);
        // Adds a waypoint through the manager's current layer; with an editor open this gives the
        // second MODIFIED notice.
        mManager->AddToCurrentLayer(helper);
        const std::vector<EditorView::Notice> notices = gEditorView.TakeNotices();
        if (!k.editorOpen)
        {
            EXPECT_TRUE(notices.empty());
            continue;
        }
        // The refused pick changes nothing; the re-point and the helper each
        // change the map.
        ASSERT_EQ(notices.size(), 4u);
        EXPECT_EQ(notices[0].mKind, EditorView::Notice::STATUS);
        // rfind with position 0 tests for a prefix, so any text after the opening words is left
        // open.
        EXPECT_EQ(notices[0].mText.rfind("Select another waypoint!", 0), 0u) << notices[0].mText;
        EXPECT_EQ(notices[1].mKind, EditorView::Notice::STATUS);
        EXPECT_EQ(notices[1].mText, "Connection changed.");
        for (int i : {0, 1})
            EXPECT_EQ(notices[size_t(i)].mSeconds, 10.0);
        EXPECT_EQ(notices[2].mKind, EditorView::Notice::MODIFIED);
        EXPECT_EQ(notices[3].mKind, EditorView::Notice::MODIFIED);
        EXPECT_TRUE(gEditorView.TakeNotices().empty()) << "a take empties the list";
    }
    // The view is a global, so it is put back to its default state to keep an open document out of
    // later tests.
    gEditorView = EditorView();
}

TEST_F(VehicleGraphTest, ListsRenderModesAndIndicatorOwnership)
{
    Indicator(1, 1, 0.0f);
    Indicator(1, 1, 1.0f); // the same tile: replaces
    Indicator(9, 9, 0.0f); // off the grid: not added
    int held = 0;
    for (HelperObject* h : mGraph->mIndicators)
        held += h != nullptr ? 1 : 0;
    EXPECT_EQ(held, 1);
    VX::Vec2i first, last;
    mGraph->Calculate(first, last);
    mGraph->AddConnection(-1, -1);
    // The graph holds one indicator, one waypoint and one connection at this point. Modes 0 to 2
    // list one object, mode 3 two and mode 4 all three, while a mode outside 0 to 4 gives an empty
    // list.
    const std::pair<int, size_t> modes[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 3}, {5, 0}, {-1, 0}};
    for (const auto& m : modes)
    {
        mGraph->mListMode = m.first;
        EXPECT_EQ(mGraph->GetObjects().size(), m.second) << m.first;
    }
    // A helper the table does not hold is not deleted (nor is the slot touched).
    HelperObject stranger(1);
    // Lies on the same tile as the stored indicator, so matching by position alone would pick the
    // wrong object. It also lives on the stack, where a delete would be an error.
    stranger.mPosition = VX::Vec3f(7.5f, 0.0f, 7.5f);
    mGraph->RemoveIndicator(&stranger);
    EXPECT_NE(mGraph->mIndicators[1 + 1 * 4], nullptr);
    mGraph->RemoveIndicator(mGraph->mIndicators[1 + 1 * 4]);
    EXPECT_EQ(mGraph->mIndicators[1 + 1 * 4], nullptr);
    mGraph->mRenderMode = 2;
    mGraph->Render(); // draws nothing, and no model exists anyway
}

TEST_F(VehicleGraphTest, StoredGraphsLoadWithTheirOwnTableSizeAndBadLinksAreRefused)
{
    Indicator(0, 0, 0.0f);
    Indicator(0, 1, 0.0f);
    VX::Vec2i first, last;
    mGraph->Calculate(first, last);
    Archive ar;
    mGraph->Store(ar);
    const std::string good(ar.GetStoredBytes().begin(), ar.GetStoredBytes().end());
    // Both indicators face north: (0, 1) connects up to (0, 0), not back.
    ASSERT_NE(mGraph->GetConnection(999), nullptr);

    TileEngine other;
    // The grid is now smaller than the one the graph was stored with, 4 tiles against 12, so the
    // stored table size and the grid's size can be told apart.
    other.AllocateGrid(2, 2);
    gTileEngine = &other;
    VehicleGraph loaded(0);
    Archive in(ar.GetStoredBytes().data(), static_cast<int>(ar.GetStoredBytes().size()));
    ASSERT_TRUE(loaded.Load(in));
    EXPECT_EQ(loaded.mIndicators.size(), 12u) << "the stored size, not the grid's";
    Archive again;
    loaded.Store(again);
    // Storing the loaded graph must give the same bytes again, so whatever Store writes has
    // survived the load.
    EXPECT_EQ(std::string(again.GetStoredBytes().begin(), again.GetStoredBytes().end()), good);
    // Editing goes on within both the stored table and the grid.
    VX::Vec2i a, b;
    EXPECT_TRUE(loaded.Calculate(a, b));
    EXPECT_EQ(b, VX::Vec2i(2, 2));
    HelperObject inside(1);
    inside.mPosition = VX::Vec3f(7.5f, 0.0f, 7.5f);
    loaded.AddIndicator(inside);
    // Slots are counted with the width of the current grid: tile (1, 1) on a grid 2 wide is 1 + 1
    // * 2 = 3.
    EXPECT_NE(loaded.mIndicators[3], nullptr);

    // Mutations of the stored links.
    auto put = [](std::string& s, size_t at, int v) {
        for (int k = 0; k < 4; ++k)
            s[at + k] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF);
    };
    // Comes to 104: two leading ints, four bytes for each of the 12 slots and 24 more for each of
    // the two indicators present. The check below proves the sum, since E8 03 00 00 read from the
    // low byte is 0x03E8 = 1000, the waypoint table's size.
    const size_t waypointTable = 4 + 4 + 12 * 4 + 2 * 24;
    ASSERT_EQ(good.substr(waypointTable, 4), std::string("\xE8\x03\0\0", 4));
    struct Case
    {
        const char* name;
        std::function<void(std::string&)> mutate;
    };
    // The stream ends with a free id, so writing at size - 4 replaces that one. Id 999 was handed
    // out first and is in use, so it must not be listed as free.
    const Case cases[] = {
        {"indicator count past the end", [&](std::string& s) { put(s, 4, 1 << 20); }},
        {"waypoint table of 1001", [&](std::string& s) { put(s, waypointTable, 1001); }},
        {"a free id out of range", [&](std::string& s) { put(s, s.size() - 4, 5000); }},
        {"a free id of a filled slot", [&](std::string& s) { put(s, s.size() - 4, 999); }},
        {"cut short", [&](std::string& s) { s.resize(s.size() - 2); }},
    };
    for (const Case& c : cases)
    {
        std::string bytes = good;
        c.mutate(bytes);
        VehicleGraph broken(0);
        Archive bad(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
        EXPECT_FALSE(broken.Load(bad)) << c.name;
        // A refused load leaves the graph like a new one: 1000 empty slots, all 1000 ids free, and
        // an indicator table sized for the current 2 x 2 grid.
        EXPECT_EQ(broken.mWaypoints.size(), 1000u) << c.name;
        EXPECT_EQ(broken.mFreeWaypointIds.size(), 1000u) << c.name;
        EXPECT_EQ(broken.mIndicators.size(), 4u) << c.name;
    }
    // The local grid dies at the end of this body, before TearDown destroys the manager, so the
    // global must point at the fixture's grid again.
    gTileEngine = &mEngine;
}

TEST_F(VehicleGraphTest, APartNoMapHoldsRefusesTheStoredGraphWithItsFileAndFieldNamed)
{
    Indicator(0, 0, 0.0f);
    Indicator(0, 1, 0.0f);
    VX::Vec2i first, last;
    mGraph->Calculate(first, last);
    VehicleGraphWaypoint* waypoint = WaypointAt(0, 1);
    ASSERT_NE(waypoint, nullptr);
    HelperObject* indicator = mGraph->mIndicators[0];
    ASSERT_NE(indicator, nullptr);
    const std::string id = std::to_string(waypoint->mId);
    struct Case
    {
        const char* name;
        float* value;
        float bad;
        std::string line;
    };
    // Each case points at one live field of the graph and gives the line expected when that field
    // is bad. The waypoint's id goes into the text at run time, and the indicator on tile (0, 0)
    // is number 0 because that is its slot.
    const Case cases[] = {
        {"a waypoint's x no number", &waypoint->mPosition.x, std::numeric_limits<float>::quiet_NaN(),
         "VehicleGraph::Load(): maps/town.rkm: VehicleGraph waypoint " + id + " x nan is out of range"},
        {"a waypoint far below", &waypoint->mPosition.y, -1e9f,
         "VehicleGraph::Load(): maps/town.rkm: VehicleGraph waypoint " + id + " height -1000000000 is out of range"},
        {"an indicator turned 1e30", &indicator->mRotation, 1e30f,
         "VehicleGraph::Load(): maps/town.rkm: VehicleGraph indicator 0 rotation 1e+30 is out of range"},
    };
    for (const Case& c : cases)
    {
        // The bad value is in place just while the graph is stored, then the old one returns, so
        // each archive holds a single bad field.
        const float kept = *c.value;
        *c.value = c.bad;
        Archive ar;
        mGraph->Store(ar);
        *c.value = kept;
        VehicleGraph loaded(0);
        Archive in(ar.GetStoredBytes().data(), static_cast<int>(ar.GetStoredBytes().size()));
        testing::internal::CaptureStdout();
        bool result = true;
        {
            // While this object lives, read errors carry the given file name; the inner block ends
            // it as soon as the load is over.
            const ReadLimits::Source source("maps/town.rkm");
            result = loaded.Load(in);
        }
        const std::string lines = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(result) << c.name;
        EXPECT_NE(lines.find(c.line), std::string::npos) << c.name << ":\n" << lines;
        EXPECT_EQ(loaded.GetWaypoint(waypoint->mId), nullptr) << c.name << ": nothing half-read stays";
    }
    // The graph as it was loads.
    Archive ar;
    // Shows that the refusals above came from the bad values and not from the graph itself.
    mGraph->Store(ar);
    VehicleGraph loaded(0);
    Archive in(ar.GetStoredBytes().data(), static_cast<int>(ar.GetStoredBytes().size()));
    EXPECT_TRUE(loaded.Load(in));
}

TEST(VehicleGraphLifetime, TheCurrentGraphPointerDiesWithTheGraph)
{
    // Without a grid the graph has no indicator slots; adding an indicator and calculating must
    // still work and give an empty area.
    gTileEngine = nullptr;
    {
        VehicleGraph graph(0);
        // Set by hand here. The graph's destructor has to clear it, or the global would point at a
        // dead stack object after the block.
        gVehicleGraph = &graph;
        EXPECT_TRUE(graph.mIndicators.empty()) << "no grid: an empty indicator table";
        HelperObject h(1);
        h.mPosition = VX::Vec3f(2.5f, 0.0f, 2.5f);
        graph.AddIndicator(h);
        VX::Vec2i first, last;
        EXPECT_TRUE(graph.Calculate(first, last));
        EXPECT_EQ(last, VX::Vec2i(0, 0));
    }
    EXPECT_EQ(gVehicleGraph, nullptr);
}
