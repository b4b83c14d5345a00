// A computer family grows on the sample city's shipped start, over the
// lockstep in processes of their own: the host and a second machine play,
// slots 2 and 3 computer players thinking on the host alone, and the host's
// recording is replayed in a third process. A computer family's leader walks
// to a shop, talks to its store manager and takes the shop over; every
// machine and the replay see the same.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

namespace
{
const int kSteps = 3000;

// A family's buildings from a HOLDS line: owned, then extorted.
struct Holding
{
    int mStep = -1;
    int mFamily = -1;
    std::vector<int> mOwned;
    std::vector<int> mExtorted;
};

std::vector<Holding> HoldingsOf(const std::string& output)
{
    std::vector<Holding> out;
    for (const std::string& line : SessionTest::PeerLines(output, "HOLDS"))
    {
        const std::vector<std::string> words = SessionTest::Words(line);
        Holding holding;
        holding.mStep = std::stoi(words.at(0));
        holding.mFamily = std::stoi(words.at(1));
        bool extorted = false;
        for (size_t i = 2; i < words.size(); ++i)
        {
            if (words[i] == "|")
                extorted = true;
            else
                (extorted ? holding.mExtorted : holding.mOwned).push_back(std::stoi(words[i]));
        }
        out.push_back(holding);
    }
    return out;
}

TEST(AITakeOverSessionTest, AComputerFamilyTakesOverAShopAlikeOnEveryMachineAndInTheReplay)
{
    TestSupport::TempFolder folder("ai_takeover");
    SessionTest::PrepareCityFolder();
    std::string city = TestSupport::ReadFile("city.ini");
    const size_t at = city.find("SimulationSteps=300");
    ASSERT_NE(std::string::npos, at);
    city.replace(at, std::string("SimulationSteps=300").size(), "SimulationSteps=0");
    ASSERT_NE(std::string::npos, city.find("\nSetup=data/lua/mapsetup/stdsetup.lua\n")) << "the shipped start";
    TestSupport::WriteFile("city.ini", city);

    // "people": the city's businesses and their staff, with no scripted
    // changes of hands.
    const SessionTest::PeerRun run =
        SessionTest::RunPeers({"host 3000 1 map=city.ini computers=2 ai people armed record=ai.rec",
                               "join 3000 Alice map=city.ini ai people armed"});
    const SessionTest::PeerRun replay = SessionTest::RunPeers({"replay 3000 ai.rec map=city.ini ai people armed"});
    SessionTest::ExpectMachinesAndReplayAlike(run, replay, kSteps);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<std::string> holds = SessionTest::PeerLines(run.output[0], "HOLDS");
    EXPECT_EQ(holds, SessionTest::PeerLines(run.output[1], "HOLDS"));
    EXPECT_EQ(holds, SessionTest::PeerLines(replay.output[0], "HOLDS"));

    // Each computer family starts in a safehouse of its own, and one of
    // them gains a shop besides, owned or extorted, and keeps its home.
    std::map<int, Holding> start;
    std::map<int, Holding> last;
    int takenAt = -1;
    for (const Holding& holding : HoldingsOf(run.output[0]))
    {
        if (start.count(holding.mFamily) == 0)
            start[holding.mFamily] = holding;
        last[holding.mFamily] = holding;
        const Holding& first = start[holding.mFamily];
        const bool computer = holding.mFamily == 2 || holding.mFamily == 3;
        if (computer && takenAt < 0 && holding.mOwned.size() + holding.mExtorted.size() >
                                            first.mOwned.size() + first.mExtorted.size())
            takenAt = holding.mStep;
    }
    for (int slot : {2, 3})
    {
        ASSERT_EQ(1u, start.count(slot)) << run.output[0];
        EXPECT_EQ(1u, start[slot].mOwned.size()) << "family " << slot << " starts with its safehouse";
        EXPECT_FALSE(last[slot].mOwned.empty()) << "family " << slot << " keeps a home";
    }
    ASSERT_GE(takenAt, 0) << "no computer family took a shop in " << kSteps << " steps";
    std::printf("a computer family took its first shop at step %d\n", takenAt);

    // The capos gained their experience orders, alike everywhere.
    const std::vector<std::string> leaders = SessionTest::PeerLines(run.output[0], "LEADERS");
    ASSERT_EQ(4u, leaders.size()) << run.output[0];
    EXPECT_EQ(leaders, SessionTest::PeerLines(run.output[1], "LEADERS"));
    EXPECT_EQ(leaders, SessionTest::PeerLines(replay.output[0], "LEADERS"));
    for (const std::string& line : leaders)
    {
        std::istringstream read(line);
        int slot = -1, experience = 0;
        read >> slot >> experience;
        if (slot == 2 || slot == 3)
        {
            EXPECT_GT(experience, 0) << "family " << slot << "'s capo: " << line;
        }
    }
}

} // namespace
