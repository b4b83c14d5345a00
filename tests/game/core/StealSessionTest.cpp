#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

namespace
{
const int kSteps = 400;
const int kOrderStep = 6;

using SessionTest::Tail;
} // namespace

// A thief of the host's family beside a car the city parked on its road,
// played by two machines over the network carrier: his player sends him to
// take it. He walks to its door, picks the lock and the car becomes his
// family's, alike on both machines and in the host's replay, which also hold
// the same synchronisation values and world after every step.
TEST(StealSessionTest, AThiefTakesACarTheCityParkedAlikeOnEveryMachineAndInTheReplay)
{
    TestSupport::TempFolder folder("stealpeers");
    SessionTest::PrepareCityFolder();
    const std::string steps = std::to_string(kSteps);
    SessionTest::PeerRun session = SessionTest::RunPeers(
        {"host " + steps + " 1 map=city.ini steal record=steal.rec", "join " + steps + " Alice map=city.ini steal"});
    SessionTest::PeerRun replay = SessionTest::RunPeers({"replay " + steps + " steal.rec map=city.ini steal"});
    for (size_t i = 0; i < session.output.size(); ++i)
        ASSERT_EQ(session.status[i], 0) << "machine " << i << ":\n" << Tail(session.output[i]);
    ASSERT_NO_FATAL_FAILURE(SessionTest::ExpectMachinesAndReplayAlike(session, replay, kSteps));
    const std::string& host = session.output[0];
    for (const char* word : {"STEAL", "STOLEN"})
    {
        EXPECT_EQ(SessionTest::PeerLines(session.output[1], word), SessionTest::PeerLines(host, word)) << word;
        EXPECT_EQ(SessionTest::PeerLines(replay.output[0], word), SessionTest::PeerLines(host, word)) << word;
    }

    const std::vector<std::string> stolen = SessionTest::PeerLines(host, "STOLEN");
    ASSERT_EQ(stolen.size(), 1u) << "the car never became his family's:\n" << Tail(host);
    const int stolenAt = std::atoi(stolen[0].c_str());
    // Nobody's until the lock was picked: he stood at its door first.
    bool picking = false;
    for (const std::string& text : SessionTest::PeerLines(host, "STEAL"))
    {
        int step = 0, state = 0, owner = 0;
        if (std::sscanf(text.c_str(), "%d %d %d", &step, &state, &owner) != 3)
            continue;
        if (step < stolenAt)
        {
            EXPECT_EQ(owner, -1) << "step " << step;
        }
        picking = picking || (step > kOrderStep && step < stolenAt && state == 3);
    }
    EXPECT_TRUE(picking) << "he never stood picking the lock:\n" << Tail(host);
}
