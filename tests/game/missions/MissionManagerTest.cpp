#include <gtest/gtest.h>

#include <string>

#include "engine/core/Console.h"
#include "game/missions/EventEngine.h"
#include "game/missions/EventNode.h"
#include "game/missions/LuaMission.h"
#include "game/missions/MissionManager.h"
#include "game/missions/ScriptManager.h"
#include "game/missions/BuildingMarker.h"
#include "game/play/BuildingMarkerViews.h"
#include "tests/game/core/WorldTestSupport.h"

using WorldTestSupport::WorldFixture;

namespace
{
class MissionManagerTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        TestSupport::WriteFile("data/lua/test/wait.lua", "while true do vx.wait() end\n");
        TestSupport::WriteFile("data/lua/test/yes.lua", "return 'true'\n");
        TestSupport::WriteFile("data/graphs/g.ini", Node("First", "Go=Target=Second, Weight=1, Locked=false\n") +
                                                        Node("Second", ""));
    }

    static std::string Node(const std::string& name, const std::string& edges, const std::string& script = "")
    {
        return "[" + name + "]\nScript=" + (script.empty() ? "data/lua/test/wait.lua" : script) +
               "\nGuardScript=data/lua/test/yes.lua\nDescription=" + name + "\n" + edges;
    }

    // A game of that many players on a map whose bosses offer the graph.
    void Start(int players, const std::string& graphLine = "BossGraph=data/graphs/g.ini\n")
    {
        UseMap(std::string(WorldTestSupport::PlainMap()) + graphLine);
        for (int i = 0; i < players; ++i)
            AddSetup("Player" + std::to_string(i), -1, i);
        mWorld->Init(true, false);
        for (Family& family : gFamilies)
            family.mBossMode = 2;
    }

    static LuaMission* MissionOf(int slot)
    {
        EventEngine* engine = gMissionManager.getMission(slot);
        if (engine == nullptr || engine->GetCurrentNode() == nullptr)
            return nullptr;
        return static_cast<LuaMission*>(engine->GetCurrentNode()->GetMission());
    }

    static std::string NodeOf(int slot)
    {
        EventEngine* engine = gMissionManager.getMission(slot);
        return engine && engine->GetCurrentNode() ? engine->GetCurrentNode()->GetName() : "(none)";
    }
};

// One graph per player of the World; requests for other slots, and for
// slots outside 0 to 7, do nothing.
TEST_F(MissionManagerTest, ThreePlayersGiveThreeGraphs)
{
    Start(3);
    for (int slot = 0; slot < 8; ++slot)
    {
        EventEngine* engine = gMissionManager.getMission(slot);
        EXPECT_EQ(engine != nullptr, slot < 3) << slot;
        if (engine != nullptr)
        {
            EXPECT_TRUE(engine->IsLoaded()) << slot;
            EXPECT_EQ(engine->GetFamily(), &gFamilies[slot]);
        }
    }
    for (int slot : {-1, -100, 5, 8, 1000})
    {
        gMissionManager.GetMissionStatus(slot);
        gMissionManager.MissionResponse(slot, 0);
        EXPECT_FALSE(gMissionManager.AcceptedMission(slot)) << slot;
        EXPECT_EQ(gMissionManager.getMission(slot), nullptr) << slot;
    }
    // The first talk enters the root; the first answer accepts.
    gMissionManager.GetMissionStatus(1);
    EXPECT_EQ(NodeOf(1), "First");
    EXPECT_EQ(NodeOf(0), "(none)");
    EXPECT_FALSE(gMissionManager.AcceptedMission(1));
    gMissionManager.MissionResponse(1, 0);
    EXPECT_TRUE(gMissionManager.AcceptedMission(1));

    // Without a BossGraph value the graphs exist but stay unloaded.
    EndGame();
    Start(2, "");
    ASSERT_NE(gMissionManager.getMission(1), nullptr);
    EXPECT_FALSE(gMissionManager.getMission(1)->IsLoaded());
    gMissionManager.GetMissionStatus(1);
    EXPECT_EQ(NodeOf(1), "(none)");
}

