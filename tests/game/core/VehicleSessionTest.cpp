#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

namespace
{
struct CarLine
{
    int step = 0;
    int state = 0;
    int flight = 0;
    float x = 0.0f;
    float z = 0.0f;
    float heading = 0.0f;
    int damage = 0;
    int truckDamage = 0;
};

std::vector<CarLine> CarsOf(const std::string& output)
{
    std::vector<CarLine> lines;
    for (const std::string& text : SessionTest::PeerLines(output, "CAR"))
    {
        CarLine line;
        if (std::sscanf(text.c_str(), "%d %d %d %f %f %f %d %d", &line.step, &line.state, &line.flight, &line.x,
                        &line.z, &line.heading, &line.damage, &line.truckDamage) == 8)
            lines.push_back(line);
    }
    return lines;
}

int FirstStep(const std::vector<CarLine>& lines, int state)
{
    for (const CarLine& line : lines)
        if (line.state >= state)
            return line.step;
    return -1;
}

const int kSteps = 1130;

// The end of a peer's output, where its failure shows.
using SessionTest::Tail;
const int kStepMs = 64;
} // namespace

// A car of the host's family driven by its orders over the network carrier
// into a parked truck and against the pavement's edge, then wrecked: it burns
// for 10 s, flies, rests for 20 s, fades for 5 s and frees its slot, which a
// new car takes only once 20 s have passed. Host and client agree at every
// step, and the host's recording replays to the same steps.
TEST(VehicleSessionTest, ACarDrivenIntoATruckAndWreckedRunsTheSameOnEveryMachineAndInTheReplay)
{
    TestSupport::TempFolder folder("city_cars");
    SessionTest::PrepareCityFolder();
    // The two cars have the road, and the slots, to themselves: the city
    // parks none of its own.
    std::string city = TestSupport::ReadFile("city.ini");
    const std::string parked = "\nNumVehicles=6\n";
    const size_t at = city.find(parked);
    ASSERT_NE(at, std::string::npos) << "the city parks its cars";
    city.replace(at, parked.size(), "\nNumVehicles=0\n");
    TestSupport::WriteFile("city.ini", city);
    SessionTest::PeerRun run = SessionTest::RunPeers({"host " + std::to_string(kSteps) +
                                                          " 1 map=city.ini cars record=cars.rec",
                                                      "join " + std::to_string(kSteps) + " Alice map=city.ini cars"});
    for (size_t i = 0; i < run.output.size(); ++i)
    {
        ASSERT_EQ(run.status[i], 0) << "machine " << i << ":\n" << Tail(run.output[i]);
        EXPECT_EQ(run.output[i].find("out of sync"), std::string::npos);
    }
    const std::vector<std::string> hostCars = SessionTest::PeerLines(run.output[0], "CAR");
    const std::vector<std::string> clientCars = SessionTest::PeerLines(run.output[1], "CAR");
    ASSERT_GT(clientCars.size(), 300u) << Tail(run.output[1]);
    for (size_t i = 0; i < std::min(hostCars.size(), clientCars.size()); ++i)
        ASSERT_EQ(clientCars[i], hostCars[i]) << "the client's car leaves the host's way at line " << i;
    const std::vector<std::string> hostDigests = SessionTest::PeerLines(run.output[0], "DIGEST");
    const std::vector<std::string> clientDigests = SessionTest::PeerLines(run.output[1], "DIGEST");
    ASSERT_GE(std::min(hostDigests.size(), clientDigests.size()), static_cast<size_t>(kSteps - 10));
    for (size_t i = 0; i < std::min(hostDigests.size(), clientDigests.size()); ++i)
        ASSERT_EQ(clientDigests[i], hostDigests[i]) << "the machines part at digest line " << i;

    const std::vector<CarLine> car = CarsOf(run.output[0]);
    ASSERT_GT(car.size(), 300u) << Tail(run.output[0]);
    // Driven: it moved east and hit the truck, which took most of the crash.
    int truckDamage = 0;
    float eastmost = 0.0f;
    float southmost = 0.0f;
    for (const CarLine& line : car)
    {
        if (line.state == 0)
        {
            eastmost = std::max(eastmost, line.x);
            // Away from the crossing, where the road turns south.
            if (line.x < 52.0f)
                southmost = std::max(southmost, line.z);
            truckDamage = line.truckDamage;
        }
    }
    EXPECT_GT(eastmost, 30.0f);
    EXPECT_GT(truckDamage, 0) << "the car crashed into the truck";
    // Then it backs away from the truck towards the pavement, whose edge at
    // z = 50 stops the tyres. How far it gets before the wreck depends on how
    // many of the host's per-step orders share a step, which follows the
    // carrier's round trips on a loaded machine; that it never crosses the
    // edge does not.
    EXPECT_LT(southmost, 50.0f + 0.94f);

    // The wreck's life: burning from the step after the hit for 10 s, in the
    // air, at rest for 20 s, fading for 5 s.
    const int burning = FirstStep(car, 2);
    const int flying = FirstStep(car, 3);
    const int resting = FirstStep(car, 4);
    const int fading = FirstStep(car, 5);
    ASSERT_GT(burning, 0);
    EXPECT_EQ(burning, 201);
    EXPECT_NEAR((flying - burning) * kStepMs, 10000, kStepMs);
    EXPECT_GT(resting, flying);
    EXPECT_NEAR((fading - resting) * kStepMs, 20000, kStepMs);
    const std::vector<std::string> freed = SessionTest::PeerLines(run.output[0], "FREED");
    ASSERT_EQ(freed.size(), 1u) << Tail(run.output[0]);
    // Removed at the end of the fade, deleted by the world a step later.
    EXPECT_NEAR((std::stoi(freed[0]) - fading) * kStepMs, 5000, 2 * kStepMs);
    bool flew = false;
    for (const CarLine& line : car)
        flew = flew || line.flight == 1;
    EXPECT_TRUE(flew);

    // The freed slot (the car's id, 0) is taken again only after 20 s.
    const std::vector<std::string> early = SessionTest::PeerLines(run.output[0], "EARLY");
    const std::vector<std::string> reused = SessionTest::PeerLines(run.output[0], "REUSED");
    ASSERT_EQ(early.size(), 1u);
    ASSERT_EQ(reused.size(), 1u);
    EXPECT_EQ(early[0].substr(early[0].find(' ') + 1), "2");
    EXPECT_EQ(reused[0].substr(reused[0].find(' ') + 1), "0");

    SessionTest::PeerRun replay =
        SessionTest::RunPeers({"replay " + std::to_string(kSteps) + " cars.rec map=city.ini cars"});
    ASSERT_EQ(replay.status[0], 0) << Tail(replay.output[0]);
    SessionTest::ExpectReplayedSteps(run.output[0], replay.output[0], kSteps);
    EXPECT_EQ(SessionTest::PeerLines(replay.output[0], "CAR"), hostCars);
}
