/*
 * Runs short Lua snippets against the mission library and checks both the errors they raise and
 * what they change in family 0's event graph. The fixture builds a small World whose map names a
 * two-node graph, and each snippet gets that family's handle as the local f. One test feeds wrong
 * arguments before any node is entered, one exercises the graph's key/value list, and the last
 * leads a single mission from acceptance to war. That last test is one long sequence: each call
 * relies on the state left by those before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/families/Building.h"
#include "game/missions/EventEdge.h"
#include "game/missions/EventEngine.h"
#include "game/missions/EventNode.h"
#include "game/missions/LuaMission.h"
#include "game/missions/MissionManager.h"
#include "game/missions/MissionScriptLibrary.h"
#include "game/missions/BuildingMarker.h"
#include "game/play/BuildingMarkerViews.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/game/missions/ScriptTestSupport.h"

using ScriptTest::Lines;

namespace
{
// The mission library on family 0's graph of a one-player World.
class MissionScriptLibraryTest : public ScriptTest::ScriptFixture
{
protected:
    // The scripts, the graph and the map ini must be on disk, and the ini open in gMapIniFile,
    // before Init runs, because the graph is reached through the map's BossGraph line. The player
    // setup also has to be in place by then, since the World makes one graph per player.
    void SetUp() override
    {
        ScriptTest::ScriptFixture::SetUp();
        mWorld.reset(new World());
        g_pWorld = mWorld.get();
        // This script loops forever, so a mission running it stays alive until something ends it
        // from outside, which lets the tests choose that moment.
        TestSupport::WriteFile("data/lua/test/wait.lua", "while true do vx.wait() end\n");
        TestSupport::WriteFile("data/lua/test/yes.lua", "return 'true'\n");
        // Root leads to Next over the edge Go. The tests rely on both the edge's name and the
        // count of two nodes.
        TestSupport::WriteFile("data/graphs/g.ini",
                               "[Root]\nScript=data/lua/test/wait.lua\nGuardScript=data/lua/test/yes.lua\n"
                               "Description=R\nGo=Target=Next, Weight=1, Locked=false\n"
                               "[Next]\nScript=data/lua/test/wait.lua\nGuardScript=data/lua/test/yes.lua\n"
                               "Description=N\n");
        TestSupport::WriteFile("data/maps/test/map.ini",
                               std::string(WorldTestSupport::PlainMap()) + "BossGraph=data/graphs/g.ini\n");
        gMapIniFile = VX::IniFile::Open("data/maps/test/map.ini", false);
        mWorld->GetPlayerSetups().push_back(PlayerSetup("Anna", 5, false, 0, -1, 0));
        mWorld->Init(true, false);
        // Set after Init to the mode in which the boss offers missions; setwarmode later has to
        // change it to 3.
        gFamilies[0].mBossMode = 2;
        // The pointer is not kept: the building is found at index 0 of gBuildings, and TearDown
        // deletes it from there. Scripts name it by the handle 1610612736.
        new Building(EBuildingType::NONE, VX::Vec2i(0, 0));
    }

    // The World is cleared while g_pWorld still points to it, and the buildings go only
    // afterwards. Families, buildings, the map ini and the step counter are globals, so they are
    // reset here; otherwise boss mode 3 from one test would reach the next.
    void TearDown() override
    {
        mWorld->Clear();
        g_pWorld = nullptr;
        mWorld.reset();
        for (Building* building : gBuildings)
            delete building;
        gBuildings.clear();
        for (Family& family : gFamilies)
            family.Init();
        VX::IniFile::Close(gMapIniFile);
        gMapIniFile = nullptr;
        gGameTime.SetStep(0);
        ScriptTest::ScriptFixture::TearDown();
    }

    // The statements' error text, run with the mission library.
    std::string MissionRaised(const std::string& statements)
    {
        // A handle is a base for its type plus an index: 536870912 is family 0, so 536870920 is
        // family 8. Buildings count from 1610612736 and characters from 1073741824 in the same
        // way. The text is "no error" when nothing was raised.
        return Raised("local f = rk.stringtouserdata('536870912') " + statements, RegisterMissionScriptLibrary);
    }

    Lines MissionCall(const std::string& source)
    {
        // The prefix makes f local to this one chunk. Locals do not survive into the next call, so
        // tests carry state between calls through the graph and its mission.
        return Call("local f = rk.stringtouserdata('536870912')\n" + source, RegisterMissionScriptLibrary);
    }

    EventEngine* Graph() const { return gMissionManager.getMission(0); }
    // Null until GetMissionStatus has entered the root node, so a test must talk to the boss
    // before using it.
    Mission* Current() const
    {
        return Graph()->GetCurrentNode() ? Graph()->GetCurrentNode()->GetMission() : nullptr;
    }

    std::unique_ptr<World> mWorld;
};

// The checks, in argument order: too few arguments, then the family, then
// each argument's type with its message.
TEST_F(MissionScriptLibraryTest, EveryFunctionChecksItsArgumentsInOrder)
{
    // The messages are compared as the library spells them, "invallid" included.
    const std::string tooFew = "CheckRequiredParams(): Too few parameters specified in method call.";
    const std::string family8 = "CheckValidFamily(): id '8' is invallid. Family ID's cannot exceed 7.";
    struct Case
    {
        std::string call;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"mission.lockedge(f)", tooFew},
        {"mission.lockedge(f, {})", "Type mismatch. Parameter must be a string."},
        {"mission.unlockedge(f, nil)", "Type mismatch. Parameter must be a string."},
        {"mission.setkeyvalue(f, 'k')", tooFew},
        {"mission.setkeyvalue(f, {}, 'v')", "Type mismatch. Parameter must be a string."},
        {"mission.setkeyvalue(f, 'k', {})", "bad argument #3"},
        {"mission.getkeyvalue(f, {})", "Type mismatch. Parameter must be a string."},
        {"mission.clearkeys()", tooFew},
        {"mission.getlastevent()", tooFew},
        {"mission.showclosedialog(f)", tooFew},
        {"mission.showclosedialog(f, {})", "Type mismatch. Parameter must be a string (maintext)."},
        {"mission.showokclosedialog(f, 'x')", tooFew},
        {"mission.showokclosedialog(f, {}, 'x')", "Type mismatch. Parameter must be a string (maintext)."},
        {"mission.showokclosedialog(f, 'x', {})", "Type mismatch. Parameter must be a string (sample_path)."},
        {"mission.setwarmode()", tooFew},
        {"mission.injectnode(f, 's', 'g', 'x')", tooFew},
        {"mission.injectnode(f, {}, 'g', 'x', 1)", "Type mismatch. Parameter must be a string (script)."},
        {"mission.injectnode(f, 's', {}, 'x', 1)", "Type mismatch. Parameter must be a string (guardscript)."},
        {"mission.injectnode(f, 's', 'g', {}, 1)", "Type mismatch. Parameter must be a string (extraargs)."},
        {"mission.injectnode(f, 's', 'g', 'x', 'heavy')", "Type mismatch. Parameter must be a number (weight)."},
        {"mission.endmission()", tooFew},
        {"mission.endscript()", tooFew},
        {"mission.addbuildingmarker(f)", tooFew},
        {"mission.addbuildingmarker(f, f)", "BuildingID expected, got FamilyID"},
        {"mission.addbuildingmarker(rk.stringtouserdata('536870920'), 'x')", "BuildingID expected, got string"},
        {"mission.removebuildingmarker(f, rk.stringtouserdata('1610612745'))",
         "CheckValidBuilding(): id '9' is invallid."},
        {"mission.acceptmission()", tooFew},
        {"mission.setdescription(f, 'a', 'b')", tooFew},
        {"mission.setdescription(f, 1, {}, 'c')", "Type mismatch. Parameter must be a string (description (line 2))"},
        {"mission.setdescription(f, 'a', 'b', {})",
         "Type mismatch. Parameter must be a string (description (line 3))"},
        {"mission.registercontract(f)", tooFew},
        {"mission.registercontract(f, rk.stringtouserdata('1073741834'))", "CheckValidCharacter(): id '10'"},
    };
    // A substring match, so a row may give just the telling part of a message, such as "bad
    // argument #3".
    for (const Case& c : cases)
        EXPECT_NE(MissionRaised(c.call).find(c.error), std::string::npos) << c.call << ": " << MissionRaised(c.call);

    // Family 8 raises the family check in every function.
    const std::vector<std::string> all = {
        "lockedge(g, 'e')", "unlockedge(g, 'e')", "setkeyvalue(g, 'k', 'v')", "getkeyvalue(g, 'k')",
        "clearkeys(g)", "getlastevent(g)", "showclosedialog(g, 't')", "showokclosedialog(g, 't', 's')",
        "setwarmode(g)", "injectnode(g, 's', 'g', 'x', 1)", "endmission(g)", "endscript(g)",
        "addbuildingmarker(g, rk.stringtouserdata('1610612736'))",
        "removebuildingmarker(g, rk.stringtouserdata('1610612736'))", "acceptmission(g)",
        "setdescription(g, 'a', 'b', 'c')", "registercontract(g, rk.stringtouserdata('1073741824'))",
    };
    for (const std::string& call : all)
    {
        // The valid f is still declared in front, but the calls use g, whose index 8 is one past
        // the last family.
        const std::string raised = MissionRaised("local g = rk.stringtouserdata('536870920') mission." + call);
        EXPECT_NE(raised.find(family8), std::string::npos) << call << ": " << raised;
    }
    // None of the failing calls made a node current.
    EXPECT_EQ(Graph()->GetCurrentNode(), nullptr);
}

// The key/value list: one pair per key, "nil" for a key never set, the
// empty string once the graph has stopped.
TEST_F(MissionScriptLibraryTest, KeysKeepOnePairAndAnAbsentKeyReadsNil)
{
    Lines results = MissionCall("mission.setkeyvalue(f, 'shop', 'one')\n"
                                "mission.setkeyvalue(f, 'shop', 'two')\n"
                                "mission.setkeyvalue(f, 'other', 'x')\n"
                                "return mission.getkeyvalue(f, 'shop'), mission.getkeyvalue(f, 'never')\n");
    // The last value first.
    EXPECT_EQ(results, (Lines{"nil", "two"}));
    // Three writes leave two pairs, shop and other: the second write to shop replaced the first,
    // and reading 'never' added nothing.
    ASSERT_EQ(Graph()->GetArguments().GetPairs().size(), 2u);
    EXPECT_EQ(MissionCall("mission.clearkeys(f) return mission.getkeyvalue(f, 'shop')"), (Lines{"nil"}));
    Graph()->haltExecution();
    // Joining with '|' would raise an error on a real nil, so the lone bar proves that both
    // functions returned empty strings.
    EXPECT_EQ(MissionCall("return mission.getkeyvalue(f, 'shop') .. '|' .. mission.getlastevent(f)"),
              (Lines{"|"}));
    // No graph for family 3: no value at all.
    EXPECT_EQ(MissionCall("local g = rk.stringtouserdata('536870915') "
                          "local a = {mission.getkeyvalue(g, 'k')} local b = {mission.getlastevent(g)} "
                          "return table.getn(a) .. table.getn(b)"),
              (Lines{"00"}));
}

// The mission's own functions: events, acceptance, completion, markers,
// the description, edges and war.
TEST_F(MissionScriptLibraryTest, TheFunctionsReachTheCurrentMission)
{
    // The first talk enters Root and creates the mission that the rest of the test works on.
    gMissionManager.GetMissionStatus(0);
    ASSERT_NE(Current(), nullptr);
    // lockedge with a name the graph does not know does nothing.
    EXPECT_EQ(MissionRaised("mission.lockedge(f, 'Nowhere') mission.lockedge(f, 'Go')"), "no error");
    // Go is locked although the unknown name came first, so that call neither raised nor stopped
    // the chunk.
    EXPECT_TRUE(Graph()->FindEdge("Go")->IsLocked());
    MissionCall("mission.unlockedge(f, 'Go')");
    EXPECT_FALSE(Graph()->FindEdge("Go")->IsLocked());

    MissionCall("mission.acceptmission(f)");
    EXPECT_TRUE(Current()->IsAccepted());
    // The mission is accepted but not completed, so these answers neither accept nor close it;
    // they reach the script as events.
    gMissionManager.MissionResponse(0, 1);
    gMissionManager.MissionResponse(0, 2);
    // Despite its name, getlastevent hands out the oldest waiting event and removes it:
    // StartMission from the acceptance, then the two responses. The fourth read finds nothing and
    // gives an empty string, which the closing dot makes visible.
    EXPECT_EQ(MissionCall("local a = mission.getlastevent(f) local b = mission.getlastevent(f) "
                          "local c = mission.getlastevent(f) local d = mission.getlastevent(f) "
                          "return a .. ',' .. b .. ',' .. c .. ',' .. d .. '.'"),
              (Lines{"StartMission,MissionResponse,MissionResponse,."}));

    MissionCall("mission.addbuildingmarker(f, rk.stringtouserdata('1610612736'))");
    ASSERT_EQ(Current()->GetMarkers().size(), 1u);
    // The marker's view object is created by the view update, not by the script call, so a lookup
    // has to come after it.
    mWorld->UpdateView();
    BuildingMarker* marker = BuildingMarkerViewOf(*mWorld, Current()->GetMarksOwner(), 0);
    ASSERT_NE(marker, nullptr);
    MissionCall("mission.removebuildingmarker(f, rk.stringtouserdata('1610612736'))");
    // Removing a marker keeps its entry and only marks it as not shown. The view object stays too
    // and merely loses its building at the next update, so the marker pointer remains usable
    // below.
    EXPECT_FALSE(Current()->GetMarkers().at(0).mShown);
    mWorld->UpdateView();
    EXPECT_EQ(marker->mBuilding, nullptr);

    MissionCall("mission.setdescription(f, 'one', 'two', 'three')");
    EXPECT_EQ(Graph()->GetDescription()[1], "two");
    MissionCall("mission.endmission(f)");
    EXPECT_TRUE(Current()->IsCompleted());
    // acceptmission on a completed mission ends it as the player's answer does.
    MissionCall("mission.acceptmission(f)");
    EXPECT_TRUE(Current()->IsClosed());
    EXPECT_TRUE(Current()->GetMarkers().empty());
    EXPECT_FALSE(marker->IsFinished()) << "removed after the step";
    const int owner = Current()->GetMarksOwner();
    // This update deletes the view object, so from here on marker must not be read; the check
    // looks it up again by owner and building.
    mWorld->UpdateView();
    EXPECT_EQ(BuildingMarkerViewOf(*mWorld, owner, 0), nullptr);

    MissionCall("mission.endscript(f)");
    // The endless script is stopped by the call itself, which also resets the description set
    // above.
    EXPECT_FALSE(static_cast<LuaMission*>(Current())->IsScriptRunning());
    EXPECT_NE(Graph()->GetDescription()[1], "two");

    MissionCall("mission.injectnode(f, 'data/lua/test/wait.lua', 'data/lua/test/yes.lua', 'x y', 2)");
    // The two nodes from the ini plus the injected one, which is appended at index 2. Its extra
    // arguments stay one string, "x y".
    ASSERT_EQ(Graph()->GetNodes().size(), 3u);
    EXPECT_EQ(Graph()->GetNodes()[2].second->GetExtraArguments(), "x y");

    MissionCall("mission.setwarmode(f)");
    EXPECT_TRUE(Graph()->IsHalted());
    EXPECT_EQ(gFamilies[0].mBossMode, 3);
    // MissionManager::Update has not run since the war call, so the node is still current and its
    // ended mission can be inspected.
    EXPECT_TRUE(Current()->IsEnded());
    EXPECT_EQ(MissionCall("return mission.getlastevent(f)"), (Lines{""}));
}
} // namespace
