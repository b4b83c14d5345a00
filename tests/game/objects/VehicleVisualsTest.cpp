// What a car's visual part does each step: impacts by their strength, the
// engine's sound, the explosion and landing triggers, and the wreck's fade.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "game/core/DeterministicRandom.h"
#include "game/core/GameTime.h"
#include "game/objects/Debris.h"
#include "game/objects/VehicleExplosionEffect.h"
#include "game/objects/VehicleVisuals.h"
#include "tests/game/objects/VehicleEffectsFixture.h"

namespace
{
using namespace VehicleEffectsTest;

// A car whose destruction the test sets.
class Wreck : public DrivableVehicle
{
public:
    using DrivableVehicle::DrivableVehicle;
    void SetDestructionState(int state) { mDestructionState = state; }
};

class VehicleVisualsTest : public Fixture
{
protected:
    VehicleVisualsTest() : Fixture("vehicle_visuals") {}

    Wreck* MakeWreck(const VX::Vec2f& at)
    {
        Wreck* car = new Wreck(TOWNCAR, static_cast<int>(gVehicles.size()));
        gVehicles.push_back(car);
        car->Activate();
        car->SetPosition(at);
        return car;
    }

    int Sparks() const
    {
        int n = 0;
        for (Dynamic* dynamic : mWorld->GetDeterministicDynamics())
            if (auto* debris = dynamic_cast<Debris*>(dynamic))
                n += debris->mKind == Debris::SPARK ? 1 : 0;
        return n;
    }

    static constexpr float kDt = 0.064f;
};

TEST_F(VehicleVisualsTest, ContactsCrashOrScrapeAndThrowSparksByTheirStrength)
{
    struct Case
    {
        float strength;
        int sparks;
        const char* crash;
        bool scraping;
    };
    const Case cases[] = {
        {30.0f, 1, nullptr, true},
        {399.0f, 19, nullptr, true},
        {400.0f, 20, "car_crash2.wav", false},
        {-10000.0f, 20, "car_crash3.wav", false},
    };
    DrivableVehicle* car = Car(VX::Vec2f(12.5f, 12.5f));
    // Somebody inside: an empty car standing still would stop its scrape at once.
    car->SetSeats({5, -1, -1, -1});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.strength);
        Now() += 2.0;
        const int sparksBefore = Sparks();
        const int light = mDevice.CountCalls("PlaySoundPaused data/sound/vehicle/car_crash1.wav");
        const int medium = mDevice.CountCalls("PlaySoundPaused data/sound/vehicle/car_crash2.wav");
        const int heavy = mDevice.CountCalls("PlaySoundPaused data/sound/vehicle/car_crash3.wav");
        DeterministicRandom expected = gRandomGeneral;
        for (int i = 0; i < 4 * c.sparks; ++i)
            expected.NextFloat();

        car->GetPhysics().mContacts.assign(1, ContactPoint{12.0f, 14.0f, c.strength});
        car->GetVisuals().Step(0.0f, kDt);

        EXPECT_EQ(Sparks() - sparksBefore, c.sparks);
        EXPECT_EQ(gRandomGeneral.mWord0, expected.mWord0) << "four draws of the general generator a spark";
        EXPECT_EQ(gRandomGeneral.mWord1, expected.mWord1);
        const std::string crash = c.crash != nullptr ? c.crash : "";
        EXPECT_EQ(mDevice.CountCalls("PlaySoundPaused data/sound/vehicle/car_crash2.wav") - medium,
                  crash == "car_crash2.wav" ? 1 : 0);
        EXPECT_EQ(mDevice.CountCalls("PlaySoundPaused data/sound/vehicle/car_crash3.wav") - heavy,
                  crash == "car_crash3.wav" ? 1 : 0);
        EXPECT_EQ(car->GetVisuals().GetScrapeChannel() >= 0, c.scraping);
        // The scrape loop starts once and is then kept.
        EXPECT_EQ(mDevice.CountCalls("PlaySoundPaused data/sound/vehicle/car_crash1.wav") - light,
                  c.strength == 30.0f ? 1 : 0);
    }
}

