// A computer family grows on the sample city's shipped start, over the
// lockstep in processes of their own: the host and a second machine play,
// slots 2 and 3 computer players thinking on the host alone, and the host's
// recording is replayed in a third process. A computer family's leader walks
// to a shop, talks to its store manager and takes the shop over; every
// machine and the replay see the same.
#include <gtest/gtest.h>

#include <algorithm>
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

// What one game showed: the step a computer family first gained a shop (-1
// for none), which family, whether any computer capo is still alive, and the
// steps played (fewer than asked when every family had its result before).
struct GameSeen
{
    int mTakenAt = -1;
    int mTaker = -1;
    bool mCapoAlive = false;
    int mPlayed = kSteps;
};

// One game on two machines and its replay, with every check of agreement.
GameSeen PlayAndCheck(int game)
{
    GameSeen seen;
    const std::string record = "ai" + std::to_string(game) + ".rec";
    // "people": the city's businesses and their staff, with no scripted
    // changes of hands.
    const SessionTest::PeerRun run =
        SessionTest::RunPeers({"host 3000 1 map=city.ini computers=2 ai people armed record=" + record,
                               "join 3000 Alice map=city.ini ai people armed"});
    const SessionTest::PeerRun replay = SessionTest::RunPeers({"replay 3000 " + record + " map=city.ini ai people armed"});
    SessionTest::ExpectMachinesAndReplayAlikeToTheEnd(run, replay, kSteps, seen.mPlayed);
    if (::testing::Test::HasFatalFailure())
        return seen;
    const std::vector<std::string> holds = SessionTest::PeerLines(run.output[0], "HOLDS");
    EXPECT_EQ(holds, SessionTest::PeerLines(run.output[1], "HOLDS"));
    EXPECT_EQ(holds, SessionTest::PeerLines(replay.output[0], "HOLDS"));
    std::string listing;
    for (const std::string& line : holds)
        listing += line + "\n";

    // Each computer family starts in a safehouse of its own; a take-over is
    // a shop gained besides, owned or extorted.
    std::map<int, Holding> start;
    for (const Holding& holding : HoldingsOf(run.output[0]))
    {
        if (start.count(holding.mFamily) == 0)
            start[holding.mFamily] = holding;
        const Holding& first = start[holding.mFamily];
        const bool computer = holding.mFamily == 2 || holding.mFamily == 3;
        if (computer && seen.mTakenAt < 0 && !first.mOwned.empty() &&
            holding.mOwned.size() + holding.mExtorted.size() > first.mOwned.size() + first.mExtorted.size())
        {
            seen.mTakenAt = holding.mStep;
            seen.mTaker = holding.mFamily;
        }
    }
    for (int slot : {2, 3})
    {
        EXPECT_EQ(1u, start.count(slot)) << listing;
        EXPECT_EQ(1u, start[slot].mOwned.size()) << "family " << slot << " starts with its safehouse\n" << listing;
    }

    // The capos gained their experience orders, alike everywhere: every
    // living computer capo whose family still holds a building (the family
    // grants it only with a safehouse; a capo killed in a fight reads -1).
    const std::vector<std::string> leaders = SessionTest::PeerLines(run.output[0], "LEADERS");
    EXPECT_EQ(4u, leaders.size()) << run.output[0];
    EXPECT_EQ(leaders, SessionTest::PeerLines(run.output[1], "LEADERS"));
    EXPECT_EQ(leaders, SessionTest::PeerLines(replay.output[0], "LEADERS"));
    for (const std::string& line : leaders)
    {
        std::istringstream read(line);
        int slot = -1, experience = 0, owned = 0;
        read >> slot >> experience >> owned;
        if ((slot == 2 || slot == 3) && experience != -1)
        {
            seen.mCapoAlive = true;
            if (owned > 0)
            {
                EXPECT_GT(experience, 0) << "family " << slot << "'s capo: " << line;
            }
        }
    }
    if (seen.mTakenAt < 0)
        return seen;

    // The shop was talked for: its store manager agreed in the very step it
    // changed hands (the family pays him, line 24, or takes his share, line
    // 23, and the papers hear of an extortion, headline 75), or he refused
    // before (line 26) and the family took it after the fight with his
    // hoodlums. A line can stay silent while the speech pool it needs is
    // taken; the headline is queued all the same. Every answer heard and
    // every headline is alike on both machines.
    std::vector<std::string> agreed;
    std::vector<std::string> refusedBefore;
    std::string answers;
    const std::vector<std::string> clientLines = SessionTest::PeerLines(run.output[1], "LINE");
    for (const std::string& line : SessionTest::PeerLines(run.output[0], "LINE"))
    {
        const std::vector<std::string> words = SessionTest::Words(line);
        const bool agree = words.at(2) == "23" || words.at(2) == "24";
        const bool refuse = words.at(2) == "26";
        if (!agree && !refuse)
            continue;
        answers += line + "\n";
        EXPECT_NE(clientLines.end(), std::find(clientLines.begin(), clientLines.end(), line)) << line;
        const int step = std::stoi(words.at(0));
        if (agree && step == seen.mTakenAt)
            agreed.push_back(line);
        if (refuse && step < seen.mTakenAt)
            refusedBefore.push_back(line);
    }
    const std::vector<std::string> news = SessionTest::PeerLines(run.output[0], "NEWS");
    EXPECT_EQ(news, SessionTest::PeerLines(run.output[1], "NEWS"));
    EXPECT_EQ(news, SessionTest::PeerLines(replay.output[0], "NEWS"));
    bool extortionNews = false;
    for (const std::string& line : news)
    {
        answers += "NEWS " + line + "\n";
        const std::vector<std::string> words = SessionTest::Words(line);
        extortionNews = extortionNews || (std::stoi(words.at(0)) == seen.mTakenAt && words.at(1) == "75");
    }
    EXPECT_GE(1u, agreed.size()) << listing << answers;
    EXPECT_TRUE(agreed.size() == 1u || extortionNews || !refusedBefore.empty())
        << "a shop changed hands at step " << seen.mTakenAt << " with no talk\n" << listing << answers;
    return seen;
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

    // The computer players' choices repeat from the game's seed, but every
    // order runs a command delay after it is given, and the delay follows
    // how late the machines' steps arrive, so games differ. A capo
    // sometimes falls to a shop's hoodlums before any shop is taken, and the
    // computers may kill the idle players' capos, which ends the game; only a
    // game in which both computer capos fell so, or that ended so, before a
    // take-over is played again, at most four games in all.
    for (int game = 0; game < 4; ++game)
    {
        SCOPED_TRACE("game " + std::to_string(game));
        const GameSeen seen = PlayAndCheck(game);
        ASSERT_FALSE(HasFailure());
        if (seen.mTakenAt >= 0)
        {
            std::printf("family %d took its first shop at step %d of game %d (%d steps played)\n", seen.mTaker,
                        seen.mTakenAt, game, seen.mPlayed);
            return;
        }
        if (seen.mPlayed < kSteps)
        {
            std::printf("game %d ended at step %d before a take-over: played again\n", game, seen.mPlayed);
            continue;
        }
        ASSERT_FALSE(seen.mCapoAlive) << "no computer family took a shop in " << kSteps << " steps";
        std::printf("both computer capos fell before a take-over in game %d: played again\n", game);
    }
    FAIL() << "four games without a take-over";
}

} // namespace
