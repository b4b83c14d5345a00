// The map library as scripts see it, on a small map of our own: a street of
// one pavement and one road cell in a blocked city, a few characters, an
// open sight map and a layer of two markers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/characters/Character.h"
#include "game/characters/CharacterProperties.h"
#include "game/sim/StepEvents.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/map/helpers/HelperLayer.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/helpers/HelperObject.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/missions/ScriptIds.h"
#include "game/players/LocalPlayer.h"
#include "tests/game/map/OpenSightSupport.h"
#include "tests/game/missions/ScriptTestSupport.h"

using namespace ScriptTest;

namespace
{
// The map is measured in cells while scripts pass world units, five to a cell, so 64 by 48 cells
// is the 320 by 240 that map.getsize() reports.
const int kWidth = 64;
const int kHeight = 48;

// Builds Lua source that yields a typed script id. The id is written as signed 32-bit decimal text
// inside the call, so the result can be pasted into an expression or compared with what the
// library returns.
std::string Tagged(EScriptIdType type, int payload)
{
    return "rk.stringtouserdata('" + std::to_string(static_cast<int32_t>(MakeScriptId(type, static_cast<uint32_t>(payload)))) +
           "')";
}

// Each test runs Lua text against this one world and compares the answer as text. The fixture owns
// the map, the sight map and the helpers, and the global pointers only borrow them, so SetUp fills
// both sides and TearDown has to undo both.
class MapScriptLibraryTest : public ScriptWorldFixture
{
protected:
    void SetUp() override
    {
        ScriptWorldFixture::SetUp();
        StartGame(false);
        // Buildings 0 and 1, for the cells that hold them.
        new Building(EBuildingType::WAREHOUSE_1, VX::Vec2i(1, 1));
        // The returned pointers are not kept. The tests reach the two buildings as gBuildings[0]
        // and gBuildings[1], so the order of creation matters.
        new Building(EBuildingType::WAREHOUSE_1, VX::Vec2i(8, 8));
        mMap.reset(new Map(kWidth, kHeight));
        gMap = mMap.get();
        // Every cell is blocked first, so the two costs set below are the only open ground and
        // each nearest-cell search has one predictable answer.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                mMap->SetCost(VX::Vec2i(x, y), -1);
        mMap->SetCost(VX::Vec2i(2, 0), 1); // pavement
        mMap->SetCost(VX::Vec2i(5, 0), 2); // road
        // Must come after the costs are set, because the grid is built from the map as it stands
        // at this call.
        gPathGrid.BuildFromMap(*mMap);
        mSight = OpenSightSupport::LoadOpenSight(11);
        // A failed assertion here leaves SetUp early. The test body is then skipped but TearDown
        // still runs, and its resets do nothing on pointers that are still empty.
        ASSERT_NE(mSight, nullptr);
        gVisibilityMap = mSight.get();

        mHelpers.reset(new HelperManager());
        HelperLayer* markers = mHelpers->AddLayerDefinition("Markers", {0});
        ASSERT_NE(markers, nullptr);
        // Scripts read each marker as four numbers, x, y, z and rotation. This one fills 0 to 3
        // and the second 4 to 7, so the order of the push_back calls is part of the expected
        // result.
        HelperObject* first = new HelperObject();
        first->mPosition = VX::Vec3f(10.0f, 0.5f, 20.0f);
        first->mRotation = 1.5f;
        HelperObject* second = new HelperObject();
        second->mPosition = VX::Vec3f(-3.0f, 0.0f, 7.25f);
        second->mRotation = 0.0f;
        markers->GetObjects().push_back(first);
        markers->GetObjects().push_back(second);
        gHelperManager = mHelpers.get();

        mWatcher = Activate(GUNMAN);
        // The middle of cell (4, 4), since 22.5 / 5 = 4.5. The sight tests measure their distances
        // along x from here.
        mWatcher->SetPos(22.5f, 22.5f);
        mWatcher->SetAngle(0.0f); // facing +x
    }

    void TearDown() override
    {
        // The base fixture is torn down while the map, sight map and helpers still exist. After
        // that each global is cleared before its owner is reset, so no global is left pointing at
        // a deleted object.
        ScriptWorldFixture::TearDown();
        gHelperManager = nullptr;
        mHelpers.reset();
        gVisibilityMap = nullptr;
        mSight.reset();
        // The path grid is a global object and not owned by the fixture, so it is emptied by hand
        // to keep this map's cells out of the next test.
        gPathGrid.Clear();
        gMap = nullptr;
        mMap.reset();
    }