TEST_F(VehicleVisualsTest, TheEngineIdlesRisesWithSpeedAndStopsOnceWhenTheLastLeaves)
{
    DrivableVehicle* car = Car(VX::Vec2f(12.5f, 12.5f));
    VehicleVisuals& visuals = car->GetVisuals();
    visuals.Step(0.0f, kDt);
    EXPECT_EQ(visuals.GetEngineChannel(), -1) << "an empty parked car is silent";

    car->SetSeats({5, -1, -1, -1});
    visuals.Step(0.0f, kDt);
    const int channel = visuals.GetEngineChannel();
    ASSERT_GE(channel, 0);
    EXPECT_EQ(mDevice.CountCalls("PlaySoundPaused data/sound/vehicle/towncar.wav"), 1);
    EXPECT_TRUE(mDevice.mChannels[static_cast<size_t>(channel)].mLoop);

    struct Case
    {
        float maxSpeed;
        float speed;
        int hertz;
    };
    // A file without a top speed idles instead of dividing by zero.
    const Case cases[] = {{14.0f, 0.0f, 22050}, {14.0f, 7.0f, 33075}, {14.0f, -14.0f, 44100}, {0.0f, 5.0f, 22050}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.maxSpeed) + " " + std::to_string(c.speed));
        car->GetPhysics().mMaxEngineSpeed = c.maxSpeed;
        visuals.Step(c.speed, kDt);
        EXPECT_EQ(visuals.GetEngineChannel(), channel);
        EXPECT_EQ(mDevice.mChannels[static_cast<size_t>(channel)].mFrequency, c.hertz);
    }

    car->SetSeats({-1, -1, -1, -1});
    visuals.Step(0.0f, kDt);
    visuals.Step(0.0f, kDt);
    EXPECT_EQ(visuals.GetEngineChannel(), -1);
    EXPECT_EQ(mDevice.CountCalls("PlaySoundPaused data/sound/vehicle/car_leave_last.wav"), 1);
    EXPECT_EQ(mDevice.CountCalls("PlaySoundPaused data/sound/vehicle/towncar.wav"), 1);
}

// The explosion when the car leaves the ground, then a landing crash at
// every step it touches down until it rests.
TEST_F(VehicleVisualsTest, TheFlightStartsTheExplosionAndEveryTouchdownACrash)
{
    struct StepCase
    {
        int flightState;
        bool landed;
        int debris;
        int fire;
    };
    const StepCase steps[] = {
        {0, false, 0, 0}, {1, false, 40, 15}, {1, false, 0, 0}, {1, true, 20, 0}, {1, true, 20, 0}, {2, true, 20, 0},
        {2, true, 0, 0},
    };
    DrivableVehicle* car = Car(VX::Vec2f(12.5f, 12.5f));
    VehiclePhysics& physics = car->GetPhysics();
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i)
    {
        SCOPED_TRACE(i);
        const int debrisBefore = CountOf<Debris>(mWorld->GetDeterministicDynamics());
        const int fireBefore = CountOf<VehicleExplosionEffect>(mWorld->GetVisualDynamics());
        physics.mFlightState = steps[i].flightState;
        physics.mLanded = steps[i].landed;
        car->GetVisuals().Step(0.0f, kDt);
        EXPECT_EQ(CountOf<Debris>(mWorld->GetDeterministicDynamics()) - debrisBefore, steps[i].debris);
        EXPECT_EQ(CountOf<VehicleExplosionEffect>(mWorld->GetVisualDynamics()) - fireBefore, steps[i].fire);
    }
}

TEST_F(VehicleVisualsTest, TheWreckFadesOutOverFiveSecondsFromItsLastState)
{
    Wreck* car = MakeWreck(VX::Vec2f(12.5f, 12.5f));
    car->GetPhysics().mFlightState = 2;
    gGameTime.SetStep(100);
    car->GetVisuals().Update(&car->GetPhysics(), nullptr, false);
    EXPECT_EQ(car->GetVisuals().GetWreckCopy(), nullptr) << "still the tumbling wreck";
    EXPECT_EQ(car->GetVisuals().GetWreckFadeEnd(), 0);

    car->SetDestructionState(5);
    car->GetVisuals().Update(&car->GetPhysics(), nullptr, false);
    ASSERT_NE(car->GetVisuals().GetWreckCopy(), nullptr);
    EXPECT_EQ(car->GetVisuals().GetWreckFadeEnd(), gGameTime.GetTime() + 5000);
    auto alpha = [car]() { return int(car->GetVisuals().GetWreckCopy()->mRenderObject->mSurfaces[0]->mColor1.a); };
    EXPECT_GE(alpha(), 254);
    struct Case
    {
        int step;
        int low;
        int high;
    };
    const Case cases[] = {{139, 127, 128}, {178, 0, 0}, {200, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.step);
        gGameTime.SetStep(c.step);
        car->GetVisuals().Update(&car->GetPhysics(), nullptr, false);
        EXPECT_GE(alpha(), c.low);
        EXPECT_LE(alpha(), c.high);
    }
    EXPECT_EQ(car->GetVisuals().GetWreckFadeEnd(), 100 * 64 + 5000) << "the fade starts once";
}
} // namespace
