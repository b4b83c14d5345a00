#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

namespace
{
const char* const kCity = "map=data/maps/samplecity/samplecity.ini";

// A machine's own folder: the sample city as the peers load it, and the
// rivals delivered with the game. Its profiles are its own.
void PrepareHome(const std::string& home)
{
    namespace fs = std::filesystem;
    const fs::path previous = fs::current_path();
    fs::create_directories(home + "/profiles/default");
    fs::current_path(home);
    SessionTest::PrepareCityFolder();
    fs::current_path(previous);
    fs::copy(fs::path(TARNWICK_GAME_DIR) / "profiles" / "default", home + "/profiles/default");
}

int IdentOf(const std::string& home)
{
    VX::IniFile* user = VX::IniFile::Open(home + "/config/user.ini");
    const int ident = user->GetIntValue("Player", "Ident", 0);
    VX::IniFile::Close(user);
    return ident;
}
} // namespace

// A host and a client, each a process with a profile of its own, on
// 127.0.0.1: the client's skirmish highscore file lands in the host's
// received files beside the host's own, the host ranks them with the rivals
// delivered with the game, both machines decode the same ranking from the
// host's lobby data, and after a game on the sample city each machine's file
// holds one game played on the city.
TEST(ProfileSessionProcessesTest, HighscoreFilesTravelToTheHostAndEveryMachineSeesItsRanking)
{
    TestSupport::TempFolder folder("profile_peers");
    PrepareHome("host");
    PrepareHome("client");
    SessionTest::PeerRun run = SessionTest::RunPeers({std::string("host 300 1 home=host profile ") + kCity,
                                                      std::string("join 300 Alice home=client profile ") + kCity});
    for (size_t i = 0; i < run.output.size(); ++i)
    {
        EXPECT_EQ(run.status[i], 0) << "machine " << i << ":\n" << run.output[i];
        EXPECT_EQ(run.output[i].find("out of sync"), std::string::npos) << run.output[i];
    }
    const int host = IdentOf("host");
    const int client = IdentOf("client");
    ASSERT_GT(host, 0);
    ASSERT_GT(client, 0);
    const std::string hostFile = std::to_string(host) + "_hiscore0.pro";
    const std::string clientFile = std::to_string(client) + "_hiscore0.pro";

    const std::vector<std::string> temp = SessionTest::PeerLines(run.output[0], "TEMP");
    ASSERT_EQ(temp.size(), 1u) << run.output[0];
    EXPECT_NE(temp[0].find(clientFile), std::string::npos) << temp[0];
    EXPECT_NE(temp[0].find(hostFile), std::string::npos) << temp[0];
    // The file sent after the game replaced the one sent on joining.
    EXPECT_EQ(TestSupport::ReadFile("host/profiles/temp/" + clientFile),
              TestSupport::ReadFile("client/profiles/" + clientFile));
    // The client keeps the host's file beside its own.
    EXPECT_TRUE(TestSupport::FileExists("client/profiles/" + hostFile));

    const std::vector<std::string> hostRanking = SessionTest::PeerLines(run.output[0], "RANKING");
    const std::vector<std::string> clientRanking = SessionTest::PeerLines(run.output[1], "RANKING");
    ASSERT_EQ(hostRanking.size(), 1u) << run.output[0];
    ASSERT_EQ(clientRanking.size(), 1u) << run.output[1];
    EXPECT_EQ(clientRanking[0], hostRanking[0]);
    // Victories: the rivals first, then the two players with none, in the
    // order of the host's files (ties keep it).
    EXPECT_NE(hostRanking[0].find("0:1/Rosa Calvetti/9/14 0:2/Otto Brannock/2/6 0:3/"), std::string::npos)
        << hostRanking[0];
    EXPECT_NE(hostRanking[0].find("/Alice/0/0"), std::string::npos) << hostRanking[0];
    EXPECT_NE(hostRanking[0].find("/Boss/0/0"), std::string::npos) << hostRanking[0];
    EXPECT_NE(hostRanking[0].find("(51 categories)"), std::string::npos) << hostRanking[0];

    for (size_t i = 0; i < run.output.size(); ++i)
        EXPECT_EQ(SessionTest::PeerLines(run.output[i], "PLAYED"), std::vector<std::string>({"1"}))
            << "machine " << i << ":\n" << run.output[i];
    VX::IniFile* file = VX::IniFile::Open("client/profiles/" + clientFile, true);
    EXPECT_EQ(file->GetIntValue("data/maps/samplecity/samplecity.ini", "NumGamesPlayed", 0), 1);
    EXPECT_EQ(file->GetValue("Profile", "Name", ""), "Alice");
    VX::IniFile::Close(file);
}

