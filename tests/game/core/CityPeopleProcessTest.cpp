// The sample city's people over a long game: thousands of civilian decisions
// a step, all drawn in lockstep.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

// The sample city with its businesses, populated and played for 5000 steps,
// twice in sequence by one machine, as a restart plays it: every step's
// synchronisation values and digest, the families' money and respect and the
// civilians in play are those of the first game, and the civilians the class
// counts are those in play. The computer player's choices come from a
// generator the game's seed starts, not from the local one, which no game
// start seeds and which the second game takes on from where the first left
// it: the computer plays the same game all the same.
TEST(CityPeopleProcessTest, TheSampleCityPlayedTwiceLivesTheSameLives)
{
    TestSupport::TempFolder folder("city_people");
    SessionTest::PrepareCityFolder();
    SessionTest::PeerRun run = SessionTest::RunPeers({"host 5000 0 map=city.ini people twice"});
    const std::string& output = run.output[0];
    ASSERT_EQ(run.status[0], 0) << output.substr(output.size() > 3000 ? output.size() - 3000 : 0);
    const size_t second = output.find("\nGAME 2\n");
    ASSERT_NE(second, std::string::npos) << "the second game started";
    const std::vector<std::string> steps[2] = {SessionTest::PeerLines(output.substr(0, second), "STEP"),
                                               SessionTest::PeerLines(output.substr(second), "STEP")};
    const std::vector<std::string> people[2] = {SessionTest::PeerLines(output.substr(0, second), "PEOPLE"),
                                                SessionTest::PeerLines(output.substr(second), "PEOPLE")};
    for (int game = 0; game < 2; ++game)
    {
        ASSERT_GE(steps[game].size(), 5000u) << "game " << game + 1;
        ASSERT_EQ(people[game].size(), 1u) << "game " << game + 1;
    }
    ASSERT_EQ(steps[1].size(), steps[0].size());
    for (size_t i = 0; i < steps[0].size(); ++i)
        ASSERT_EQ(steps[1][i], steps[0][i]) << "the second game parts at step line " << i;
    EXPECT_EQ(people[1], people[0]);

    std::istringstream line(people[0][0]);
    int counted = 0;
    int inPlay = 0;
    line >> counted >> inPlay;
    EXPECT_EQ(counted, inPlay);
    EXPECT_GT(inPlay, 20) << "the city is populated";
}
