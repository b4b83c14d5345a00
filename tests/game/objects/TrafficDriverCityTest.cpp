// A city car drives the sample city's streets on its own, through the real
// step: it keeps to the road and, where a walker stands in its lane or a
// family's car stands parked there, it stops short of it and waits. At the
// city's edge it comes back in at its street's other end, unless something
// stands there. The family's car is never driven. A car held up for good or
// crashed is towed away. Each play runs twice and agrees with itself step by
// step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/play/TrafficDriver.h"
#include "game/objects/DrivableVehicle.h"
#include "game/objects/Vehicle.h"
#include "game/objects/VehiclePlacement.h"
#include "game/objects/VehicleResources.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/sim/Archive.h"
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
// Where a drive is saved and the car loaded again from its record: under way
// down its street, with 300 steps of the drive still to come.
const int kReloadStep = 60;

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
    // A family's car where the city car would come back in.
    AT_ENTRY,
};

struct Play
{
    std::vector<StepRecord> steps;
    std::vector<VX::Vec2f> positions;
    std::vector<float> headings;
    std::vector<float> speeds;
    int offRoad = 0;
    // The step at which the car left the city (or was towed away), or -1.
    int left = -1;
    // The step at which the driver stood it for good, or -1.
    int stood = -1;
    // The step at which it jumped from the city's edge back into it, or -1.
    int reentered = -1;
    // No road behind the car where it came back in.
    bool cameInAtEdge = false;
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
    // With reloadAt, the car is saved after that step and replaced by a car
    // made as a load makes it (its type at its heading and place) and given
    // the saved record.
    // With crashAt, the car takes a crash's damage after that step.
    Play Drive(Obstacle obstacle, const Play* free = nullptr, int reloadAt = -1, int steps = kSteps,
               int crashAt = -1)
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
            const bool atEntry = obstacle == Obstacle::AT_ENTRY;
            const size_t at = atEntry ? static_cast<size_t>(free->reentered) : static_cast<size_t>(kObstacleStep);
            play.obstacleAt = free->positions[at];
            if (obstacle == Obstacle::WALKER)
            {
                walker = new Bystander(&gFamilies[1], play.obstacleAt);
                WorldTestSupport::Insert(walker);
            }
            else
            {
                parked = world.ActivateVehicle(TRUCK, free->headings[at], play.obstacleAt);
                EXPECT_NE(parked, nullptr);
                if (parked != nullptr)
                    parked->SetFamily(&gFamilies[1]);
            }
        }
        const int walkerHitPoints = walker != nullptr ? walker->GetHitPoints() : 0;
        const size_t id = static_cast<size_t>(car->GetID());

        testing::internal::CaptureStdout();
        for (int i = 0; i < steps; ++i)
        {
            if (!WorldTestSupport::StepWithHostPacket(world))
                break;
            if (i == reloadAt && play.left < 0 && gVehicles[id] == car)
                car = Reload(*car);
            if (i == crashAt && play.left < 0 && gVehicles[id] == car)
                car->TakeDamage(2 * TrafficDriver::kCrashDamage, false);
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
            if (!play.positions.empty() && play.positions.back().Dist(car->GetPosition()) > 10.0f &&
                play.reentered < 0)
            {
                play.reentered = static_cast<int>(play.positions.size());
                const float heading = car->GetHeading();
                const VX::Vec2f behind = car->GetPosition() - VX::Vec2f(std::cos(heading), std::sin(heading)) * 5.0f;
                play.cameInAtEdge = !gMap->IsRoad(gMap->GetTilePos(behind));
            }
            if (play.stood < 0 && car->GetRoute().mState == TrafficRoute::STOPPED)
                play.stood = i;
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
        if (!play.positions.empty() && obstacle != Obstacle::NONE && obstacle != Obstacle::AT_ENTRY)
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

    static Vehicle* Reload(Vehicle& car)
    {
        Archive saved;
        car.Save(saved);
        const std::vector<uint8_t> bytes = saved.GetStoredBytes();
        const EVehicleType type = car.GetType();
        const float heading = car.GetHeading();
        const VX::Vec2f position = car.GetPosition();
        const int id = car.GetID();
        delete &car;
        Vehicle* loaded = new DrivableVehicle(type, id);
        gVehicles[static_cast<size_t>(id)] = loaded;
        loaded->Activate();
        loaded->SetHeading(heading);
        loaded->SetPosition(position);
        Archive in(bytes.data(), static_cast<int>(bytes.size()));
        loaded->Load(in);
        return loaded;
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
// a street's speed to the end, and comes back into the city at the street's
// other end, in its lane and heading on the same way.
TEST_F(TrafficDriverCityTest, ACityCarDrivesItsStreetToTheEndAndComesBackInAtItsOtherEnd)
{
    const Play first = Drive(Obstacle::NONE);
    ASSERT_EQ(first.steps.size(), static_cast<size_t>(kSteps));
    EXPECT_EQ(first.left, -1) << "the car stays with the city";
    ASSERT_GT(first.reentered, kObstacleStep) << "it came back in at the other end of its street";
    EXPECT_GT(Driven(first, first.reentered), 40.0f) << "a city car drives";
    EXPECT_GT(Driven(first, kObstacleStep), 15.0f) << "it is well under way where the obstacles stand";
    EXPECT_EQ(first.offRoad, 0);
    float fastest = 0.0f;
    for (int i = 0; i < first.reentered; ++i)
        fastest = std::max(fastest, first.speeds[static_cast<size_t>(i)]);
    EXPECT_LE(fastest, TrafficDriver::kStreetSpeed + 1.0f) << "it keeps to a street's speed";
    EXPECT_GE(fastest, TrafficDriver::kStreetSpeed - 1.5f);
    const size_t end = static_cast<size_t>(first.reentered - 1);
    const size_t in = static_cast<size_t>(first.reentered);
    EXPECT_LT(std::fabs(first.speeds[end]), 3.0f) << "it slowed to the end of the street";

    // Where it left and where it came back: opposite edges of one street, one
    // lane, one heading.
    const VX::Vec2f forward(std::cos(first.headings[end]), std::sin(first.headings[end]));
    const VX::Vec2f side(-forward.y, forward.x);
    const VX::Vec2f jump = first.positions[in] - first.positions[end];
    EXPECT_LT(jump.Dot(forward), -60.0f) << "back to the far end";
    EXPECT_LT(std::fabs(jump.Dot(side)), 0.3f) << "in the same lane";
    EXPECT_LT(std::fabs(first.headings[in] - first.headings[end]), 0.1f) << "heading the same way";
    EXPECT_TRUE(first.cameInAtEdge) << "it came in at the street's end";
    EXPECT_GT(Driven(first, kSteps) - Driven(first, first.reentered + 1), 3.0f) << "and drives on";

    const Play again = Drive(Obstacle::NONE);
    ASSERT_EQ(again.steps.size(), first.steps.size());
    EXPECT_EQ(again.reentered, first.reentered);
    for (size_t i = 0; i < first.steps.size(); ++i)
        ASSERT_TRUE(first.steps[i] == again.steps[i]) << "apart at step " << first.steps[i].step;

    // A car stands where it would come in: it waits at the edge of the city.
    const Play held = Drive(Obstacle::AT_ENTRY, &first);
    ASSERT_EQ(held.steps.size(), static_cast<size_t>(kSteps));
    EXPECT_EQ(held.left, -1);
    EXPECT_EQ(held.reentered, -1) << "nothing stood where it would come in";
    EXPECT_LT(std::fabs(held.speeds.back()), 0.3f) << "it waits";
    EXPECT_LT(held.positions.back().Dist(first.positions[end]), 3.0f) << "at the end of its street";
}

// Saved while it drives and loaded again, the car drives on as the car that
// was never saved: the world is the same at every step after the load.
TEST_F(TrafficDriverCityTest, ACarSavedWhileItDrivesDrivesOnAsItsUnsavedTwin)
{
    const Play twin = Drive(Obstacle::NONE);
    ASSERT_EQ(twin.steps.size(), static_cast<size_t>(kSteps));
    ASSERT_GT(twin.speeds[kReloadStep], TrafficDriver::kStreetSpeed * 0.5f) << "it is under way when saved";
    const Play reloaded = Drive(Obstacle::NONE, nullptr, kReloadStep);
    ASSERT_EQ(reloaded.steps.size(), twin.steps.size());
    ASSERT_EQ(reloaded.left, twin.left);
    for (size_t i = kReloadStep; i < twin.steps.size(); ++i)
        ASSERT_TRUE(reloaded.steps[i] == twin.steps[i])
            << "apart at step " << twin.steps[i].step << " (" << i - kReloadStep << " after the load), the car at "
            << reloaded.positions[std::min(i, reloaded.positions.size() - 1)].x << ", "
            << reloaded.positions[std::min(i, reloaded.positions.size() - 1)].y << " against "
            << twin.positions[std::min(i, twin.positions.size() - 1)].x << ", "
            << twin.positions[std::min(i, twin.positions.size() - 1)].y;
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
// A car the driver stands for good, held up too long or crashed, is towed
// away a while after, so a knot at a crossing never closes a street for
// the rest of the game; until then it stands where it stopped.
TEST_F(TrafficDriverCityTest, ACarHeldUpForGoodOrCrashedIsTowedAway)
{
    const Play free = Drive(Obstacle::NONE);
    ASSERT_GT(free.positions.size(), static_cast<size_t>(kObstacleStep));
    const int stepMs = 64;
    struct Case
    {
        const char* what;
        Obstacle obstacle;
        int crashAt;
        // When the driver stands it, in steps of the play.
        int stoodFrom;
        int stoodTo;
    };
    const Case cases[] = {
        {"held up by a family's parked car", Obstacle::PARKED_CAR, -1, TrafficDriver::kLongBlockMs / stepMs,
         TrafficDriver::kLongBlockMs / stepMs + kObstacleStep},
        {"crashed", Obstacle::NONE, kObstacleStep, kObstacleStep, kObstacleStep + 2},
    };
    const int towSteps = TrafficDriver::kTowAfterMs / stepMs;
    for (const Case& c : cases)
    {
        const int steps = c.stoodTo + towSteps + 60;
        const Play play = Drive(c.obstacle, &free, -1, steps, c.crashAt);
        ASSERT_EQ(play.steps.size(), static_cast<size_t>(steps)) << c.what;
        ASSERT_GE(play.stood, c.stoodFrom) << c.what;
        ASSERT_LE(play.stood, c.stoodTo) << c.what;
        ASSERT_GE(play.left, play.stood + towSteps - 2) << c.what << ": it stood a while first";
        ASSERT_LE(play.left, play.stood + towSteps + 3) << c.what << ": then it was towed";
        const VX::Vec2f at = play.positions[static_cast<size_t>(play.stood) + 20];
        for (size_t i = static_cast<size_t>(play.stood) + 20; i < play.positions.size(); ++i)
            ASSERT_LT(play.positions[i].Dist(at), 0.05f) << c.what << ": it stands till it is towed, step " << i;
    }
}
} // namespace
