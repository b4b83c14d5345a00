#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

namespace
{
const int kSteps = 120;
const int kBlastStep = 30;

struct UnitLine
{
    int id = -1;
    float x = 0.0f;
    float z = 0.0f;
    int hitPoints = 0;
    int pushStart = -1;
};

// The units of each "BLAST" line, by step.
std::vector<std::vector<UnitLine>> BlastsOf(const std::string& output, std::vector<int>* steps)
{
    std::vector<std::vector<UnitLine>> lines;
    for (const std::string& text : SessionTest::PeerLines(output, "BLAST"))
    {
        std::istringstream in(text);
        int step = 0;
        in >> step;
        std::vector<UnitLine> units;
        UnitLine unit;
        while (in >> unit.id >> unit.x >> unit.z >> unit.hitPoints >> unit.pushStart)
            units.push_back(unit);
        steps->push_back(step);
        lines.push_back(units);
    }
    return lines;
}

using SessionTest::Tail;
} // namespace

// A grenade goes off among three units in the street, over the network
// carrier: the host's player sees the blast through its thrower, the
// client's sees nothing there. Both machines hurt the same units, throw the
// survivors back along the same paths and agree at every step, and the
// host's recording replays to the same steps.
TEST(BlastSessionTest, AGrenadesPushIsTheSameOnTheMachineThatSeesItAndTheOneThatDoesNot)
{
    TestSupport::TempFolder folder("city_blasts");
    SessionTest::PrepareCityFolder();
    SessionTest::PeerRun run =
        SessionTest::RunPeers({"host " + std::to_string(kSteps) + " 1 map=city.ini blasts record=blasts.rec",
                               "join " + std::to_string(kSteps) + " Alice map=city.ini blasts"});
    for (size_t i = 0; i < run.output.size(); ++i)
    {
        ASSERT_EQ(run.status[i], 0) << "machine " << i << ":\n" << Tail(run.output[i]);
        EXPECT_EQ(run.output[i].find("out of sync"), std::string::npos);
    }
    EXPECT_EQ(SessionTest::PeerLines(run.output[0], "SEEN"), std::vector<std::string>{"1"}) << "the host sees it";
    EXPECT_EQ(SessionTest::PeerLines(run.output[1], "SEEN"), std::vector<std::string>{"0"}) << "the client does not";

    const std::vector<std::string> hostBlasts = SessionTest::PeerLines(run.output[0], "BLAST");
    const std::vector<std::string> clientBlasts = SessionTest::PeerLines(run.output[1], "BLAST");
    ASSERT_EQ(hostBlasts.size(), 71u) << Tail(run.output[0]);
    EXPECT_EQ(clientBlasts, hostBlasts);
    const std::vector<std::string> hostDigests = SessionTest::PeerLines(run.output[0], "DIGEST");
    const std::vector<std::string> clientDigests = SessionTest::PeerLines(run.output[1], "DIGEST");
    ASSERT_GE(std::min(hostDigests.size(), clientDigests.size()), static_cast<size_t>(kSteps - 10));
    for (size_t i = 0; i < std::min(hostDigests.size(), clientDigests.size()); ++i)
        ASSERT_EQ(clientDigests[i], hostDigests[i]) << "the machines part at digest line " << i;

    std::vector<int> steps;
    const std::vector<std::vector<UnitLine>> blasts = BlastsOf(run.output[0], &steps);
    ASSERT_FALSE(blasts.empty());
    ASSERT_EQ(blasts.front().size(), 4u) << "the thrower and three in the street";
    // The step that hurt them, and where they stood just before it.
    size_t hit = 0;
    while (hit < blasts.size() && blasts[hit][1].pushStart < 0)
        ++hit;
    ASSERT_LT(hit, blasts.size()) << "nobody was thrown";
    ASSERT_GT(hit, 0u);
    EXPECT_GT(steps[hit], kBlastStep);
    const std::vector<UnitLine>& before = blasts[hit - 1];
    const std::vector<UnitLine>& after = blasts.back();
    EXPECT_EQ(after[0].hitPoints, before[0].hitPoints) << "the thrower stood out of reach";
    EXPECT_EQ(after[0].pushStart, -1);
    for (size_t i = 1; i < 4; ++i)
    {
        SCOPED_TRACE("unit " + std::to_string(i));
        EXPECT_LT(blasts[hit][i].hitPoints, before[i].hitPoints) << "hurt";
        ASSERT_GT(after[i].hitPoints, 0) << "and still standing";
        EXPECT_EQ(after[i].pushStart, blasts[hit][i].pushStart);
    }
    // The two standing east and west of it are thrown straight away from it,
    // 0.75 in all over half a second, and stay there.
    EXPECT_NEAR(after[1].x - before[1].x, 0.75f, 1e-3f);
    EXPECT_NEAR(after[2].x - before[2].x, -0.75f, 1e-3f);
    for (size_t i = 1; i < 3; ++i)
        EXPECT_EQ(after[i].z, before[i].z);
    size_t still = hit;
    while (still < blasts.size() && (blasts[still][1].x != after[1].x))
        ++still;
    ASSERT_LT(still, blasts.size());
    EXPECT_EQ(steps[still] - steps[hit], 8) << "eight steps of 64 ms carry it through its 500 ms";
    // The walker is pushed back towards the north while it walks on east.
    EXPECT_LT(after[3].z, before[3].z);
    EXPECT_GT(after[3].x, before[3].x);

    SessionTest::PeerRun replay =
        SessionTest::RunPeers({"replay " + std::to_string(kSteps) + " blasts.rec map=city.ini blasts"});
    ASSERT_EQ(replay.status[0], 0) << Tail(replay.output[0]);
    SessionTest::ExpectReplayedSteps(run.output[0], replay.output[0], kSteps);
    EXPECT_EQ(SessionTest::PeerLines(replay.output[0], "BLAST"), hostBlasts);
}