namespace
{
std::vector<std::string> LinesOf(const std::string& output, const std::string& word)
{
    return SessionTest::PeerLines(output, word);
}
} // namespace

// The same game on the sample city played twice in a row from the same lobby
// data, ranking included, with the same kills: every step draws the same
// synchronisation values and leaves the same record holders. A street girl's
// third kill beats the best street girl of the delivered rivals (two kills),
// so the record, and the speech it plays from a synchronised generator,
// follow the host's ranking, not a file of this machine.
TEST(ProfileSessionProcessesTest, TheSameGameWithTheSameRankingAndKillsIsTheSameAtEveryStep)
{
    TestSupport::TempFolder folder("profile_twice");
    PrepareHome("host");
    SessionTest::PeerRun run =
        SessionTest::RunPeers({std::string("host 300 0 home=host profile kills twice ") + kCity});
    const std::string& output = run.output[0];
    ASSERT_EQ(run.status[0], 0) << output;
    const size_t second = output.find("\nGAME 2\n");
    ASSERT_NE(second, std::string::npos) << output;
    const std::string one = output.substr(0, second);
    const std::string two = output.substr(second);

    const std::vector<std::string> rankings = LinesOf(output, "RANKING");
    ASSERT_EQ(rankings.size(), 2u) << output;
    EXPECT_EQ(rankings[1], rankings[0]);
    EXPECT_EQ(LinesOf(one, "KILL"), std::vector<std::string>(LinesOf(two, "KILL")));
    ASSERT_EQ(LinesOf(one, "KILL").size(), 4u) << one;
    for (const std::string& kill : LinesOf(one, "KILL"))
        EXPECT_EQ(kill.find("missing"), std::string::npos) << kill;

    const std::vector<std::string> steps1 = LinesOf(one, "STEP");
    const std::vector<std::string> steps2 = LinesOf(two, "STEP");
    const std::vector<std::string> holders1 = LinesOf(one, "HOLDERS");
    const std::vector<std::string> holders2 = LinesOf(two, "HOLDERS");
    ASSERT_GE(steps1.size(), 300u) << one;
    ASSERT_EQ(steps2.size(), steps1.size()) << output;
    ASSERT_EQ(holders1.size(), steps1.size());
    ASSERT_EQ(holders2.size(), holders1.size());
    for (size_t i = 0; i < steps1.size(); ++i)
    {
        ASSERT_EQ(steps2[i], steps1[i]) << "step line " << i;
        ASSERT_EQ(holders2[i], holders1[i]) << "holders line " << i;
    }

    // No record after the second kill (the ranking's best is two), one after
    // the third, held by the street girl (type 3) with three kills, then four.
    auto holdersAt = [&holders1](int step) {
        for (const std::string& line : holders1)
            if (line.compare(0, std::to_string(step).size() + 1, std::to_string(step) + " ") == 0 ||
                line == std::to_string(step))
                return line;
        return std::string("<none>");
    };
    EXPECT_EQ(holdersAt(70), "70");
    EXPECT_EQ(holdersAt(90), "90 0:3/3");
    EXPECT_EQ(holdersAt(150), "150 0:3/4");
}
