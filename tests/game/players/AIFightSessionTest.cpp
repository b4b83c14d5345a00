// Computer families fight over the lockstep, in processes of their own: the
// host and a second machine play the sample city, slots 2 and 3 computer
// players of the lobby's default level thinking on the host alone; then the host's recording is replayed
// in a third process. Every machine and the replay agree at every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

namespace
{
const int kSteps = 3000;

// The host and a second machine play the city's fight, then the host's
// recording is replayed in a third process; every machine and the replay
// agree on every step's synchronisation values and world digest and on what
// the peers report of the fight. The options go on all three command lines.
struct Fight
{
    SessionTest::PeerRun run;
    std::vector<std::string> Host(const std::string& word) const { return SessionTest::PeerLines(run.output[0], word); }
};

void PlayAndReplay(const std::string& options, Fight& fight)
{
    SessionTest::PeerRun& run = fight.run;
    run = SessionTest::RunPeers(
        {"host 3000 1 map=city.ini computers=2 levels=3,3 ai families armed record=ai.rec" + options,
         "join 3000 Alice map=city.ini ai families armed" + options});
    // The recording, replayed headless in a third process.
    const SessionTest::PeerRun replay =
        SessionTest::RunPeers({"replay 3000 ai.rec map=city.ini ai families armed" + options});
    // The game may end before its last step: once the bosses have fallen
    // so that every family has its result, the world steps no more. Both
    // machines and the replay then end in the same step, and every step to
    // it is compared.
    int played = 0;
    ASSERT_NO_FATAL_FAILURE(SessionTest::ExpectMachinesAndReplayAlikeToTheEnd(run, replay, kSteps, played));
    EXPECT_EQ(fight.Host("FINAL"), SessionTest::PeerLines(run.output[1], "FINAL"));
    EXPECT_TRUE(SessionTest::PeerLines(run.output[1], "OPS").empty()) << "no computer player on the client";
    ASSERT_EQ(1u, fight.Host("HURT").size());
    ASSERT_EQ(4u, fight.Host("LEADERS").size()) << run.output[0];
    for (const char* word : {"HURT", "FIRSTHIT", "LEADERS"})
    {
        EXPECT_EQ(fight.Host(word), SessionTest::PeerLines(run.output[1], word)) << word;
        EXPECT_EQ(fight.Host(word), SessionTest::PeerLines(replay.output[0], word)) << "replay: " << word;
    }
}

// The city's own people start at the game's first step, with no steps
// simulated before it.
void StartAtOnce()
{
    std::string city = TestSupport::ReadFile("city.ini");
    const size_t at = city.find("SimulationSteps=300");
    ASSERT_NE(std::string::npos, at);
    city.replace(at, std::string("SimulationSteps=300").size(), "SimulationSteps=0");
    TestSupport::WriteFile("city.ini", city);
}

// The attack orders the computer families' squads gave, summed; each
// computer family's operations and counter-attacks by slot.
int AttackOrders(const Fight& fight, std::map<int, int>& fought)
{
    int attackOrders = 0;
    for (const std::string& line : fight.Host("OPS"))
    {
        std::istringstream in(line);
        int slot = -1, formed = 0, counters = 0, attacks = 0;
        in >> slot >> formed >> counters >> attacks;
        EXPECT_TRUE(slot == 2 || slot == 3) << line;
        fought[slot] = formed + counters;
        attackOrders += attacks;
    }
    return attackOrders;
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
    ASSERT_NO_FATAL_FAILURE(StartAtOnce());

    Fight fight;
    ASSERT_NO_FATAL_FAILURE(PlayAndReplay("", fight));

    // Each computer family formed an operation, reported by the host alone,
    // and their squads were sent at a rival: the families' own auto-attack
    // and the scenario's guests bring hits without any squad.
    ASSERT_EQ(2u, fight.Host("OPS").size()) << fight.run.output[0];
    std::map<int, int> fought;
    const int attackOrders = AttackOrders(fight, fought);
    for (const auto& [slot, count] : fought)
        EXPECT_GE(count, 1) << "family " << slot << " fought";
    EXPECT_GE(attackOrders, 1) << "a computer family's squad was sent at a rival";
    // Some unit was hit or killed, alike on both machines.
    const std::vector<std::string> hurt = fight.Host("HURT");
    std::istringstream in(hurt[0]);
    int total = 0;
    for (int f = 0, lost = 0; f < 8 && in >> lost; ++f)
        total += lost;
    EXPECT_GT(total, 0) << hurt[0];
    // The first hit came in the same step on both machines and the replay.
    ASSERT_EQ(1u, fight.Host("FIRSTHIT").size()) << fight.run.output[0];

    // The capos of the computer families gained their experience orders,
    // alike on both machines.
    int capos = 0;
    for (const std::string& line : fight.Host("LEADERS"))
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
}

// The city as it ships: its set-up script starts every family (the boss and
// two gunmen in the street before the safehouse), and the scenario leaves
// the families' first buildings alone. The fight comes within two minutes
// of game time and a computer family takes a shop within the first.
TEST(AIFightSessionTest, ComputerFamiliesFightFromTheCitysOwnStart)
{
    TestSupport::TempFolder folder("ai_fight_shipped");
    SessionTest::PrepareCityFolder();
    ASSERT_NO_FATAL_FAILURE(StartAtOnce());

    Fight fight;
    ASSERT_NO_FATAL_FAILURE(PlayAndReplay(" keephomes", fight));

    // The first hit, the same step on both machines and in the replay.
    const std::vector<std::string> firstHit = fight.Host("FIRSTHIT");
    ASSERT_EQ(1u, firstHit.size()) << fight.run.output[0];
    EXPECT_LT(std::stoi(firstHit[0]), 120000 / 64) << "the first hit within two minutes";

    // A computer family takes or extorts a shop of its own choosing within
    // the first minute: a building that it did not hold once the scenario's
    // gift of step 20 had gone again at step 21 ("HOLDS <step> <family>
    // <owned> | <extorted>").
    std::map<int, std::set<std::string>> start;
    int gained = -1;
    for (const std::string& line : fight.Host("HOLDS"))
    {
        std::istringstream in(line);
        int step = 0, family = -1;
        in >> step >> family;
        if (family != 2 && family != 3)
            continue;
        std::set<std::string> held;
        for (std::string word; in >> word;)
            if (word != "|")
                held.insert(word);
        if (step <= 21)
            start[family] = held;
        else if (gained < 0 && std::any_of(held.begin(), held.end(),
                                           [&](const std::string& b) { return start[family].count(b) == 0; }))
            gained = step;
    }
    ASSERT_GE(gained, 0) << "a computer family took a shop";
    EXPECT_LT(gained, 60000 / 64) << "a computer family took a shop within a minute";
}

} // namespace

