// The sample city's people over a long game: thousands of civilian decisions
// a step, all drawn in lockstep.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

// The sample city with its businesses, populated and played for 5000 steps,
// twice in sequence, each time by a machine of its own: every step's
// synchronisation values and digest, the families' money and respect and the
// civilians in play are those of the first game, and the civilians the class
// counts are those in play.
TEST(CityPeopleProcessTest, TheSampleCityPlayedTwiceLivesTheSameLives)
{
    TestSupport::TempFolder folder("city_people");
    SessionTest::PrepareCityFolder();
    std::vector<std::vector<std::string>> steps;
    std::vector<std::vector<std::string>> people;
    for (int game = 0; game < 2; ++game)
    {
        SessionTest::PeerRun run = SessionTest::RunPeers({"host 5000 0 map=city.ini people"});
        const std::string& output = run.output[0];
        ASSERT_EQ(run.status[0], 0) << output.substr(output.size() > 3000 ? output.size() - 3000 : 0);
        steps.push_back(SessionTest::PeerLines(output, "STEP"));
        people.push_back(SessionTest::PeerLines(output, "PEOPLE"));
        ASSERT_GE(steps.back().size(), 5000u);
        ASSERT_EQ(people.back().size(), 1u);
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
