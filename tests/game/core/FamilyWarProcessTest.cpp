#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

using SessionTest::PeerLines;
using SessionTest::PeerRun;
using SessionTest::RunPeers;

// Two machines, each a process of its own on 127.0.0.1, play the sample city.
// Soldiers of two families meet with auto-attack on and fight by themselves:
// after every step both machines hold the same synchronisation values, the
// same world and the same position, damage, experience and level of every
// unit, and the host's recording replays to the same steps. The host's order for the other family's capo, forged in its own
// family's name, is dropped on both: the capo stays where it stood.
TEST(FamilyWarProcessTest, SoldiersFightByThemselvesAlikeOnTwoMachinesAndAForgedOrderIsDroppedOnBoth)
{
    const int kSteps = 400;
    TestSupport::TempFolder folder("warpeers");
    SessionTest::PrepareCityFolder();
    PeerRun session = RunPeers({"host 400 1 map=city.ini war record=war.rec", "join 400 Alice map=city.ini war"});
    ASSERT_NO_FATAL_FAILURE(SessionTest::ExpectMachinesInStep(session));
    const std::string& host = session.output[0];
    const std::string& client = session.output[1];
    ASSERT_NO_FATAL_FAILURE(SessionTest::ExpectLinesAlike(host, {client}, "DIGEST", kSteps - 1));
    for (const char* word : {"CHARS", "UNITS", "FORGED", "WAR"})
        ASSERT_NO_FATAL_FAILURE(SessionTest::ExpectLinesAlike(host, {client}, word, 1));

    // The fight happened: damage was done and experience gained (the dead
    // leave play, so the sums are taken at their highest).
    int damage = 0;
    float experience = 0.0f;
    for (const std::string& line : PeerLines(host, "WAR"))
    {
        std::istringstream in(line);
        int d = 0;
        float x = 0.0f;
        in >> d >> x;
        damage = std::max(damage, d);
        experience = std::max(experience, x);
    }
    EXPECT_GT(damage, 0) << host;
    EXPECT_GT(experience, 0.0f) << host;

    // The recording replays to the same steps, the fight included.
    PeerRun replay = RunPeers({"replay 400 war.rec map=city.ini war"});
    ASSERT_EQ(replay.status[0], 0) << replay.output[0];
    for (const char* word : {"STEP", "UNITS"})
        ASSERT_NO_FATAL_FAILURE(SessionTest::ExpectLinesAlikeAsFar(host, {replay.output[0]}, word));

    // The forged order moved nobody.
    const std::vector<std::string> forged = PeerLines(host, "FORGED");
    ASSERT_EQ(forged.size(), 2u) << host;
    EXPECT_EQ(forged[0].substr(forged[0].find(' ')), forged[1].substr(forged[1].find(' ')));
}