    Character* Activate(ECharacterType type)
    {
        return mWorld->ActivateCharacter(type, nullptr, false, static_cast<ECharacterType>(-1), -1);
    }

    // Lua locals put in front of each script: W is the watcher, E a character id that isvisible
    // rejects as invalid, F0 and F1 the first two families. count() walks from index 0 to the
    // first nil, because the library's lists start at 0; it gives 0 for an empty list and ignores
    // named fields such as n.
    std::string Prelude() const
    {
        return "local W = " + Tagged(SCRIPTID_CHARACTER, mWatcher->GetID()) + "\n" +
               "local E = " + Tagged(SCRIPTID_CHARACTER, 5) + "\n" +
               "local F0 = " + Tagged(SCRIPTID_FAMILY, 0) + "\n" + "local F1 = " + Tagged(SCRIPTID_FAMILY, 1) + "\n" +
               "local function count(t) local n = 0 while t[n] ~= nil do n = n + 1 end return n end\n";
    }
    // Runs the statements after the prelude and before the expression, so a test can change the
    // map and read it back in one script. It hides the base class's Result, which is why that one
    // is called by its qualified name.
    std::string Result(const std::string& expression, const std::string& statements = "")
    {
        return ScriptWorldFixture::Result(Prelude(), expression, statements);
    }
    // The range as text, to be spliced into Lua source, so those cases follow the character type's
    // own value.
    std::string Range() const { return std::to_string(mWatcher->GetProperties()->mVisualRange); }
    std::string Error(const std::string& statements) { return Raised(Prelude() + statements); }

