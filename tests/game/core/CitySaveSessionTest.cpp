#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

namespace
{
using SessionTest::Tail;

const int kSteps = 1000;

// The one number a peer's line of the word holds after it.
int Number(const std::string& output, const char* word, size_t at)
{
    const std::vector<std::string> lines = SessionTest::PeerLines(output, word);
    if (lines.empty())
        return -1;
    const std::vector<std::string> words = SessionTest::Words(lines[0]);
    return words.size() > at ? std::atoi(words[at].c_str()) : -1;
}
} // namespace

// The eight-family city filled to 2,000 characters, 800 of them family units,
// is saved; two machines over the network carrier start from the save, every
// unit back in play, and hold the same world at every one of 1,000 steps, and
// the host's recording replays from the same save to the same steps.
TEST(CitySaveSessionTest, TwoMachinesAndTheReplayLoadedFromTheFullCitysSaveAgree)
{
    TestSupport::TempFolder folder("city_save");
    SessionTest::PrepareCityFolder();
    TestSupport::WriteFile(
        "city.ini",
        TestSupport::ReadFile(std::string(TARNWICK_GAME_DIR) + "/data/maps/eightcity/eightcity.ini"));

    SessionTest::PeerRun save =
        SessionTest::RunPeers({"host 5 0 map=city.ini computers=7 ai savecity=full.sav"});
    ASSERT_EQ(save.status[0], 0) << Tail(save.output[0]);
    ASSERT_EQ(Number(save.output[0], "CITYSAVE", 0), 800) << Tail(save.output[0]);
    ASSERT_EQ(Number(save.output[0], "CITYSAVE", 1), 2000) << Tail(save.output[0]);
    ASSERT_TRUE(std::filesystem::exists("full.sav"));

    const std::string steps = std::to_string(kSteps);
    SessionTest::PeerRun run = SessionTest::RunPeers(
        {"host " + steps + " 1 map=city.ini computers=6 ai record=city.rec load=full.sav",
         "join " + steps + " Alice map=city.ini ai load=full.sav"});
    for (size_t i = 0; i < run.output.size(); ++i)
    {
        SCOPED_TRACE("machine " + std::to_string(i));
        ASSERT_EQ(run.status[i], 0) << Tail(run.output[i]);
        EXPECT_EQ(Number(run.output[i], "LOADED", 0), 800) << "every family unit saved is back in play";
        EXPECT_EQ(run.output[i].find("cannot be loaded"), std::string::npos) << Tail(run.output[i]);
        EXPECT_EQ(run.output[i].find("out of sync"), std::string::npos) << Tail(run.output[i]);
        EXPECT_EQ(run.output[i].find("is written to"), std::string::npos) << Tail(run.output[i]);
    }
    const std::vector<std::string> host = SessionTest::PeerLines(run.output[0], "DIGEST");
    const std::vector<std::string> client = SessionTest::PeerLines(run.output[1], "DIGEST");
    ASSERT_GE(std::min(host.size(), client.size()), static_cast<size_t>(kSteps - 10));
    for (size_t i = 0; i < std::min(host.size(), client.size()); ++i)
        ASSERT_EQ(client[i], host[i]) << "the machines part at digest line " << i;
    EXPECT_EQ(SessionTest::PeerLines(run.output[0], "FINAL"), SessionTest::PeerLines(run.output[1], "FINAL"));

    SessionTest::PeerRun replay =
        SessionTest::RunPeers({"replay " + steps + " city.rec map=city.ini ai load=full.sav"});
    ASSERT_EQ(replay.status[0], 0) << Tail(replay.output[0]);
    EXPECT_EQ(Number(replay.output[0], "LOADED", 0), 800);
    SessionTest::ExpectReplayedSteps(run.output[0], replay.output[0], kSteps);
    EXPECT_EQ(SessionTest::PeerLines(replay.output[0], "DIGEST"), host);
}
