#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

namespace
{
const int kSteps = 140;
const int kOrderStep = 25;

using SessionTest::StepOf;

using SessionTest::Tail;
} // namespace

// A bomber on the sample city's road, played by two machines over the
// network carrier: his player orders his dynamite and a Control click on the
// road ahead of him. The sticks fly from him towards the point and go off,
// alike on both machines and in the host's replay, which also hold the same
// synchronisation values and world after every step.
TEST(ThrowSessionTest, ABombersSticksFlyAndGoOffAlikeOnEveryMachineAndInTheReplay)
{
    TestSupport::TempFolder folder("throwpeers");
    SessionTest::PrepareCityFolder();
    const std::string steps = std::to_string(kSteps);
    SessionTest::PeerRun session = SessionTest::RunPeers(
        {"host " + steps + " 1 map=city.ini throw record=throw.rec", "join " + steps + " Alice map=city.ini throw"});
    SessionTest::PeerRun replay = SessionTest::RunPeers({"replay " + steps + " throw.rec map=city.ini throw"});
    for (size_t i = 0; i < session.output.size(); ++i)
        ASSERT_EQ(session.status[i], 0) << "machine " << i << ":\n" << Tail(session.output[i]);
    ASSERT_NO_FATAL_FAILURE(SessionTest::ExpectMachinesAndReplayAlike(session, replay, kSteps));
    const std::string& host = session.output[0];
    for (const char* word : {"THROW", "THROWN", "BANG"})
    {
        EXPECT_EQ(SessionTest::PeerLines(session.output[1], word), SessionTest::PeerLines(host, word)) << word;
        EXPECT_EQ(SessionTest::PeerLines(replay.output[0], word), SessionTest::PeerLines(host, word)) << word;
    }

    const int thrown = StepOf(host, "THROWN");
    const int bang = StepOf(host, "BANG");
    ASSERT_GT(thrown, kOrderStep) << "no stick ever flew:\n" << Tail(host);
    ASSERT_GT(bang, thrown) << "no stick went off:\n" << Tail(host);
    // In flight the stick goes east from him (x 25) towards the point (x 33).
    bool between = false;
    for (const std::string& text : SessionTest::PeerLines(host, "THROW"))
    {
        int step = 0, flying = 0, goneOff = 0, stock = 0;
        float x = 0.0f, z = 0.0f;
        if (std::sscanf(text.c_str(), "%d %d %d %d %f %f", &step, &flying, &goneOff, &stock, &x, &z) == 6 &&
            flying > 0 && x > 26.0f && x < 40.0f && z > 42.0f && z < 52.0f)
            between = true;
    }
    EXPECT_TRUE(between) << Tail(host);
}
