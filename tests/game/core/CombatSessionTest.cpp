#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

namespace
{
struct CombatLine
{
    int step = 0;
    int destruction = 0;
    int damage = 0;
    int rockets = 0;
    int boarding = 0;
    int driving = 0;
    float x = 0.0f;
    float z = 0.0f;
    float carX = 0.0f;
    float carZ = 0.0f;
};

std::vector<CombatLine> CombatOf(const std::string& output)
{
    std::vector<CombatLine> lines;
    for (const std::string& text : SessionTest::PeerLines(output, "COMBAT"))
    {
        CombatLine l;
        if (std::sscanf(text.c_str(), "%d %d %d %d | %d %d %f %f %f %f", &l.step, &l.destruction, &l.damage,
                        &l.rockets, &l.boarding, &l.driving, &l.x, &l.z, &l.carX, &l.carZ) == 10)
            lines.push_back(l);
    }
    return lines;
}

using SessionTest::StepOf;

// The fight's lines of a peer's output, where its failure shows.
std::string Story(const std::string& output)
{
    std::string story;
    for (const char* word : {"TRAFFIC", "FIRED", "BOARDED", "LEFT", "BURNED"})
        for (const std::string& line : SessionTest::PeerLines(output, word))
            story += std::string(word) + " " + line + "\n";
    const std::vector<std::string> combat = SessionTest::PeerLines(output, "COMBAT");
    for (size_t i = 0; i < combat.size(); i += 10)
        story += "COMBAT " + combat[i] + "\n";
    return story;
}

using SessionTest::Tail;

const int kSteps = 420;
} // namespace

// The sample city as it starts, with its own parked traffic, played by two
// machines over the network carrier: a bazooka unit ordered at a parked car
// fires rockets until it burns out, and a gunman ordered into another car
// walks to its door, gets in, is driven along the road by his player's keys
// and gets out when told. Both machines and the host's replay hold the same
// synchronisation values and world after every step, and see the same fight.
TEST(CombatSessionTest, RocketsBurnACarAndAGunmanDrivesAnotherAlikeOnEveryMachineAndInTheReplay)
{
    TestSupport::TempFolder folder("combatpeers");
    SessionTest::PrepareCityFolder();
    const std::string steps = std::to_string(kSteps);
    SessionTest::PeerRun session = SessionTest::RunPeers(
        {"host " + steps + " 1 map=city.ini combat record=combat.rec", "join " + steps + " Alice map=city.ini combat"});
    SessionTest::PeerRun replay = SessionTest::RunPeers({"replay " + steps + " combat.rec map=city.ini combat"});
    for (size_t i = 0; i < session.output.size(); ++i)
        ASSERT_EQ(session.status[i], 0) << "machine " << i << ":\n" << Tail(session.output[i]);
    ASSERT_NO_FATAL_FAILURE(SessionTest::ExpectMachinesAndReplayAlike(session, replay, kSteps));
    const std::string& host = session.output[0];
    for (const char* word : {"TRAFFIC", "COMBAT", "FIRED", "BOARDED", "LEFT", "BURNED"})
    {
        EXPECT_EQ(SessionTest::PeerLines(session.output[1], word), SessionTest::PeerLines(host, word)) << word;
        EXPECT_EQ(SessionTest::PeerLines(replay.output[0], word), SessionTest::PeerLines(host, word)) << word;
    }

    // The city parked its cars by itself.
    const std::vector<std::string> traffic = SessionTest::PeerLines(host, "TRAFFIC");
    ASSERT_EQ(traffic.size(), 1u) << Story(host);
    EXPECT_GE(std::atoi(traffic[0].c_str()), 3) << traffic[0];

    const std::vector<CombatLine> lines = CombatOf(host);
    ASSERT_GT(lines.size(), 300u) << Story(host);
    // Rockets flew and the car took their blasts until it burned out.
    const int fired = StepOf(host, "FIRED");
    const int burned = StepOf(host, "BURNED");
    ASSERT_GT(fired, 0) << "no rocket ever flew:\n" << Story(host);
    ASSERT_GT(burned, fired) << "the car never burned out:\n" << Story(host);
    int firstHurt = -1;
    for (const CombatLine& line : lines)
        if (firstHurt < 0 && line.damage > 0)
            firstHurt = line.step;
    EXPECT_GT(firstHurt, fired) << "the damage came from the rockets";

    // In, driven, out.
    const int boarded = StepOf(host, "BOARDED");
    ASSERT_GT(boarded, 0) << "the gunman never got in:\n" << Story(host);
    const std::vector<std::string> left = SessionTest::PeerLines(host, "LEFT");
    ASSERT_EQ(left.size(), 1u) << "he never got out:\n" << Story(host);
    const CombatLine* start = nullptr;
    const CombatLine* end = nullptr;
    for (const CombatLine& line : lines)
    {
        if (line.step == boarded)
            start = &line;
        if (line.step == std::atoi(left[0].c_str()))
            end = &line;
    }
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    EXPECT_LT(start->x, 0.0f) << "a passenger is off the map";
    const float dx = end->carX - start->carX;
    const float dz = end->carZ - start->carZ;
    EXPECT_GT(dx * dx + dz * dz, 20.0f * 20.0f) << "driven along the road\n" << Story(host);
    // Out at the car's door, on his feet again.
    float x = 0.0f;
    float z = 0.0f;
    ASSERT_EQ(std::sscanf(left[0].c_str(), "%*d %f %f", &x, &z), 2);
    EXPECT_LT((x - end->carX) * (x - end->carX) + (z - end->carZ) * (z - end->carZ), 3.0f * 3.0f);
    EXPECT_EQ(end->driving, 0);
    EXPECT_EQ(lines.back().driving, 0);
}
