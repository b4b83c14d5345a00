// The families over the lockstep, in processes of their own: a host and a
// client play the sample city with four families (two of them computer
// players) while the families take buildings, watch one another, earn money,
// are wanted and lose their overlords; then the host's recording is replayed
// headless. Every machine and the replay agree on the world at every step.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

namespace
{
const size_t kSteps = 300;
// The first step runs inside the game's start, before the loop that prints.
const size_t kDigests = kSteps - 1;

TEST(FamilyProcessesTest, FourFamiliesStayAlikeOnEveryMachineAndInTheReplay)
{
    TestSupport::TempFolder folder("family_peers");
    SessionTest::PrepareCityFolder();
    // The scenario's buildings and guests are laid out for the world's own
    // start units (the boss's crew in the safehouse, the residential house).
    SessionTest::UseBuiltInStartUnits();
    SessionTest::PeerRun run = SessionTest::RunPeers(
        {"host 300 1 map=city.ini computers=2 families record=families.rec", "join 300 Alice map=city.ini families"});
    for (size_t i = 0; i < run.output.size(); ++i)
    {
        ASSERT_EQ(run.status[i], 0) << "machine " << i << ":\n" << run.output[i];
        EXPECT_EQ(run.output[i].find("out of sync"), std::string::npos) << run.output[i];
    }
    const std::vector<std::string> host = SessionTest::PeerLines(run.output[0], "DIGEST");
    const std::vector<std::string> client = SessionTest::PeerLines(run.output[1], "DIGEST");
    ASSERT_GE(host.size(), kDigests) << run.output[0];
    ASSERT_EQ(client.size(), host.size()) << run.output[1];
    for (size_t i = 0; i < host.size(); ++i)
        ASSERT_EQ(client[i], host[i]) << "the machines part at digest line " << i;
    EXPECT_EQ(SessionTest::PeerLines(run.output[1], "FINAL"), SessionTest::PeerLines(run.output[0], "FINAL"));

    // What the families did, the same on both machines, and something happened.
    const std::vector<std::string> families = SessionTest::PeerLines(run.output[0], "FAMILY");
    ASSERT_EQ(families.size(), 4u) << run.output[0];
    EXPECT_EQ(SessionTest::PeerLines(run.output[1], "FAMILY"), families);
    int owned = 0;
    int seen = 0;
    for (const std::string& line : families)
    {
        int slot = 0, mode = 0, buildings = 0, money = 0, wanted = 0, members = 0, others = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d %d %d %d %d %d %d", &slot, &mode, &buildings, &money, &wanted,
                              &members, &others),
                  7)
            << line;
        EXPECT_EQ(mode, 0) << "the overlords are gone: " << line;
        EXPECT_GT(money, 0) << line;
        owned += buildings;
        seen += others;
    }
    // An owned shop's NPC store manager joins the owner and counts as one of
    // its own inside, so shops stay owned that were given up when the manager
    // was no family unit (seven then).
    EXPECT_EQ(owned, 10) << "shops kept by their managers: " << testing::PrintToString(families);
    EXPECT_GE(seen, 3) << "the families see the bosses in their buildings";

    // The recording, replayed headless on the loop-back carrier.
    SessionTest::PeerRun replay = SessionTest::RunPeers({"replay 300 families.rec map=city.ini families"});
    ASSERT_EQ(replay.status[0], 0) << replay.output[0];
    const std::vector<std::string> recorded = SessionTest::PeerLines(run.output[0], "STEP");
    const std::vector<std::string> replayed = SessionTest::PeerLines(replay.output[0], "STEP");
    ASSERT_GE(recorded.size(), kSteps) << run.output[0];
    ASSERT_GE(replayed.size(), kSteps) << replay.output[0];
    for (size_t i = 0; i < kSteps; ++i)
        ASSERT_EQ(replayed[i], recorded[i]) << "the replay parts at step " << i;
    const std::vector<std::string> replayedDigests = SessionTest::PeerLines(replay.output[0], "DIGEST");
    ASSERT_GE(replayedDigests.size(), kDigests);
    for (size_t i = 0; i < kDigests; ++i)
        ASSERT_EQ(replayedDigests[i], host[i]) << "the replay's world parts at digest line " << i;
    EXPECT_EQ(SessionTest::PeerLines(replay.output[0], "FAMILY"), families);
}
} // namespace

namespace
{
// The same families' game, started again after its end as a restart does:
// nothing of the first game's families is left over in the second.
TEST(FamilyProcessesTest, TheFamiliesGamePlayedTwiceIsTheSameAtEveryStep)
{
    TestSupport::TempFolder folder("family_twice");
    SessionTest::PrepareCityFolder();
    SessionTest::PeerRun run = SessionTest::RunPeers({"host 300 0 map=city.ini computers=3 families twice"});
    const std::string& output = run.output[0];
    ASSERT_EQ(run.status[0], 0) << output;
    const size_t second = output.find("\nGAME 2\n");
    ASSERT_NE(second, std::string::npos) << output;
    const std::vector<std::string> first = SessionTest::PeerLines(output.substr(0, second), "DIGEST");
    const std::vector<std::string> again = SessionTest::PeerLines(output.substr(second), "DIGEST");
    ASSERT_GE(first.size(), kDigests) << output;
    ASSERT_EQ(again.size(), first.size()) << output;
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(again[i], first[i]) << "digest line " << i;
    const std::vector<std::string> steps = SessionTest::PeerLines(output.substr(0, second), "STEP");
    EXPECT_EQ(SessionTest::PeerLines(output.substr(second), "STEP"), steps);
    const std::vector<std::string> families = SessionTest::PeerLines(output, "FAMILY");
    ASSERT_EQ(families.size(), 8u) << output;
    EXPECT_EQ(std::vector<std::string>(families.begin() + 4, families.end()),
              std::vector<std::string>(families.begin(), families.begin() + 4));
}
} // namespace
