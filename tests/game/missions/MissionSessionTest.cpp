#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

using SessionTest::PeerLines;
using SessionTest::PeerRun;
using SessionTest::RunPeers;

namespace
{
const int kSteps = 300;

// A graph whose every choice is by chance: two ways from the start, two
// from each of those, and the ends are dead ends, so the walk steps back,
// locks, injects and at last goes to war. Every guard and every mission
// script draws from the script generator; the first way's mission injects a
// node, which draws names from the general generator.
void WriteGraph()
{
    const std::string guard = "GuardScript=data/lua/test/guard.lua\n";
    auto node = [&](const std::string& name, const std::string& edges) {
        return "[" + name + "]\nScript=data/lua/test/job.lua\n" + guard + "Description=" + name +
               "\nExtraArguments=" + name + "\n" + edges;
    };
    auto edge = [](const std::string& name, const std::string& target, const std::string& weight) {
        return name + "=Target=" + target + ", Weight=" + weight + ", Locked=false\n";
    };
    TestSupport::WriteFile("data/graphs/session.ini",
                           "[Graph]\n" + node("Start", edge("SA", "A", "1.0") + edge("SB", "B", "0.5")) +
                               node("A", edge("AC", "C", "1") + edge("AD", "D", "0.25")) +
                               node("B", edge("BC", "C", "0.5") + edge("BD", "D", "0.5")) + node("C", "") +
                               node("D", ""));
    TestSupport::WriteFile("data/lua/test/guard.lua", "if math.random(100) > 0 then return 'true' end\n");
    TestSupport::WriteFile(
        "data/lua/test/job.lua",
        "local f = rk.stringtouserdata(arg[0])\n"
        "local name = arg[1] or 'dyn'\n"
        "local total = 0\n"
        "rk.definewstag('enter ' .. name .. ' ' .. arg[0] .. ' ' .. rk.gettimestep())\n"
        "while mission.getlastevent(f) ~= 'StartMission' do total = total + math.random() vx.wait() end\n"
        "if name == 'A' then\n"
        "  mission.injectnode(f, 'data/lua/test/job.lua', 'data/lua/test/guard.lua', 'dyn', 2)\n"
        "end\n"
        "mission.setkeyvalue(f, 'last', name)\n"
        "mission.endmission(f)\n"
        "while mission.getlastevent(f) ~= 'MissionComplete' do total = total + math.random() vx.wait() end\n"
        "rk.definewstag(string.format('done %s %d %.17g', name, rk.gettimestep(), total))\n"
        "mission.endscript(f)\n"
        "while true do vx.wait() end\n");
}

// Two machines as two processes on 127.0.0.1, two families walking their
// mission graphs by chance inside the world step: both machines take the
// same ways at the same steps (the host compares the synchronisation values
// every step and would name a difference), end with the same world, tags
// and graph positions, and a replay of the recording steps alike.
TEST(MissionSessionTest, MissionGraphsWalkAlikeOnEveryMachineAndInTheReplay)
{
    TestSupport::TempFolder folder("missionpeers");
    WriteGraph();
    const std::string graph = "graph=data/graphs/session.ini";
    PeerRun run = RunPeers({"host " + std::to_string(kSteps) + " 1 record=session.rec " + graph,
                            "join " + std::to_string(kSteps) + " Alice " + graph});
    for (size_t i = 0; i < run.output.size(); ++i)
    {
        const std::string& output = run.output[i];
        ASSERT_EQ(run.status[i], 0) << "machine " << i << ":\n" << output;
        EXPECT_EQ(output.find("out of sync"), std::string::npos) << output;
        EXPECT_EQ(output.find("Lua runtime error"), std::string::npos) << output;
        EXPECT_EQ(output.find("Missionscript failed"), std::string::npos) << output;
        EXPECT_EQ(PeerLines(output, "FINAL"), PeerLines(run.output[0], "FINAL"));
        EXPECT_EQ(PeerLines(output, "TAGS"), PeerLines(run.output[0], "TAGS"));
        EXPECT_EQ(PeerLines(output, "GRAPH"), PeerLines(run.output[0], "GRAPH"));
        EXPECT_EQ(PeerLines(output, "WALK"), PeerLines(run.output[0], "WALK"));
    }
    const std::vector<std::string> graphs = PeerLines(run.output[0], "GRAPH");
    ASSERT_EQ(graphs.size(), 2u) << run.output[0];
    const std::vector<std::string> walk = PeerLines(run.output[0], "WALK");
    EXPECT_EQ(PeerLines(run.output[1], "WALK"), walk);
    ASSERT_GT(walk.size(), 10u) << run.output[0];
    // Forward by chance, back from a dead end, and in the end to war.
    for (const std::string family : {" 0 ", " 1 "})
    {
        bool forward = false, back = false, war = false;
        for (const std::string& line : walk)
        {
            if (line.find(family) == std::string::npos)
                continue;
            forward = forward || line.find("SA+") != std::string::npos || line.find("SB+") != std::string::npos;
            back = back || line.find("-") != std::string::npos;
            war = war || line.find(" war") != std::string::npos;
        }
        EXPECT_TRUE(forward && back && war) << family;
    }
    const std::vector<std::string> tags = PeerLines(run.output[0], "TAGS");
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_NE(tags[0].find("enter Start 536870912 "), std::string::npos) << tags[0];
    EXPECT_NE(tags[0].find("enter Start 536870913 "), std::string::npos) << tags[0];
    EXPECT_NE(tags[0].find("done Start "), std::string::npos) << tags[0];

    PeerRun replay = RunPeers({"replay " + std::to_string(kSteps) + " session.rec " + graph});
    ASSERT_EQ(replay.status[0], 0) << replay.output[0];
    SessionTest::ExpectReplayedSteps(run.output[0], replay.output[0], kSteps);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(PeerLines(replay.output[0], "GRAPH"), graphs);
    EXPECT_EQ(PeerLines(replay.output[0], "WALK"), walk);
    EXPECT_EQ(PeerLines(replay.output[0], "TAGS"), tags);
}
} // namespace
