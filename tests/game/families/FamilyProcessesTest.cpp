// The families over the lockstep, in processes of their own: a host and a
// client play the sample city with four families (two of them computer
// players) while the families take buildings, watch one another, earn money,
// are wanted and lose their overlords; then the host's recording is replayed
// headless. Every machine and the replay agree on the world at every step.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

namespace
{
const size_t kSteps = 300;
// The first step runs inside the game's start, before the loop that prints.
const size_t kDigests = kSteps - 1;

// The sample city as the peers load it: the game folder's data, the null
// renderer, the shipped settings with the lobby seed fixed, and the city's
// own map ini.
void PrepareCityFolder()
{
    namespace fs = std::filesystem;
    const fs::path game(TARNWICK_GAME_DIR);
    fs::create_directory_symlink(game / "data", "data");
    fs::create_directories("Renderers");
    fs::copy_file(game / "Renderers" / "RendererNull.so", "Renderers/RendererNull.so");
    TestSupport::WriteFile("config/system.ini", "[RendererFactory]\nUsedRendererDLL=Renderers\\RendererNull.so\n");
    TestSupport::WriteFile("config/rk.ini", TestSupport::ReadFile(std::string(TARNWICK_SOURCE_DIR) + "/config/rk.ini") +
                                                "\n[Server]\nRandomRandom=0\n");
    TestSupport::WriteFile("city.ini", TestSupport::ReadFile((game / "data/maps/samplecity/samplecity.ini").string()));
}

TEST(FamilyProcessesTest, FourFamiliesStayAlikeOnEveryMachineAndInTheReplay)
{
    TestSupport::TempFolder folder("family_peers");
    PrepareCityFolder();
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
    EXPECT_EQ(owned, 3) << "four buildings taken, one lost";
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
