#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

using SessionTest::PeerLines;
using SessionTest::PeerRun;
using SessionTest::RunPeers;

namespace
{
std::vector<int> Numbers(const std::string& line)
{
    std::istringstream in(line);
    std::vector<int> numbers;
    for (std::string word; in >> word;)
        numbers.push_back(std::atoi(word.c_str()));
    return numbers;
}

// The one line of the word, split into numbers; empty when there is not one.
std::vector<int> Only(const std::string& output, const char* word)
{
    const std::vector<std::string> lines = PeerLines(output, word);
    return lines.size() == 1 ? Numbers(lines[0]) : std::vector<int>();
}
} // namespace

// Two machines, each a process of its own on 127.0.0.1, play the sample city.
// The host's bouncer runs across the city to the client's bouncer by the move
// order; the two fight with their fists until one dies; the body lies 10 s,
// fades and is gone 11 s after the death. After every step both machines hold
// the same synchronisation values, the same world and the same position,
// facing, state and damage of every character.
TEST(CharacterFightProcessTest, AWalkAcrossTheCityAndAFightToTheDeathKeepTwoMachinesInStep)
{
    const int kSteps = 800;
    // The game's step, in ms: the body's times are counted in steps of it.
    const int kStepLength = 64;
    TestSupport::TempFolder folder("fightpeers");
    SessionTest::PrepareCityFolder();
    // The brawl is between the bouncers of the world's own start.
    SessionTest::UseBuiltInStartUnits();
    PeerRun session = RunPeers({"host 800 1 map=city.ini brawl", "join 800 Alice map=city.ini brawl"});
    ASSERT_NO_FATAL_FAILURE(SessionTest::ExpectMachinesInStep(session));
    const std::string& host = session.output[0];
    const std::string& client = session.output[1];

    for (const char* word : {"DIGEST", "CHARS"})
        ASSERT_NO_FATAL_FAILURE(SessionTest::ExpectLinesAlike(host, {client}, word, kSteps - 1));

    // The walk, the fight and the body, alike on both machines.
    for (const char* word : {"ARRIVED", "DIED", "FADING", "REMOVED"})
        EXPECT_EQ(PeerLines(client, word), PeerLines(host, word)) << word;
    const std::vector<std::string> arrived = PeerLines(host, "ARRIVED");
    ASSERT_EQ(arrived.size(), 1u) << "the bouncer never reached the other:\n" << host;
    EXPECT_GT(std::atof(arrived[0].substr(arrived[0].find(' ') + 1).c_str()), 50.0) << "a walk across the city";
    const std::vector<int> died = Only(host, "DIED");
    const std::vector<int> fading = Only(host, "FADING");
    const std::vector<int> removed = Only(host, "REMOVED");
    ASSERT_EQ(died.size(), 2u) << "nobody died:\n" << host;
    ASSERT_EQ(fading.size(), 2u) << host;
    ASSERT_EQ(removed.size(), 2u) << host;
    EXPECT_GT(died[0], std::atoi(arrived[0].c_str())) << "a death before the fight";
    EXPECT_EQ(fading[1], died[1]);
    EXPECT_EQ(removed[1], died[1]);
    // The first step past 10 s fades, the first past 11 s takes the body away.
    EXPECT_EQ(fading[0] - died[0], 10000 / kStepLength + 1);
    EXPECT_EQ(removed[0] - died[0], 11000 / kStepLength + 1);
}
