#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

using SessionTest::PeerLines;
using SessionTest::PeerRun;
using SessionTest::RunPeers;

// Two machines, each a process of its own on 127.0.0.1, in the sample city.
// The client's family owns a restaurant, moves its rally point out to the
// street and has its capo hire the young man waiting at the restaurant's
// table; the new gunman runs to the rally point. Both machines agree at
// every step, and the host's recording replays to the same steps.
TEST(RallyProcessTest, ARecruitHiredAtATableRunsToTheRallyPointAlikeOnBothMachinesAndInTheReplay)
{
    const int kSteps = 400;
    TestSupport::TempFolder folder("rallypeers");
    SessionTest::PrepareCityFolder();
    PeerRun session = RunPeers({"host 400 1 map=city.ini rally record=rally.rec", "join 400 Alice map=city.ini rally"});
    PeerRun replay = RunPeers({"replay 400 rally.rec map=city.ini rally"});
    SessionTest::ExpectMachinesAndReplayAlike(session, replay, kSteps);
    const std::string& host = session.output[0];
    SessionTest::ExpectLinesAlikeAsFar(host, {session.output[1], replay.output[0]}, "RALLY");

    // <step> <the man's seat> <the recruit> <x> <y> <rally x> <rally y>.
    int seatedAt = -1, hiredAt = -1, arrivedAt = -1, seat = -1;
    int rallyX = -1, rallyY = -1, firstRallyX = -1, firstRallyY = -1;
    const std::vector<std::string> lines = PeerLines(host, "RALLY");
    ASSERT_GE(lines.size(), 390u) << host;
    for (const std::string& line : lines)
    {
        std::istringstream in(line);
        int step = -1, seated = -1, recruit = -1, x = -1, y = -1, rx = -1, ry = -1;
        in >> step >> seated >> recruit >> x >> y >> rx >> ry;
        ASSERT_FALSE(in.fail()) << line;
        if (step == 20)
        {
            firstRallyX = rx;
            firstRallyY = ry;
        }
        if (seatedAt < 0 && seated >= 0)
        {
            seatedAt = step;
            seat = seated;
        }
        if (hiredAt < 0 && recruit >= 0)
            hiredAt = step;
        rallyX = rx;
        rallyY = ry;
        if (recruit >= 0 && arrivedAt < 0 && std::hypot(float(x - rx), float(y - ry)) < 150.0f)
            arrivedAt = step;
    }
    ASSERT_GT(seatedAt, 0) << "the young man takes a seat at the table";
    ASSERT_LT(seatedAt, 40);
    EXPECT_GE(seat, 0);
    EXPECT_TRUE(rallyX != firstRallyX || rallyY != firstRallyY) << "the family's order moved the rally point";
    EXPECT_GT(hiredAt, 40) << "the capo hired him after the order";
    ASSERT_GT(arrivedAt, hiredAt) << "the recruit reaches the rally point";
}

// Two machines and the replay, with slots 2 and 3 computer players: the
// host's computer player hires a gunman at its safehouse; he comes out at the
// door and walks to the safehouse's front rally point, the point he is sent
// to, alike on both machines and in the replay at every step.
TEST(RallyProcessTest, AComputerFamilysRecruitWalksToItsSafehousesFrontRallyPointAlikeEverywhere)
{
    const int kSteps = 300;
    TestSupport::TempFolder folder("airecruitpeers");
    SessionTest::PrepareCityFolder();
    PeerRun session = RunPeers({"host 300 1 map=city.ini computers=2 airecruit record=airecruit.rec",
                                "join 300 Alice map=city.ini airecruit"});
    PeerRun replay = RunPeers({"replay 300 airecruit.rec map=city.ini airecruit"});
    SessionTest::ExpectMachinesAndReplayAlike(session, replay, kSteps);
    const std::string& host = session.output[0];
    SessionTest::ExpectLinesAlikeAsFar(host, {session.output[1], replay.output[0]}, "AIRECRUIT");

    // <step> <recruit> <x> <y> <heading x> <y> <front rally x> <y> <back rally x> <y>.
    int hiredAt = -1, arrivedAt = -1;
    float startDistance = -1.0f;
    bool headsForFront = true, frontDiffersFromBack = false;
    const std::vector<std::string> lines = PeerLines(host, "AIRECRUIT");
    ASSERT_GE(lines.size(), 290u) << host;
    for (const std::string& line : lines)
    {
        std::istringstream in(line);
        int step = -1, recruit = -1, x = -1, y = -1, hx = -1, hy = -1, fx = -1, fy = -1, bx = -1, by = -1;
        in >> step >> recruit >> x >> y >> hx >> hy >> fx >> fy >> bx >> by;
        ASSERT_FALSE(in.fail()) << line;
        if (recruit < 0)
            continue;
        frontDiffersFromBack = frontDiffersFromBack || fx != bx || fy != by;
        const float distance = std::hypot(float(x - fx), float(y - fy));
        if (hiredAt < 0)
        {
            hiredAt = step;
            startDistance = distance;
        }
        headsForFront = headsForFront && hx == fx && hy == fy;
        if (arrivedAt < 0 && distance < 150.0f)
            arrivedAt = step;
    }
    ASSERT_GT(hiredAt, 10) << "the computer family hired nobody after its order";
    EXPECT_TRUE(frontDiffersFromBack) << "the safehouse's two rally points are one point";
    EXPECT_TRUE(headsForFront) << "the recruit is sent elsewhere than the front rally point";
    EXPECT_GT(startDistance, 300.0f) << "the recruit came out at the rally point itself";
    ASSERT_GT(arrivedAt, hiredAt) << "the recruit reaches the front rally point";
}
