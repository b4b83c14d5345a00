// The sample city with its civilians, its traffic and three cars of this
// machine's family, stepped through the lockstep's host packets: one car,
// selected, is emptied by its order, another is driven into the third, and a
// traffic car is taken away and comes back in another. What this machine
// sees of it (the selection letting go, the soldier who got out selected, the
// dust of the knocks, the civilians' newspapers, the cars' clouds) is made
// after each step by the world's presentation and the cars' frames; the steps
// draw nothing of this machine's generator and are the same with the
// presentation or without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/characters/CharacterVisual.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/objects/SmokeParticleSystem.h"
#include "game/objects/Vehicle.h"
#include "game/objects/VehicleResources.h"
#include "game/objects/VehicleVisuals.h"
#include "game/players/LocalPlayer.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/Message.h"
#include "game/sim/StepEvents.h"
#include "game/sim/World.h"
#include "game/units/Mafioso.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/game/map/SampleCityFixture.h"
#include "tests/game/map/SampleCityWorld.h"
#include "tests/support/StepRecord.h"

namespace
{
const int kSteps = 200;
const int kLeaveStep = 30;
const int kTrafficRemovedStep = 10;
// The traffic's spot stays empty for 20 s of game time.
const int kMostSteps = 1000;

struct CarStep : StepRecord
{
    int passengers[3] = {0, 0, 0};
    int damage[3] = {0, 0, 0};
    bool operator==(const CarStep& o) const
    {
        return StepRecord::operator==(o) && std::equal(passengers, passengers + 3, o.passengers) &&
               std::equal(damage, damage + 3, o.damage);
    }
};

struct Play
{
    std::vector<CarStep> steps;
    // Steps whose World::Update moved this machine's generator.
    int localDrawingSteps = 0;
    // What the steps asked this machine to show.
    int dustAsked = 0;
    int looksAsked = 0;
    size_t dustParticles = 0;
    bool emptiedCarSelected = false;
    bool soldierSelected = false;
    // The traffic car taken away in the steps, and the one made in its place.
    bool trafficRemoved = false;
    bool removedCarHadClouds = false;
    bool removedCarsCloudsLeft = false;
    int respawnedStep = -1;
    // Cars alive at the end, and how many of them have their clouds.
    int cars = 0;
    int carsWithClouds = 0;
    // The world's clouds made since the steps began.
    int cloudsAdded = 0;
};

bool Holds(const World& world, const SmokeParticleSystem* cloud)
{
    const std::vector<Dynamic*>& held = world.GetVisualDynamics();
    return std::find(held.begin(), held.end(), static_cast<const Dynamic*>(cloud)) != held.end();
}

int Clouds(const World& world)
{
    const std::vector<Dynamic*>& held = world.GetVisualDynamics();
    return static_cast<int>(std::count_if(held.begin(), held.end(), [](const Dynamic* dynamic) {
        return dynamic_cast<const SmokeParticleSystem*>(dynamic) != nullptr;
    }));
}

// A soldier who only sits in the car and stands where he is put down.
class Passenger : public Mafioso
{
public:
    explicit Passenger(Family* family) : Mafioso(GUNMAN, Mafioso::kSoldier)
    {
        InitType();
        SetFamily(family);
    }
    void Update() override {}
};

class CarViewsCityTest : public TestSupport::SampleCityFixture
{
protected:
    CarViewsCityTest() : SampleCityFixture("car_views_city") {}

