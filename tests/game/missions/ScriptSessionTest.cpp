#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

using SessionTest::PeerLines;
using SessionTest::PeerRun;
using SessionTest::RunPeers;

namespace
{
const int kSteps = 200;

// The game's listed task-force start, here a script that draws from the
// script generator and the deterministic maths every step and writes down
// where it has got to.
void WriteScripts()
{
    TestSupport::WriteFile("data/lua/kind5scripts.txt", "data/lua/general/spawntaskforce.lua\n");
    TestSupport::WriteFile("data/lua/general/spawntaskforce.lua",
                           "rk.definewstag('start ' .. rk.gettimestep() .. ' ' .. tostring(arg and arg[0]))\n"
                           "local total = 0\n"
                           "while true do\n"
                           "  total = total + math.sin(math.random() * 10) + rk.rand() + math.random(1, 6)\n"
                           "  total = total + math.pow(math.random(), 0.5) + math.atan2(math.random(), 1)\n"
                           "  vx.wait()\n"
                           "  if rk.gettimestep() % 50 == 0 then\n"
                           "    rk.definewstag(string.format('%d %.17g', rk.gettimestep(), total))\n"
                           "  end\n"
                           "end\n");
    // Alice's interface asks for the start once the game has run a while.
    TestSupport::WriteFile("data/lua/test/ask.lua",
                           "while rk.gettimestep() < 30 do vx.wait() end\n"
                           "rk.startdeterministicscript('data/lua/general/spawntaskforce.lua', "
                           "'from ' .. rk.userdatatostring(ui.getuiplayer()))\n");
}

// Two machines as two processes on 127.0.0.1: a local script on the client
// starts a deterministic script by order. Both machines start it at the same
// step with the same id, its draws keep the synchronisation values equal (the
// host checks them every step and would name a difference), both end with the
// same world and tags, and a replay of the recording steps alike.
TEST(ScriptSessionTest, AStartByOrderRunsAlikeOnEveryMachineAndInTheReplay)
{
    TestSupport::TempFolder folder("scriptpeers");
    WriteScripts();
    PeerRun run = RunPeers({"host 200 1 record=session.rec", "join 200 Alice local=data/lua/test/ask.lua"});
    std::vector<std::string> tags;
    for (size_t i = 0; i < run.output.size(); ++i)
    {
        const std::string& output = run.output[i];
        ASSERT_EQ(run.status[i], 0) << "machine " << i << ":\n" << output;
        EXPECT_EQ(output.find("out of sync"), std::string::npos) << output;
        EXPECT_EQ(output.find("Lua runtime error"), std::string::npos) << output;
        ASSERT_EQ(PeerLines(output, "TAGS").size(), 1u) << output;
        tags.push_back(PeerLines(output, "TAGS")[0]);
        EXPECT_EQ(PeerLines(output, "SCRIPTS"), (std::vector<std::string>{"0"})) << output;
        EXPECT_EQ(PeerLines(output, "FINAL"), PeerLines(run.output[0], "FINAL"));
    }
    // Started a few steps after the ask, with the asking family's id; then
    // its running total at steps 50, 100, 150 and 200.
    ASSERT_EQ(tags[0].compare(0, 6, "start "), 0) << tags[0];
    EXPECT_GT(std::atoi(tags[0].c_str() + 6), 30) << tags[0];
    EXPECT_NE(tags[0].find(" from 53687091"), std::string::npos) << tags[0];
    EXPECT_EQ(std::count(tags[0].begin(), tags[0].end(), '|'), 4) << tags[0];
    EXPECT_EQ(tags[1], tags[0]);

    PeerRun replay = RunPeers({"replay 200 session.rec"});
    ASSERT_EQ(replay.status[0], 0) << replay.output[0];
    SessionTest::ExpectReplayedSteps(run.output[0], replay.output[0], kSteps);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(PeerLines(replay.output[0], "TAGS"), (std::vector<std::string>{tags[0]}));
}
} // namespace
