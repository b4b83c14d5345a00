// A city car drives the sample city's streets on its own, through the real
// step: it keeps to the road and, where a walker stands in its lane or a
// family's car stands parked there, it stops short of it and waits. The
// family's car is never driven. Each play runs twice and agrees with itself
// step by step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/play/TrafficDriver.h"
#include "game/objects/Vehicle.h"
#include "game/objects/VehiclePlacement.h"
#include "game/objects/VehicleResources.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/units/Mafioso.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/game/map/SampleCityFixture.h"
#include "tests/game/map/SampleCityWorld.h"
#include "tests/support/StepRecord.h"

namespace
{
const int kSteps = 400;
// Where along the free drive the obstacle is put: about six seconds in.
const int kObstacleStep = 90;

// A unit that only stands there.
class Bystander : public Mafioso
{
public:
    Bystander(Family* family, const VX::Vec2f& at) : Mafioso(GUNMAN)
    {
        InitType();
        SetFamily(family);
        SetPos(at.x, at.y);
    }
    void Update() override {}
};

enum class Obstacle
{
    NONE,
    WALKER,
    PARKED_CAR,
};

struct Play
{
    std::vector<StepRecord> steps;
    std::vector<VX::Vec2f> positions;
    std::vector<float> headings;
    std::vector<float> speeds;
    int offRoad = 0;
    // The step at which the car left the city, or -1.
    int left = -1;
    int damage = 0;
    int walkerHurt = 0;
    VX::Vec2f obstacleAt;
    VX::Vec2f parkedEnd;
    float gapAtEnd = 0.0f;
};

class TrafficDriverCityTest : public TestSupport::SampleCityFixture
{
protected:
    TrafficDriverCityTest() : SampleCityFixture("traffic_driver_city") {}