    Play PlayOnce(bool presented)
    {
        Play play;
        EXPECT_TRUE(LoadVehicleResources());
        Load();
        EXPECT_NE(gMap, nullptr);
        if (gMap == nullptr)
            return play;
        std::string map = WorldTestSupport::PlainMap();
        map.replace(map.find("NumCivilians=0"), 14, "NumCivilians=40");
        map.replace(map.find("NumVehicles=0"), 13, "NumVehicles=2");
        TestSupport::WriteFile("carviews.ini", map + "[AIPlayers]\nDisabled=1\n");
        TestSupport::CityGame game("carviews.ini", 4111);
        World& world = game.GetWorld();
        gHumanPlayer->SetFamily(0);

        // Along the street through the middle: the emptied car, and 12 on
        // the driven one with the one it runs into 10 beyond.
        const float cx = 2.5f + 5.0f * (gMap->GetWidth() / 2);
        const float cz = 2.5f + 5.0f * (gMap->GetHeight() / 2);
        Vehicle* cars[3] = {world.ActivateVehicle(TOWNCAR, 0.0f, VX::Vec2f(cx - 12.0f, cz)),
                            world.ActivateVehicle(TOWNCAR, 0.0f, VX::Vec2f(cx, cz)),
                            world.ActivateVehicle(TOWNCAR, 0.0f, VX::Vec2f(cx + 10.0f, cz))};
        for (Vehicle* car : cars)
        {
            EXPECT_NE(car, nullptr);
            if (car == nullptr)
                return play;
            car->SetFamily(&gFamilies[0]);
        }
        int soldiers[2] = {-1, -1};
        for (int& soldier : soldiers)
        {
            soldier = WorldTestSupport::Insert(new Passenger(&gFamilies[0]));
            cars[0]->AddPassenger(soldier);
        }
        cars[1]->AddPassenger(WorldTestSupport::Insert(new Passenger(&gFamilies[0])));
        SelectVehicle(cars[0]);
        auto alive = []() { return static_cast<int>(gVehicles.size() - std::count(gVehicles.begin(), gVehicles.end(), nullptr)); };
        int aliveAfterRemoval = -1;
        Vehicle* traffic = nullptr;
        for (Vehicle* vehicle : gVehicles)
            if (vehicle != nullptr && std::find(cars, cars + 3, vehicle) == cars + 3)
                traffic = vehicle;
        EXPECT_NE(traffic, nullptr) << "the city has its traffic";
        // The city's own cars stand parked here, so none drives out of the
        // city while the removed one's slot waits to be filled again.
        for (Vehicle* vehicle : gVehicles)
            if (vehicle != nullptr && std::find(cars, cars + 3, vehicle) == cars + 3)
                vehicle->GetRoute().mState = TrafficRoute::STOPPED;
        const SmokeParticleSystem* removedExhaust = nullptr;
        play.cloudsAdded = -Clouds(world);

        testing::internal::CaptureStdout();
        for (int i = 0; i < kMostSteps && (i < kSteps || play.respawnedStep < 0 || i < play.respawnedStep + 5); ++i)
        {
            // Taken away between steps; the step that follows deletes it.
            if (i == kTrafficRemovedStep && traffic != nullptr)
            {
                removedExhaust = traffic->GetVisuals().GetExhaust();
                play.removedCarHadClouds = removedExhaust != nullptr;
                traffic->SetRemoved(true);
            }
            std::vector<WorldTestSupport::HostRecord> orders;
            // The driver keeps the throttle down.
            orders.push_back({0, Message::KIND_VEHICLE, static_cast<int16_t>(cars[1]->GetID()),
                              WorldTestSupport::Bytes().I(50).B(2).Get()});
            if (i == kLeaveStep)
                orders.push_back({0, Message::KIND_VEHICLE, static_cast<int16_t>(cars[0]->GetID()),
                                  WorldTestSupport::Bytes().I(51).B(0).Get()});
            const int due = gGameTime.GetStep() - world.GetCommandDelay();
            for (TimeStepCommandSet* set : world.GetOpenCommandSets())
            {
                if (set->mStep <= due && !set->mArrived)
                {
                    DataPacker packet = WorldTestSupport::HostPacket(set->mStep, 1, 0, orders);
                    world.ReceiveMessages(&packet);
                    break;
                }
            }
            world.SetFastForward(true);
            const DeterministicRandom local = gRandomLocal;
            // Without the presentation the step's events stay in the list.
            const size_t waiting = world.GetStepEvents().Get().size();
            if (!world.Update())
                break;
            if (gRandomLocal.mWord0 != local.mWord0 || gRandomLocal.mWord1 != local.mWord1)
                ++play.localDrawingSteps;
            const std::vector<StepEvent>& events = world.GetStepEvents().Get();
            for (size_t e = waiting; e < events.size(); ++e)
            {
                const StepEvent& event = events[e];
                play.dustAsked += event.mKind == StepEvent::VEHICLE_CONTACT_DUST ? 1 : 0;
                play.looksAsked += event.mKind == StepEvent::CIVILIAN_IDLE_LOOK ? 1 : 0;
            }
            if (presented)
            {
                world.SetFastForward(false);
                world.UpdatePresentation();
                world.UpdateView();
                // The frame, with every car in sight.
                for (Vehicle* vehicle : gVehicles)
                    if (vehicle != nullptr)
                        vehicle->UpdateVisuals();
            }
            if (i == kTrafficRemovedStep && traffic != nullptr)
            {
                play.trafficRemoved = std::find(gVehicles.begin(), gVehicles.end(), traffic) == gVehicles.end();
                play.removedCarsCloudsLeft = removedExhaust != nullptr && !Holds(world, removedExhaust);
                aliveAfterRemoval = alive();
            }
            else if (aliveAfterRemoval >= 0 && play.respawnedStep < 0 && alive() > aliveAfterRemoval)
                play.respawnedStep = i;
            CarStep record;
            record.Fill(gGameTime.GetStep(), world.GetDigest());
            for (int c = 0; c < 3; ++c)
            {
                record.passengers[c] = cars[c]->GetNumPassengers();
                record.damage[c] = cars[c]->GetDamage();
            }
            play.steps.push_back(record);
            SmokeParticleSystem* dust = cars[1]->GetVisuals().GetCrashDust();
            if (dust != nullptr)
                play.dustParticles = std::max(play.dustParticles, dust->GetParticleList(0).size());
        }
        testing::internal::GetCapturedStdout();
        for (Vehicle* vehicle : gVehicles)
        {
            if (vehicle == nullptr)
                continue;
            ++play.cars;
            const VehicleVisuals& visuals = vehicle->GetVisuals();
            const SmokeParticleSystem* clouds[4] = {visuals.GetExhaust(), visuals.GetSkidDust(), visuals.GetCrashDust(),
                                                    visuals.GetDamageSmoke()};
            play.carsWithClouds += std::all_of(clouds, clouds + 4, [&world](const SmokeParticleSystem* cloud) {
                return cloud != nullptr && Holds(world, cloud);
            });
        }
        play.cloudsAdded += Clouds(world);
        play.emptiedCarSelected = gSelectedVehicle == cars[0];
        const Character* first = Character::FromID(soldiers[0]);
        play.soldierSelected = first != nullptr && std::find(gSelectedCharacters.begin(), gSelectedCharacters.end(),
                                                              first) != gSelectedCharacters.end();
        gSelectedCharacters.clear();
        ClearSelectedVehicle();
        game.Stop();
        FreeVehicleResources();
        return play;
    }
};

TEST_F(CarViewsCityTest, TheCarsViewIsMadeAfterTheStepsAndTheStepsAreTheSameWithoutIt)
{
    const Play presented = PlayOnce(true);
    const Play bare = PlayOnce(false);
    ASSERT_GE(presented.steps.size(), static_cast<size_t>(kSteps));
    ASSERT_EQ(bare.steps.size(), presented.steps.size());
    for (size_t i = 0; i < presented.steps.size(); ++i)
        ASSERT_TRUE(presented.steps[i] == bare.steps[i]) << "apart at step " << presented.steps[i].step;
    // The city did what the test is about.
    const CarStep& last = presented.steps.back();
    EXPECT_EQ(last.passengers[0], 0) << "the selected car was emptied";
    EXPECT_GT(presented.dustAsked, 0) << "the driven car knocked";
    EXPECT_GT(presented.looksAsked, 0) << "civilians stood idle outdoors";
    EXPECT_EQ(bare.dustAsked, presented.dustAsked);
    EXPECT_EQ(bare.looksAsked, presented.looksAsked);
    // The steps drew nothing of this machine's generator, shown or not.
    EXPECT_EQ(presented.localDrawingSteps, 0);
    EXPECT_EQ(bare.localDrawingSteps, 0);
    // Only the presentation let go of the car, took its soldier and raised the dust.
    EXPECT_FALSE(presented.emptiedCarSelected);
    EXPECT_TRUE(presented.soldierSelected);
    EXPECT_GT(presented.dustParticles, 0u);
    EXPECT_TRUE(bare.emptiedCarSelected);
    EXPECT_FALSE(bare.soldierSelected);
    EXPECT_EQ(bare.dustParticles, 0u);
}

TEST_F(CarViewsCityTest, CarsMadeAndRemovedInTheStepsMakeTheirCloudsAtTheirFirstFrame)
{
    const Play presented = PlayOnce(true);
    const Play bare = PlayOnce(false);
    ASSERT_EQ(bare.steps.size(), presented.steps.size());
    for (size_t i = 0; i < presented.steps.size(); ++i)
        ASSERT_TRUE(presented.steps[i] == bare.steps[i]) << "apart at step " << presented.steps[i].step;
    // The city did what the test is about: a traffic car deleted by a step
    // and another made by a later one.
    EXPECT_TRUE(presented.trafficRemoved);
    EXPECT_TRUE(bare.trafficRemoved);
    EXPECT_GT(presented.respawnedStep, kTrafficRemovedStep) << "the traffic came back";
    EXPECT_EQ(bare.respawnedStep, presented.respawnedStep);
    EXPECT_EQ(presented.localDrawingSteps, 0);
    EXPECT_EQ(bare.localDrawingSteps, 0);
    // Shown, every car has its four clouds, and the removed car's went as
    // its particles did.
    EXPECT_TRUE(presented.removedCarHadClouds);
    EXPECT_TRUE(presented.removedCarsCloudsLeft);
    EXPECT_GT(presented.cars, 3);
    EXPECT_EQ(presented.carsWithClouds, presented.cars);
    // Never shown, no car made a cloud, not even the one deleted.
    EXPECT_FALSE(bare.removedCarHadClouds);
    EXPECT_EQ(bare.cars, presented.cars);
    EXPECT_EQ(bare.carsWithClouds, 0);
    EXPECT_EQ(bare.cloudsAdded, 0);
}
} // namespace
