#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Network.h"
#include "game/missions/MissionManager.h"
#include "tests/game/missions/MissionTestSupport.h"

using MissionTest::GraphFixture;
using ScriptTest::Lines;

namespace
{
class LuaMissionTest : public GraphFixture
{
protected:
    size_t CountLines(size_t mark, const std::string& text) const
    {
        size_t count = 0;
        for (const std::string& line : LinesSince(mark))
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
};

// A mission script gets the family's id as text and the node's extra
// arguments as one whole text.
TEST_F(LuaMissionTest, TheScriptGetsTheFamilyAndTheWholeExtraArguments)
{
    TestSupport::WriteFile("data/lua/test/args.lua",
                           "rk.definewstag(tostring(arg[0]) .. '|' .. tostring(arg[1]) .. '|' .. tostring(arg[2]))\n"
                           "rk.definewstag(rk.userdatatostring(rk.stringtouserdata(arg[0])))\n"
                           "while true do vx.wait() end\n");
    LoadGraph("[Root]\nScript=data/lua/test/args.lua\nGuardScript=g.lua\nDescription=d\n"
              "ExtraArguments=two words\n",
              "data/graphs/args.ini");
    mEngine.reset(new EventEngine(&gFamilies[2]));
    mEngine->Load("data/graphs/args.ini");
    mEngine->advance();
    gScriptManager.Update();
    ASSERT_EQ(gWorldScriptTags.size(), 2u);
    EXPECT_EQ(gWorldScriptTags[0], "536870914|two words|nil");
    EXPECT_EQ(gWorldScriptTags[1], "536870914");
}

// The guard's first result decides: "true" (the number 1 reads so) plays,
// anything else refuses; no result at all stops the graph for good.
TEST_F(LuaMissionTest, TheGuardsFirstResultDecides)
{
    struct Case
    {
        std::string guard;
        bool possible;
        bool halts;
    };
    const std::vector<Case> cases = {
        {"'true'", true, false}, {"1", true, false},  {"0", false, false},
        {"'True'", false, false}, {"nil", false, true}, {"'false'", false, false},
    };
    for (const Case& c : cases)
    {
        LoadGraph(Node("Root", Guard("root", "'true'"), Edge("Go", "Next", "1")) +
                  Node("Next", Guard("case", c.guard)));
        mEngine->advance();
        EXPECT_EQ(mEngine->GetRootNode()->GetEdges()[0]->GetTarget()->IsPlayPossible(), c.possible) << c.guard;
        EXPECT_EQ(mEngine->IsLoaded(), !c.halts) << c.guard;
        // The play test starts no script and leaves no mission behind.
        EXPECT_EQ(mEngine->FindNode("Next")->GetMission(), nullptr);
    }

    // An empty guard refuses without stopping anything; a guard file that
    // is not there stops the graph.
    LoadGraph(Node("Root", Guard("root", "'true'"), Edge("Go", "Next", "1")) +
              "[Next]\nScript=s.lua\nGuardScript=\nDescription=d\n");
    mEngine->advance();
    EXPECT_FALSE(mEngine->FindNode("Next")->IsPlayPossible());
    EXPECT_TRUE(mEngine->IsLoaded());
    LoadGraph(Node("Root", Guard("root", "'true'"), Edge("Go", "Next", "1")) +
              Node("Next", "data/lua/test/none.lua"));
    mEngine->advance();
    const size_t mark = Mark();
    mEngine->advance();
    EXPECT_FALSE(mEngine->IsLoaded());
    EXPECT_EQ(CurrentName(), "Root");
    EXPECT_EQ(CountLines(mark, "EventEngine::haltExecution(): Terminating mission graph!"), 1u);
}

// Events come out one by one, oldest first, then the empty string; an
// ended mission gives none.
TEST_F(LuaMissionTest, EventsAreReadOneByOne)
{
    LoadGraph(Node("Root", Guard("yes", "'true'")));
    mEngine->advance();
    LuaMission& mission = *CurrentLuaMission();
    mission.HandleResponse(3);
    mission.HandleResponse(1);
    mission.HandleResponse(2);
    mission.GetMissionStatus();
    EXPECT_EQ(mission.GetEvent(), "StartMission");
    EXPECT_EQ(mission.GetEvent(), "MissionResponse");
    EXPECT_EQ(mission.GetEvent(), "MissionResponse");
    mission.SetEnded(false);
    EXPECT_EQ(mission.GetEvent(), "");
    EXPECT_FALSE(mEngine->IsHalted());
}

// A script that ends (or fails) makes the mission completed at the next
// update, once, and counts as no longer running; an ended mission's script
// is killed.
TEST_F(LuaMissionTest, AScriptThatDiesCompletesTheMissionOnce)
{
    TestSupport::WriteFile("data/lua/test/short.lua", "vx.wait()\n");
    LoadGraph("[Root]\nScript=data/lua/test/short.lua\nGuardScript=g.lua\nDescription=d\n");
    mEngine->advance();
    LuaMission& mission = *CurrentLuaMission();
    const int id = mission.GetScriptId();
    ASSERT_NE(id, -1);
    EXPECT_TRUE(mission.IsScriptRunning());
    mission.Update();
    EXPECT_FALSE(mission.IsCompleted());
    gScriptManager.Update();
    gScriptManager.Update();
    ASSERT_FALSE(gScriptManager.IsScriptAlive(id));
    mission.Update();
    EXPECT_TRUE(mission.IsCompleted());
    EXPECT_FALSE(mission.IsScriptRunning());
    EXPECT_EQ(mission.GetScriptId(), -1);

    LoadGraph(Node("Root", Guard("yes", "'true'")));
    mEngine->advance();
    LuaMission& waiting = *CurrentLuaMission();
    const int waiter = waiting.GetScriptId();
    waiting.Update();
    EXPECT_TRUE(gScriptManager.IsScriptAlive(waiter));
    waiting.SetEnded(false);
    waiting.Update();
    EXPECT_FALSE(gScriptManager.IsScriptAlive(waiter));
    EXPECT_FALSE(waiting.IsScriptRunning());
    EXPECT_FALSE(waiting.IsCompleted());
}

// A script that never starts is treated as one that died at once: the
// mission completes at its next update instead of waiting for good.
TEST_F(LuaMissionTest, AScriptThatNeverStartsCompletesTheMission)
{
    LoadGraph("[Root]\nScript=data/lua/test/not_there.lua\nGuardScript=g.lua\nDescription=d\n");
    mEngine->advance();
    LuaMission& mission = *CurrentLuaMission();
    EXPECT_EQ(mission.GetScriptId(), -1);
    EXPECT_FALSE(mission.IsCompleted());
    mission.Update();
    EXPECT_TRUE(mission.IsCompleted());
    EXPECT_FALSE(mission.IsScriptRunning());
}

// The failure line goes out from the host only, so that each player reads
// it once.
TEST_F(LuaMissionTest, OnlyTheHostTellsThePlayersOfAFailedScript)
{
    ASSERT_TRUE(VX::Network::Initialize());
    ASSERT_TRUE(VX::gNetwork->SetCarrier(VX::Network::CARRIER_LOOPBACK));
    ASSERT_TRUE(VX::gNetwork->Host("missions", ""));
    VX::gNetwork->Poll();
    for (bool hosting : {false, true})
    {
        mWorld->SetHosting(hosting, false);
        LoadGraph("[Root]\nScript=data/lua/test/not_there.lua\nGuardScript=g.lua\nDescription=d\n");
        mEngine->advance();
        const size_t mark = Mark();
        CurrentLuaMission()->Update();
        CurrentLuaMission()->Update();
        for (int i = 0; i < 3; ++i)
            VX::gNetwork->Poll();
        EXPECT_EQ(CountLines(mark, "LUA: Missionscript failed."), hosting ? 1u : 0u) << hosting;
    }
    mEngine.reset();
    VX::Network::Deinitialize();
}
} // namespace