    std::unique_ptr<Map> mMap;
    std::unique_ptr<VisibilityMap> mSight;
    std::unique_ptr<HelperManager> mHelpers;
    Character* mWatcher = nullptr;
};

TEST_F(MapScriptLibraryTest, QueriesAnswerFromTheCellsOfThePosition)
{
    Character* a = Activate(CIVILIAN_MALE);
    Character* b = Activate(CIVILIAN_MALE);
    // Both characters stand in cell (8, 6), which spans 40 to 45 by 30 to 35, so a query at its
    // corner (40, 30) must list the two of them.
    a->SetPos(41.0f, 31.0f);
    b->SetPos(44.9f, 34.9f);
    // The cell is given its building directly, whatever position the building was created with.
    // Cell (1, 8) spans 5 to 10 by 40 to 45, so the query at (5, 44.9) falls just inside it.
    mMap->GetElementTilePos(VX::Vec2i(1, 8))->mBuilding = gBuildings[0];
    const std::string first = Tagged(SCRIPTID_CHARACTER, a->GetID());
    const std::string second = Tagged(SCRIPTID_CHARACTER, b->GetID());
    struct Case
    {
        std::string expression;
        std::string result;
    } cases[] = {
        {"table.concat({map.getsize()}, ' ')", "320 240"},
        {"count(map.getcharacters(0, 0))", "0"},
        {"count(map.getcharacters(40, 30))", "2"},
        {"map.getcharacters(40, 30)[0] == " + first + " and map.getcharacters(40, 30)[1] == " + second, "true"},
        {"map.getbuilding(5, 44.9) == " + Tagged(SCRIPTID_BUILDING, 0), "true"},
        {"map.getbuilding(10, 5)", "nil"},
        {"map.isaccessible(12, 2)", "true"},
        {"map.isaccessible(2, 2)", "false"},
        // The nearest cell the mode admits, as its corner: with no words every
        // movable cell (the pavement), with road alone the road, with road and
        // pavement the nearer of the two.
        {"table.concat({map.getnearestaccessible(0, 0)}, ' ')", "10 0"},
        {"table.concat({map.getnearestaccessible(0, 0, 'road')}, ' ')", "25 0"},
        {"table.concat({map.getnearestaccessible(0, 0, 'road', 'pavement')}, ' ')", "10 0"},
        // From a blocked place, the corner of the nearest walkable navigation
        // cell, which lies in the pavement cell.
        {"(function() local x, y = map.getnearestwalkable(4, 1) return x >= 10 and x < 15 and y >= 0 and y < 5 end)()",
         "true"},
        // Two markers: eight numbers at 0 to 7 and their count.
        {"(function() local p = map.getmappoints('Markers') return table.concat({p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p.n}, ' ') end)()",
         "10 0.5 20 1.5 -3 0 7.25 0 8"},
        {"count(map.getmappoints('Markers'))", "8"},
        // The watcher looks along +x with a sight of its type's range + 2.5.
        {"map.isvisible(W, 30, 22.5)", "true"},
        {"map.isvisible(W, 22.5 + " + Range() + " + 2.4, 22.5)", "true"},
        {"map.isvisible(W, 22.5 + " + Range() + " + 2.6, 22.5)", "false"},
        // Behind its back.
        {"map.isvisible(W, 2.5, 22.5)", "false"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Result(c.expression), c.result) << c.expression;
}

// Beyond the sight map's own reach the range test alone answers.
TEST_F(MapScriptLibraryTest, APointBeyondTheRangeIsNotAskedOfTheSightMap)
{
    // The target is 200 - 22.5 = 177.5 away, far past the reach of 52.5, so the answer must come
    // without a sight map to ask.
    gVisibilityMap = nullptr;
    EXPECT_EQ(Result("map.isvisible(W, 200, 22.5)"), "false");
    gVisibilityMap = mSight.get();
    // Without the range test this point would be seen: the open map sees it.
    ASSERT_EQ(Range(), "50");
    // Asks the sight map directly about the cell that holds x = 75.1 (75.1 / 5 = 15.02). It says
    // visible, so the false below can only come from the range test: 75.1 - 22.5 = 52.6 is over
    // 52.5, while 74.9 gives 52.4.
    EXPECT_TRUE(mSight->IsVisible(VX::Vec2i(4, 4), VX::Vec2i(15, 4)));
    EXPECT_EQ(Result("map.isvisible(W, 75.1, 22.5)"), "false") << "beyond 50 + 2.5";
    EXPECT_EQ(Result("map.isvisible(W, 74.9, 22.5)"), "true");
}

TEST_F(MapScriptLibraryTest, CellsAreCutAtFiveUnitsAndPositionsOutsideRaise)
{
    // 4.99 and 0 share cell 0, while 5 already belongs to cell 1. The mark stays on the map
    // between scripts, so the next check needs no statement of its own.
    EXPECT_EQ(Result("map.isexploredby(F1, 0, 0)", "map.setexploredby(F1, 4.99, 0)"), "true");
    EXPECT_EQ(Result("map.isexploredby(F1, 5, 0)"), "false");
    // The last cell in both directions, (63, 47). At 320 or 240 the position is already outside.
    EXPECT_EQ(Result("map.isexploredby(F1, 319.9, 239.9)", "map.setexploredby(F1, 319.9, 239.9)"), "true");
    struct Case
    {
        // The -0.1 case guards against cutting to a cell before checking: -0.1 / 5 would truncate
        // to 0 and pass as a valid cell. The 1e300 case does the same for a number too large for
        // an integer.
        const char* statements;
        const char* raised;
    } cases[] = {
        {"map.isexploredby(F0, -0.1, 0)", "bad argument #2 to 'isexploredby' (Index out of bounds. Specified width is invalid.)"},
        {"map.isexploredby(F0, 320, 0)", "bad argument #2 to 'isexploredby' (Index out of bounds. Specified width is invalid.)"},
        {"map.iswatchedby(F0, 0, 240)", "bad argument #3 to 'iswatchedby' (Index out of bounds. Specified height is invalid.)"},
        {"map.getcharacters(1e300, 0)", "(Index out of bounds. Specified width is invalid.)"},
        {"map.getbuilding('x', 0)", "bad argument #1 to 'getbuilding' (Type mismatch. Parameter must be a number.)"},
        {"map.getbuilding(0)", "CheckRequiredParams(): Too few parameters"},
        {"map.haslineofsight(0, 0, 5)", "CheckRequiredParams(): Too few parameters"},
        {"map.haslineofsight(0, 0, 5, -1)", "bad argument #4 to 'haslineofsight' (Index out of bounds. Specified height is invalid.)"},
        {"map.iswatchedby(W, 0, 0)", "FamilyID expected, got CharacterID"},
        {"map.isvisible(E, 0, 0)", "bad argument #1 to 'isvisible' (Not a valid character)"},
        {"map.isvisible(rk.stringtouserdata('1073841823'), 0, 0)", "(Not a valid character)"},
        {"map.getnearestwalkable(-1, 0)", "bad argument #1 to 'getnearestwalkable' (Index out of bounds. Specified x is invalid.)"},
        {"map.getnearestwalkable(0, 240)", "bad argument #2 to 'getnearestwalkable' (Index out of bounds. Specified y is invalid.)"},
        {"map.getmappoints({})", "bad argument #1 to 'getmappoints' (Type mismatch. Parameter must be a string (layername).)"},
        {"map.getmappoints('Nothing')", "bad argument #1 to 'getmappoints' (Type mismatch. Layer name was invalid.)"},
    };
    for (const Case& c : cases)
    {
        // Only a part of the message is matched, so a case may leave out the argument prefix and
        // still pin the reason.
        const std::string raised = Error(c.statements);
        EXPECT_NE(raised.find(c.raised), std::string::npos) << c.statements << " raised " << raised;
    }
}

TEST_F(MapScriptLibraryTest, AnUnknownAccessWordIsReportedAndAddsNothing)
{
    const size_t mark = Mark();
    // The pavement at 10 is nearer than the road at 25, so "25 0" shows that the unknown word did
    // not widen the search beyond road.
    EXPECT_EQ(Result("table.concat({map.getnearestaccessible(0, 0, 'road', 'tunnel')}, ' ')"), "25 0");
    EXPECT_TRUE(AnyHas(LinesSince(mark), "parseAccessMask(): Illegal access type."));
    // Only unknown words: no mode at all, nothing is found, the search ends at
    // the map's corner.
    EXPECT_EQ(Result("table.concat({map.getnearestaccessible(12, 12, 'tunnel')}, ' ')"), "0 0");
}

TEST_F(MapScriptLibraryTest, WatchesAreCountedAndExplorationMarksTheLocalMinimap)
{
    const MapElement* cell = mMap->GetElementTilePos(VX::Vec2i(6, 6));
    // Both points lie in cell (6, 6), so the cell now holds two watches by F1 and needs two
    // removals before it is unwatched.
    Call(Prelude() + "map.addfamilywatch(F1, 30, 30)\nmap.addfamilywatch(F1, 34, 34)\n");
    EXPECT_EQ(Result("map.iswatchedby(F1, 30, 30)"), "true");
    Call(Prelude() + "map.removefamilywatch(F1, 30, 30)\n");
    EXPECT_EQ(Result("map.iswatchedby(F1, 30, 30)"), "true") << "one watch left";
    Call(Prelude() + "map.removefamilywatch(F1, 30, 30)\n");
    EXPECT_EQ(Result("map.iswatchedby(F1, 30, 30)"), "false");
    EXPECT_FALSE(cell->IsVisibleTo(1));
    // An unmatched removal is refused by the cell: the count stays at 0.
    Call(Prelude() + "map.removefamilywatch(F1, 30, 30)\nmap.addfamilywatch(F1, 30, 30)\n");
    // Had the extra removal taken the count to -1, the add after it would only have brought it
    // back to 0 and the cell would still be hidden.
    EXPECT_TRUE(cell->IsVisibleTo(1));

    // Only the local family's exploration of a building's cell redraws its map.
    mMap->GetElementTilePos(VX::Vec2i(8, 8))->mBuilding = gBuildings[1];
    // The cases below rely on F0 being the local family.
    ASSERT_EQ(LocalPlayer::GetLocalSlot(), 0);
    mWorld->GetStepEvents().Clear();
    // Each of the first two cases lacks one condition: F1 is not local, and (20, 20) is cell (4,
    // 4), which has no building. Only the last has both, as (40, 40) is cell (8, 8).
    struct Case
    {
        const char* statements;
        bool changed;
    } cases[] = {
        {"map.setexploredby(F1, 40, 40)", false},
        {"map.setexploredby(F0, 20, 20)", false},
        {"map.setexploredby(F0, 40, 40)", true},
    };
    for (const Case& c : cases)
    {
        Call(Prelude() + c.statements + "\n");
        bool changed = false;
        for (const StepEvent& event : mWorld->GetStepEvents().Take())
            changed = changed || event.mKind == StepEvent::MINIMAP_CHANGED;
        EXPECT_EQ(changed, c.changed) << c.statements;
    }
}

// The local engine gets a smaller map table, 11 entries against 14, and addfamilywatch is among
// those left out.
TEST_F(MapScriptLibraryTest, TheLocalEngineOnlyAsks)
{
    // The table is keyed by function names, so it is counted with pairs; the prelude's count()
    // would find nothing at index 0.
    const std::string count = "local function n(t) local k = 0 for _ in pairs(t) do k = k + 1 end return k end\n";
    EXPECT_EQ(Result("n(map)", count), "14");
    RunLocal(count + "rk.definewstag('local ' .. n(map) .. ' ' .. tostring(map.addfamilywatch))\n");
    // The local script leaves its findings in a tag's name, and this second script confirms them
    // by asking for that exact name.
    EXPECT_EQ(Result("rk.iswstagdefined('local 11 nil')"), "true");
}
} // namespace