    // The car's drive; with an obstacle, it stands where the car stood at
    // kObstacleStep of the free drive.
    Play Drive(Obstacle obstacle, const Play* free = nullptr)
    {
        Play play;
        EXPECT_TRUE(LoadVehicleResources());
        Load();
        EXPECT_NE(gMap, nullptr);
        if (gMap == nullptr)
            return play;
        TestSupport::WriteFile("trafficcity.ini",
                               std::string(WorldTestSupport::PlainMap()) + "[AIPlayers]\nDisabled=1\n");
        TestSupport::CityGame game("trafficcity.ini", 2031);
        World& world = game.GetWorld();

        const VX::Vec2f middle(2.5f + 5.0f * (gMap->GetWidth() / 2), 2.5f + 5.0f * (gMap->GetHeight() / 2));
        VX::Vec2f spot;
        float heading = 0.0f;
        EXPECT_TRUE(FindFreeVehicleSpot(middle, spot, heading, true));
        Vehicle* car = world.ActivateVehicle(TOWNCAR, heading, spot);
        EXPECT_NE(car, nullptr);
        if (car == nullptr)
            return play;

        Bystander* walker = nullptr;
        Vehicle* parked = nullptr;
        if (free != nullptr && obstacle != Obstacle::NONE)
        {
            play.obstacleAt = free->positions[kObstacleStep];
            if (obstacle == Obstacle::WALKER)
            {
                walker = new Bystander(&gFamilies[1], play.obstacleAt);
                WorldTestSupport::Insert(walker);
            }
            else
            {
                parked = world.ActivateVehicle(TRUCK, free->headings[kObstacleStep], play.obstacleAt);
                EXPECT_NE(parked, nullptr);
                if (parked != nullptr)
                    parked->SetFamily(&gFamilies[1]);
            }
        }
        const int walkerHitPoints = walker != nullptr ? walker->GetHitPoints() : 0;
        const size_t id = static_cast<size_t>(car->GetID());

        testing::internal::CaptureStdout();
        for (int i = 0; i < kSteps; ++i)
        {
            if (!WorldTestSupport::StepWithHostPacket(world))
                break;
            StepRecord record;
            record.Fill(gGameTime.GetStep(), world.GetDigest());
            play.steps.push_back(record);
            if (play.left >= 0)
                continue;
            if (id >= gVehicles.size() || gVehicles[id] != car || car->IsRemoved())
            {
                play.left = i;
                continue;
            }
            play.positions.push_back(car->GetPosition());
            play.headings.push_back(car->GetHeading());
            play.speeds.push_back(car->GetPhysics().mEngineSpeed);
            if (!gMap->IsRoad(gMap->GetTilePos(car->GetPosition())))
                ++play.offRoad;
            if (parked != nullptr)
            {
                EXPECT_FALSE(parked->GetPhysics().mAccelerate || parked->GetPhysics().mBrake ||
                             parked->GetPhysics().mTurnLeft || parked->GetPhysics().mTurnRight)
                    << "nobody drives a family's car for it, step " << i;
            }
        }
        testing::internal::GetCapturedStdout();
        if (play.left >= 0)
        {
            game.Stop();
            FreeVehicleResources();
            return play;
        }
        play.damage = car->GetDamage();
        if (walker != nullptr)
            play.walkerHurt = walkerHitPoints - walker->GetHitPoints();
        if (parked != nullptr)
            play.parkedEnd = parked->GetPosition();
        if (!play.positions.empty() && obstacle != Obstacle::NONE)
        {
            // From the car's bumper to the obstacle, along the car's heading.
            const VehiclePhysics& physics = car->GetPhysics();
            const VX::Vec2f forward(std::cos(physics.mHeading), std::sin(physics.mHeading));
            const VX::Vec2f front = physics.mPosition + forward * physics.mBody[1];
            float reach = 0.0f;
            if (parked != nullptr)
                reach = -parked->GetPhysics().mBody[0];
            play.gapAtEnd = (play.obstacleAt - front).Dot(forward) - reach;
        }
        game.Stop();
        FreeVehicleResources();
        return play;
    }
};

float Driven(const Play& play, int steps)
{
    float driven = 0.0f;
    for (int i = 1; i < steps && i < static_cast<int>(play.positions.size()); ++i)
        driven += play.positions[i].Dist(play.positions[i - 1]);
    return driven;
}

// The sample city's streets run out at its edge: the car drives its street at
// a street's speed to the end, where it leaves the city.
TEST_F(TrafficDriverCityTest, ACityCarDrivesItsStreetToTheEndOnItsOwnAndAlikeEveryTime)
{
    const Play first = Drive(Obstacle::NONE);
    ASSERT_EQ(first.steps.size(), static_cast<size_t>(kSteps));
    ASSERT_GT(first.left, kObstacleStep) << "it left the city at the end of its street";
    EXPECT_GT(Driven(first, first.left), 40.0f) << "a city car drives";
    EXPECT_GT(Driven(first, kObstacleStep), 15.0f) << "it is well under way where the obstacles stand";
    EXPECT_EQ(first.offRoad, 0);
    float fastest = 0.0f;
    for (float speed : first.speeds)
        fastest = std::max(fastest, speed);
    EXPECT_LE(fastest, TrafficDriver::kStreetSpeed + 1.0f) << "it keeps to a street's speed";
    EXPECT_GE(fastest, TrafficDriver::kStreetSpeed - 1.5f);
    EXPECT_LT(std::fabs(first.speeds.back()), 3.0f) << "it slowed to the end of the street";

    const Play again = Drive(Obstacle::NONE);
    ASSERT_EQ(again.steps.size(), first.steps.size());
    EXPECT_EQ(again.left, first.left);
    for (size_t i = 0; i < first.steps.size(); ++i)
        ASSERT_TRUE(first.steps[i] == again.steps[i]) << "apart at step " << first.steps[i].step;
}

TEST_F(TrafficDriverCityTest, ACityCarStopsShortOfWhatStandsInItsLaneAndWaits)
{
    const Play free = Drive(Obstacle::NONE);
    ASSERT_GT(free.positions.size(), static_cast<size_t>(kObstacleStep));
    struct Case
    {
        const char* what;
        Obstacle obstacle;
    };
    const Case cases[] = {
        {"a walker", Obstacle::WALKER},
        {"a family's parked car", Obstacle::PARKED_CAR},
    };
    for (const Case& c : cases)
    {
        const Play play = Drive(c.obstacle, &free);
        ASSERT_EQ(play.steps.size(), static_cast<size_t>(kSteps)) << c.what;
        ASSERT_EQ(play.left, -1) << c.what << ": it stayed";
        EXPECT_GT(Driven(play, kSteps), 10.0f) << c.what << ": it drove up";
        EXPECT_LT(Driven(play, kSteps), Driven(free, kObstacleStep)) << c.what << ": it never got past";
        EXPECT_LT(std::fabs(play.speeds.back()), 0.3f) << c.what << ": it waits";
        EXPECT_GT(play.gapAtEnd, 0.3f) << c.what << ": it stopped short";
        EXPECT_LT(play.gapAtEnd, 5.0f) << c.what << ": it drove close up";
        EXPECT_EQ(play.damage, 0) << c.what << ": no crash";
        EXPECT_EQ(play.walkerHurt, 0) << c.what << ": nobody was run over";
        EXPECT_EQ(play.offRoad, 0) << c.what;
        if (c.obstacle == Obstacle::PARKED_CAR)
        {
            EXPECT_LT(play.parkedEnd.Dist(play.obstacleAt), 0.01f) << "the family's car stood where it was left";
        }
    }
}
} // namespace