// A family whose boss dies loses its mission at the next step, once: the
// markers go, the description resets, the script is killed, and later
// talks do nothing.
TEST_F(MissionManagerTest, ABossesDeathShutsTheGraphDownOnce)
{
    Start(2);
    new Building(EBuildingType::NONE, VX::Vec2i(0, 0));
    gMissionManager.GetMissionStatus(0);
    LuaMission* mission = MissionOf(0);
    ASSERT_NE(mission, nullptr);
    mission->ShowBuildingMarker(0);
    g_pWorld->UpdateView();
    const int owner = mission->GetMarksOwner();
    BuildingMarker* marker = BuildingMarkerViewOf(*g_pWorld, owner, 0);
    ASSERT_NE(marker, nullptr);
    const size_t slot = static_cast<size_t>(marker->mIndex);
    const int script = mission->GetScriptId();
    gMissionManager.getMission(0)->SetDescription("x", "y", "z");
    gMissionManager.Update();
    EXPECT_TRUE(gScriptManager.IsScriptAlive(script));

    gFamilies[0].mBossMode = 0;
    gMissionManager.Update();
    EXPECT_FALSE(gScriptManager.IsScriptAlive(script));
    // Removed after the step and deleted by the world's view update.
    EXPECT_FALSE(marker->IsFinished());
    g_pWorld->UpdateView();
    EXPECT_EQ(BuildingMarkerViewOf(*g_pWorld, owner, 0), nullptr);
    EXPECT_TRUE(slot >= g_pWorld->GetVisualDynamics().size() || g_pWorld->GetVisualDynamics()[slot] == nullptr);
    EventEngine* engine = gMissionManager.getMission(0);
    EXPECT_NE(engine->GetDescription()[0], "x");
    EXPECT_EQ(engine->GetCurrentNode(), nullptr);
    EXPECT_FALSE(engine->IsLoaded());
    gMissionManager.GetMissionStatus(0);
    gMissionManager.Update();
    EXPECT_EQ(NodeOf(0), "(none)");
    // The other family plays on.
    gMissionManager.GetMissionStatus(1);
    EXPECT_EQ(NodeOf(1), "First");
}

// Boss mode war ends the mission and halts the graph, once although the
// mode stays.
TEST_F(MissionManagerTest, WarEndsTheMissionAndHaltsTheGraphOnce)
{
    Start(1);
    gMissionManager.GetMissionStatus(0);
    const int script = MissionOf(0)->GetScriptId();
    gFamilies[0].mBossMode = 3;
    gMissionManager.Update();
    EXPECT_FALSE(gScriptManager.IsScriptAlive(script));
    EventEngine* engine = gMissionManager.getMission(0);
    EXPECT_TRUE(engine->IsHalted());
    EXPECT_EQ(engine->GetCurrentNode(), nullptr);
    for (int i = 0; i < 3; ++i)
        gMissionManager.Update();
    gMissionManager.GetMissionStatus(0);
    EXPECT_EQ(NodeOf(0), "(none)");
    EXPECT_EQ(gFamilies[0].mBossMode, 3);
}

// A closed Lua mission whose script has finished moves on only when the
// player next talks to the boss; one whose script never started does too.
TEST_F(MissionManagerTest, AClosedMissionMovesOnAtTheNextTalk)
{
    TestSupport::WriteFile("data/lua/test/finish.lua",
                           "local f = rk.stringtouserdata(arg[0])\n"
                           "while mission.getlastevent(f) ~= 'StartMission' do vx.wait() end\n"
                           "mission.endmission(f)\n"
                           "while mission.getlastevent(f) ~= 'MissionComplete' do vx.wait() end\n"
                           "mission.endscript(f)\n"
                           "while true do vx.wait() end\n");
    TestSupport::WriteFile("data/graphs/g.ini",
                           Node("First", "Go=Target=Second, Weight=1, Locked=false\n", "data/lua/test/finish.lua") +
                               Node("Second", "On=Target=Third, Weight=1, Locked=false\n", "data/lua/test/gone.lua") +
                               Node("Third", ""));
    Start(1);
    gMissionManager.GetMissionStatus(0);
    gMissionManager.MissionResponse(0, 0);
    for (int i = 0; i < 3; ++i)
        gScriptManager.Update();
    ASSERT_TRUE(MissionOf(0)->IsCompleted());
    gMissionManager.MissionResponse(0, 0);
    ASSERT_TRUE(MissionOf(0)->IsClosed());
    // Closed, the script still running: the mission is updated.
    gMissionManager.Update();
    EXPECT_FALSE(gMissionManager.getMission(0)->IsAdvancePending());
    for (int i = 0; i < 3; ++i)
        gScriptManager.Update();
    EXPECT_FALSE(MissionOf(0)->IsScriptRunning());
    for (int i = 0; i < 3; ++i)
        gMissionManager.Update();
    EXPECT_TRUE(gMissionManager.getMission(0)->IsAdvancePending());
    EXPECT_EQ(NodeOf(0), "First");
    gMissionManager.GetMissionStatus(0);
    EXPECT_EQ(NodeOf(0), "Second");

    // Its script is not there: completed at the next step, and once the
    // player has answered, the graph moves on at the next talk.
    gMissionManager.MissionResponse(0, 0);
    gMissionManager.Update();
    ASSERT_TRUE(MissionOf(0)->IsCompleted());
    gMissionManager.MissionResponse(0, 0);
    gMissionManager.Update();
    gMissionManager.GetMissionStatus(0);
    EXPECT_EQ(NodeOf(0), "Third");
}
} // namespace
