#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

using SessionTest::PeerLines;
using SessionTest::PeerRun;
using SessionTest::RunPeers;
using SessionTest::Words;

// The sample city on two machines, each a process of its own on 127.0.0.1,
// with a map that keeps its police honest. The evening comes at the first
// step; the station's chief stays in his station with no guards through it,
// and no family's wanted level rises. Both machines agree at every step, and
// the host's recording replays to the same steps.
TEST(PoliceStationProcessTest, AnHonestCitysChiefStaysHomeAlikeOnEveryMachine)
{
    const int kSteps = 360;
    TestSupport::TempFolder folder("policepeers");
    SessionTest::PrepareCityFolder();
    // The families start with their safehouses, which the station watches.
    SessionTest::UseBuiltInStartUnits();
    std::string ini = TestSupport::ReadFile("city.ini");
    const size_t logic = ini.find("[Logic]\n");
    ASSERT_NE(logic, std::string::npos);
    ini.insert(logic + 8, "CopExtortion=0\n");
    TestSupport::WriteFile("city.ini", ini);

    PeerRun session = RunPeers({"host 360 1 map=city.ini police record=police.rec",
                                "join 360 Alice map=city.ini police"});
    ASSERT_NO_FATAL_FAILURE(SessionTest::ExpectMachinesInStep(session));
    const std::string& host = session.output[0];
    const std::string& client = session.output[1];
    for (const char* word : {"DIGEST", "CHARS", "POLICE"})
        ASSERT_NO_FATAL_FAILURE(SessionTest::ExpectLinesAlike(host, {client}, word, 1));

    // Through the evening (about 310 steps from ten to five to half past):
    // the chief is there, does not extort, stays at his station (state 0)
    // without guards; the wanted levels only wear off.
    const std::vector<std::string> police = PeerLines(host, "POLICE");
    ASSERT_GE(police.size(), static_cast<size_t>(kSteps - 20)) << host;
    bool chiefSeen = false;
    std::vector<int> wanted;
    for (const std::string& line : police)
    {
        const std::vector<std::string> words = Words(line);
        size_t bar = 1;
        while (bar < words.size() && words[bar] != "|")
            ++bar;
        ASSERT_EQ(words.size(), bar + 5) << line;
        for (size_t k = 1; k < bar; ++k)
        {
            chiefSeen = true;
            const std::string& chief = words[k];
            EXPECT_EQ(chief.substr(chief.find('/')), "/0/0/0") << line;
        }
        for (int f = 0; f < 4; ++f)
        {
            const int level = std::stoi(words[bar + 1 + size_t(f)]);
            // -1 is a family nobody plays yet.
            if (wanted.size() == 4 && wanted[size_t(f)] >= 0)
                EXPECT_LE(level, wanted[size_t(f)]) << line;
            else
                wanted.push_back(level);
            wanted[size_t(f)] = level;
        }
    }
    EXPECT_TRUE(chiefSeen) << "the station made no chief";

    PeerRun replay = RunPeers({"replay 360 police.rec map=city.ini police"});
    ASSERT_EQ(replay.status[0], 0) << replay.output[0];
    for (const char* word : {"STEP", "POLICE"})
        ASSERT_NO_FATAL_FAILURE(SessionTest::ExpectLinesAlikeAsFar(host, {replay.output[0]}, word));
}
