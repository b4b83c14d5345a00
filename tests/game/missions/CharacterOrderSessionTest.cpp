// Two machines as two processes on 127.0.0.1 in the sample city: a
// deterministic script's character order acts at once, in the step the
// script runs, on both machines; a local script's order on the client acts
// on both only in the step the host schedules for it, later.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

using SessionTest::PeerLines;
using SessionTest::PeerRun;
using SessionTest::RunPeers;

namespace
{
const int kSteps = 120;

// The city folder with a data folder of its own for the test's scripts: the
// game's data linked entry by entry, its scripts' folder too.
void PrepareFolder()
{
    namespace fs = std::filesystem;
    SessionTest::PrepareCityFolder();
    const fs::path game(TARNWICK_GAME_DIR);
    fs::remove("data");
    fs::create_directories("data/lua/test");
    for (const fs::directory_entry& entry : fs::directory_iterator(game / "data"))
        if (entry.path().filename() != "lua")
            fs::create_symlink(entry.path(), fs::path("data") / entry.path().filename());
    for (const fs::directory_entry& entry : fs::directory_iterator(game / "data" / "lua"))
        fs::create_symlink(entry.path(), fs::path("data/lua") / entry.path().filename());

    // On every machine: family 0's capo is ordered at step 30 and the change
    // is seen in that step; the step in which family 1's capo changes is
    // written down.
    TestSupport::WriteFile("data/lua/test/watch.lua",
                           "local families = family.getfamilies()\n"
                           "local own, other = family.getcapo(families[0]), family.getcapo(families[1])\n"
                           "local before, seen = character.isautoattacking(other), false\n"
                           "while true do\n"
                           "  local step = rk.gettimestep()\n"
                           "  if step == 30 then\n"
                           "    local was = character.isautoattacking(own)\n"
                           "    charactercmd.toggleautoattack(families[0], own)\n"
                           "    rk.definewstag('at once ' .. step .. ' ' .. tostring(character.isautoattacking(own) ~= was))\n"
                           "  end\n"
                           "  if not seen and character.isautoattacking(other) ~= before then\n"
                           "    seen = true\n"
                           "    rk.definewstag('queued ' .. step)\n"
                           "  end\n"
                           "  vx.wait()\n"
                           "end\n");
    // On the client only: its player's script orders its own capo at step 30.
    TestSupport::WriteFile("data/lua/test/order.lua",
                           "while rk.gettimestep() < 30 do vx.wait() end\n"
                           "local mine = ui.getuiplayer()\n"
                           "charactercmd.toggleautoattack(mine, family.getcapo(mine))\n");
    std::string ini = TestSupport::ReadFile("city.ini");
    const size_t logic = ini.find("[Logic]\n");
    ASSERT_NE(logic, std::string::npos);
    ini.insert(logic + 8, "WorldScript=data/lua/test/watch.lua\n");
    TestSupport::WriteFile("city.ini", ini);
}

TEST(CharacterOrderSessionTest, AScriptsOrderActsAtOnceAndALocalOrderInTheHostsStep)
{
    TestSupport::TempFolder folder("orderpeers");
    PrepareFolder();
    if (HasFatalFailure())
        return;
    PeerRun run = RunPeers({"host 120 1 map=city.ini record=orders.rec",
                            "join 120 Alice map=city.ini local=data/lua/test/order.lua"});
    std::vector<std::string> tags;
    for (size_t i = 0; i < run.output.size(); ++i)
    {
        const std::string& output = run.output[i];
        ASSERT_EQ(run.status[i], 0) << "machine " << i << ":\n" << output;
        EXPECT_EQ(output.find("out of sync"), std::string::npos) << output;
        EXPECT_EQ(output.find("Lua runtime error"), std::string::npos) << output;
        ASSERT_EQ(PeerLines(output, "TAGS").size(), 1u) << output;
        tags.push_back(PeerLines(output, "TAGS")[0]);
        EXPECT_EQ(PeerLines(output, "FINAL"), PeerLines(run.output[0], "FINAL"));
    }
    // The script's order in its own step; the client's a few steps on, in the
    // same step on both machines.
    const std::string& host = tags[0];
    ASSERT_EQ(host.compare(0, 15, "at once 30 true"), 0) << host;
    const size_t queued = host.find("|queued ");
    ASSERT_NE(queued, std::string::npos) << host;
    EXPECT_GT(std::atoi(host.c_str() + queued + 8), 30) << host;
    EXPECT_EQ(tags[1], host);

    PeerRun replay = RunPeers({"replay 120 orders.rec map=city.ini"});
    ASSERT_EQ(replay.status[0], 0) << replay.output[0];
    SessionTest::ExpectReplayedSteps(run.output[0], replay.output[0], kSteps);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(PeerLines(replay.output[0], "TAGS"), (std::vector<std::string>{host}));
}
} // namespace
