// Computer families fight over the lockstep, in processes of their own: the
// host and a second machine play the sample city, slots 2 and 3 computer
// players thinking on the host alone; then the host's recording is replayed
// in a third process. Every machine and the replay agree at every step.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

namespace
{
const int kSteps = 3000;

std::map<int, std::string> DigestsOf(const std::string& output)
{
    std::map<int, std::string> digests;
    for (const std::string& line : SessionTest::PeerLines(output, "DIGEST"))
    {
        std::istringstream in(line);
        int step = 0;
        std::string digest;
        in >> step >> digest;
        digests[step] = digest;
    }
    return digests;
}

TEST(AIFightSessionTest, ComputerFamiliesFightAlikeOnEveryMachineAndInTheReplay)
{
    TestSupport::TempFolder folder("ai_fight");
    SessionTest::PrepareCityFolder();
    // The families' scenario was made for the world's own start units: its
    // guests walk into the safehouses at step 20, long before a computer
    // family first thinks, and a safehouse that none of the family stands in
    // falls to them (on the city's set-up start the boss and his gunmen wait
    // in the street), and with it every supply a computer family gets.
    SessionTest::UseBuiltInStartUnits();
    std::string city = TestSupport::ReadFile("city.ini");
    const size_t at = city.find("SimulationSteps=300");
    ASSERT_NE(std::string::npos, at);
    city.replace(at, std::string("SimulationSteps=300").size(), "SimulationSteps=0");
    TestSupport::WriteFile("city.ini", city);

    SessionTest::PeerRun run = SessionTest::RunPeers({"host 3000 1 map=city.ini computers=2 ai families armed record=ai.rec",
                                                      "join 3000 Alice map=city.ini ai families armed"});
    // The game may end before its last step: once the bosses have fallen
    // so that every family has its result, the world steps no more. Both
    // machines then end in the same step, and the checks below run to it.
    const std::vector<std::string> ended = SessionTest::PeerLines(run.output[0], "ENDED");
    const int played = ended.empty() ? kSteps : std::stoi(ended[0]);
    const int endedStatus = ended.empty() ? 0 : 1024;
    EXPECT_EQ(ended, SessionTest::PeerLines(run.output[1], "ENDED"));
    for (size_t i = 0; i < run.output.size(); ++i)
    {
        ASSERT_EQ(endedStatus, run.status[i]) << "machine " << i << ":\n" << run.output[i];
        EXPECT_EQ(std::string::npos, run.output[i].find("out of sync")) << run.output[i];
    }
    // The host compares the synchronisation values of every step; the world
    // digests agree every 100 steps.
    const std::vector<std::string> steps = SessionTest::PeerLines(run.output[0], "STEP");
    ASSERT_GE(steps.size(), static_cast<size_t>(played));
    const std::map<int, std::string> host = DigestsOf(run.output[0]);
    const std::map<int, std::string> client = DigestsOf(run.output[1]);
    for (int step = 100; step < played; step += 100)
    {
        ASSERT_TRUE(host.count(step) != 0 && client.count(step) != 0) << step;
        ASSERT_EQ(host.at(step), client.at(step)) << "step " << step;
    }
    EXPECT_EQ(SessionTest::PeerLines(run.output[0], "FINAL"), SessionTest::PeerLines(run.output[1], "FINAL"));

    // Each computer family formed an operation, reported by the host alone,
    // and their squads were sent at a rival: the families' own auto-attack
    // and the scenario's guests bring hits without any squad.
    const std::vector<std::string> operations = SessionTest::PeerLines(run.output[0], "OPS");
    ASSERT_EQ(2u, operations.size()) << run.output[0];
    int attackOrders = 0;
    for (const std::string& line : operations)
    {
        std::istringstream in(line);
        int slot = -1, formed = 0, counters = 0, attacks = 0;
        in >> slot >> formed >> counters >> attacks;
        EXPECT_TRUE(slot == 2 || slot == 3) << line;
        EXPECT_GE(formed + counters, 1) << "family " << slot << " fought";
        attackOrders += attacks;
    }
    EXPECT_GE(attackOrders, 1) << "a computer family's squad was sent at a rival";
    EXPECT_TRUE(SessionTest::PeerLines(run.output[1], "OPS").empty()) << "no computer player on the client";
    // Some unit was hit or killed, alike on both machines.
    const std::vector<std::string> hurt = SessionTest::PeerLines(run.output[0], "HURT");
    ASSERT_EQ(1u, hurt.size());
    EXPECT_EQ(hurt, SessionTest::PeerLines(run.output[1], "HURT"));
    std::istringstream in(hurt[0]);
    int total = 0;
    for (int f = 0, lost = 0; f < 8 && in >> lost; ++f)
        total += lost;
    EXPECT_GT(total, 0) << hurt[0];
    // The first hit came in the same step on both machines.
    const std::vector<std::string> firstHit = SessionTest::PeerLines(run.output[0], "FIRSTHIT");
    ASSERT_EQ(1u, firstHit.size()) << run.output[0];
    EXPECT_EQ(firstHit, SessionTest::PeerLines(run.output[1], "FIRSTHIT"));

    // The capos of the computer families gained their experience orders,
    // alike on both machines.
    const std::vector<std::string> leaders = SessionTest::PeerLines(run.output[0], "LEADERS");
    ASSERT_EQ(4u, leaders.size()) << run.output[0];
    EXPECT_EQ(leaders, SessionTest::PeerLines(run.output[1], "LEADERS"));
    int capos = 0;
    for (const std::string& line : leaders)
    {
        std::istringstream read(line);
        int slot = -1, experience = 0, owned = 0;
        read >> slot >> experience >> owned;
        // The family grants the capo's experience only while it has a
        // safehouse; a capo killed in the fights reads -1.
        if ((slot == 2 || slot == 3) && experience != -1)
        {
            if (owned > 0)
            {
                EXPECT_GT(experience, 0) << "family " << slot << "'s capo: " << line;
            }
            capos += experience > 0 ? 1 : 0;
        }
    }
    EXPECT_GE(capos, 1) << "a computer family's living capo gained experience";

    // The recording, replayed headless in a third process.
    SessionTest::PeerRun replay = SessionTest::RunPeers({"replay 3000 ai.rec map=city.ini ai families armed"});
    ASSERT_EQ(endedStatus, replay.status[0]) << replay.output[0];
    EXPECT_EQ(ended, SessionTest::PeerLines(replay.output[0], "ENDED"));
    const std::vector<std::string> replayed = SessionTest::PeerLines(replay.output[0], "STEP");
    ASSERT_GE(replayed.size(), static_cast<size_t>(played));
    for (int i = 0; i < played; ++i)
        ASSERT_EQ(steps[static_cast<size_t>(i)], replayed[static_cast<size_t>(i)]) << "the replay parts at step " << i;
    const std::map<int, std::string> again = DigestsOf(replay.output[0]);
    for (int step = 100; step < played; step += 100)
    {
        ASSERT_TRUE(again.count(step) != 0) << step;
        ASSERT_EQ(host.at(step), again.at(step)) << "the replay's world parts at step " << step;
    }
    EXPECT_EQ(hurt, SessionTest::PeerLines(replay.output[0], "HURT"));
    EXPECT_EQ(firstHit, SessionTest::PeerLines(replay.output[0], "FIRSTHIT"));
    EXPECT_EQ(leaders, SessionTest::PeerLines(replay.output[0], "LEADERS"));
}

} // namespace
