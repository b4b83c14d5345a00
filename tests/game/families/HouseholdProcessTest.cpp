#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/sim/TypeNames.h"
#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

using SessionTest::PeerLines;
using SessionTest::PeerRun;
using SessionTest::RunPeers;
using SessionTest::Words;

namespace
{
const int kSteps = 3600;

// The story's milestones as a machine printed them: what, and the words
// after it (the step, then the type where there is one).
std::map<std::string, std::vector<std::string>> Milestones(const std::string& output)
{
    std::map<std::string, std::vector<std::string>> milestones;
    for (const std::string& line : PeerLines(output, "HOUSEHOLD"))
    {
        std::vector<std::string> words = Words(line);
        if (words.empty())
            continue;
        const std::string what = words.front();
        words.erase(words.begin());
        milestones.emplace(what, words);
    }
    return milestones;
}

int StepOf(const std::map<std::string, std::vector<std::string>>& milestones, const std::string& what)
{
    auto it = milestones.find(what);
    return it != milestones.end() && !it->second.empty() ? std::stoi(it->second[0]) : -1;
}
} // namespace

// Two machines, each a process of its own on 127.0.0.1, play the sample city
// from its own start. Family 0's capo, played by the host, courts a beauty in
// the street, pays for the engagement, walks with his bride before the
// church's priest, who marries them, takes his wife home and fathers a child,
// who grows up in the safehouse into the family unit of his kind. Both
// machines agree on the synchronisation values, the world and the household
// at every step, and the host's recording replays to the same.
TEST(HouseholdProcessTest, TwoMachinesFoundTheCaposHouseholdAlikeAndItsRecordingReplays)
{
    TestSupport::TempFolder folder("householdpeers");
    SessionTest::PrepareCityFolder();
    const std::string steps = std::to_string(kSteps);
    PeerRun session = RunPeers({"host " + steps + " 1 computers=0 map=city.ini household record=house.rec",
                                "join " + steps + " Alice map=city.ini household"});
    PeerRun replay = RunPeers({"replay " + steps + " house.rec map=city.ini household"});
    SessionTest::ExpectMachinesAndReplayAlike(session, replay, kSteps);

    const std::string& host = session.output[0];
    SessionTest::ExpectLinesAlike(host, {session.output[1], replay.output[0]}, "HOUSE", kSteps - 1);
    SessionTest::ExpectLinesAlike(host, {session.output[1], replay.output[0]}, "HOUSEHOLD", 7);
    const std::vector<std::string> house = PeerLines(host, "HOUSE");
    ASSERT_FALSE(house.empty()) << host;

    // The story came about, in its order.
    const auto milestones = Milestones(host);
    EXPECT_EQ(milestones.count("missing"), 0u) << host.substr(0, 4000);
    int previous = -1;
    for (const char* what : {"listens", "engaged", "wedding", "married", "hidden", "born", "grown"})
    {
        const int step = StepOf(milestones, what);
        ASSERT_GT(step, previous) << what << " did not follow; milestones:\n"
                                  << testing::PrintToString(PeerLines(host, "HOUSEHOLD"));
        previous = step;
    }
    EXPECT_EQ(milestones.at("engaged").at(1), "0") << "the yes makes a fiancée, not a wife";
    // The child grew into the adult class of his kind, a unit of the family
    // from then on.
    const std::map<int, int> adults = {
        {BOYENFORCER, FAMILYHENCHMAN}, {BOYLAWYER, LAWYER}, {GIRLSEDUCTRESS, SEDUCTRESS}};
    const int child = std::stoi(milestones.at("born").at(1));
    const int adult = std::stoi(milestones.at("grown").at(1));
    ASSERT_EQ(adults.count(child), 1u) << child;
    EXPECT_EQ(adults.at(child), adult);
    const std::vector<std::string> last = Words(house.back());
    const auto bar = std::find(last.begin(), last.end(), "|");
    ASSERT_NE(bar, last.end());
    EXPECT_EQ(bar - last.begin(), 4) << "no child is left: " << house.back();
    EXPECT_NE(std::find(bar, last.end(), std::to_string(adult)), last.end()) << house.back();
}
