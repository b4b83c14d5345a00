// What a car's visual part does each step: impacts by their strength, the
// engine's sound, the explosion and landing triggers, and the wreck's fade.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Matrix.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "engine/render/SceneRenderer.h"
#include "game/map/tiles/TileEngine.h"
#include "game/objects/ChaseCamera.h"
#include "game/objects/VehicleModel.h"
#include "game/objects/WeaponAttackModelObject.h"
#include "engine/render/RtsCamera.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/objects/Debris.h"
#include "game/objects/SmokeParticleSystem.h"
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
    // Writes the state straight into the protected field, so a test can jump to a state that the
    // car's own simulation would otherwise have to reach.
    void SetDestructionState(int state) { mDestructionState = state; }
};

// The scene renderer is a member, so what a car queued during Update can still be read afterwards
// through QueueOf. A test that wants this calls Scene() before Update, since nothing else here
// sets gSceneRenderer.
class VehicleVisualsTest : public Fixture
{
protected:
    VehicleVisualsTest() : Fixture("vehicle_visuals") {}

    // Works like Car, but for the subclass: the slot number is read before the push, so it equals
    // the car's index in gVehicles. The table owns the car from then on, and the test must not
    // delete it.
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
        // Counts the sparks of the whole world, including those thrown earlier, so callers compare
        // two counts. The cast is needed because the list holds other kinds of dynamics too, and
        // the kind check because debris is not always a spark.
        int n = 0;
        for (Dynamic* dynamic : mWorld->GetDeterministicDynamics())
            if (auto* debris = dynamic_cast<Debris*>(dynamic))
                n += debris->mKind == Debris::SPARK ? 1 : 0;
        return n;
    }

    // A scene looking at the middle of the street from 30 units away.
    SceneRenderer& Scene()
    {
        // A new frame drops the entries of the one before. Without it, an object queued in an
        // earlier case would still be found in its queue.
        mScene.BeginFrame();
        VX::Matrix view;
        // Shifts the world rather than the camera: a car at x 12.5, z 12.5 ends up at x 0, z
        // -27.5, straight ahead.
        view.Translate(-12.5f, 0.0f, -40.0f);
        mScene.SetCamera(view, 0.8f, 1.0f, 100.0f);
        gSceneRenderer = &mScene;
        return mScene;
    }
    void TearDown() override
    {
        // mScene dies with the fixture, so the global must let go of it here or the next test
        // would start with a dangling pointer.
        gSceneRenderer = nullptr;
        Fixture::TearDown();
    }
    // The queue the object was queued in, -1 when it was not.
    int QueueOf(const SceneObject* object) const
    {
        // Each queue holds indices into the entry list, not objects. The search runs from queue 0
        // up, so an object in several queues is reported in the lowest one.
        for (int q = 0; q < SceneRenderer::NUM_QUEUES; ++q)
            for (uint16_t index : mScene.GetQueue(q))
                if (mScene.GetEntries()[index].mObject == object)
                    return q;
        return -1;
    }
    // The render time becomes the given milliseconds on a clock of its own.
    void MarkAt(int milliseconds)
    {
        // The added quarter of a millisecond keeps the conversion to whole milliseconds from
        // falling one short: 1049 becomes 100.0 + 1.04925 seconds. The base of 100.0 must match
        // the value Now() had when the test synchronised the clock.
        Now() = 100.0 + (milliseconds + 0.25) / 1000.0;
        gGameTime.MarkStep();
    }

    SceneRenderer mScene;
    // One game step in seconds, matching the step length of 64 ms that the fixture sets.
    static constexpr float kDt = 0.064f;
};

// One car runs through all the cases, and its parts are looked up by the queue they landed in. The
// model's parts are checked for null first, because QueueOf returns -1 for an object that is not
// there and a missing part would pass as one not shown.
TEST_F(VehicleVisualsTest, EachPartIsQueuedWhereItBelongsByDayNightDamageAndFlight)
{
    DrivableVehicle* car = Car(VX::Vec2f(12.5f, 12.5f));
    car->SetFamily(&gFamilies[0]);
    // The colour index picks the ring: slot 3 of mLowRings and mHighRings is the one looked for
    // below. It has nothing to do with the 3 in the ring columns of the table, which is a queue
    // number.
    gFamilies[0].mColorIndex = 3;
    const VehicleModel* model = car->GetVisuals().GetModel();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->mNightBody, nullptr);
    ASSERT_NE(model->mWreck, nullptr);
    ASSERT_NE(car->GetVisuals().GetDamageObject(), nullptr);
    EXPECT_EQ(model->mLowRings[3]->mRenderObject->mSurfaces[0]->mColor1.r, 25) << "slot 3's green";
    EXPECT_EQ(model->mLowRings[3]->mRenderObject->mSurfaces[0]->mColor1.g, 146);

    struct Case
    {
        const char* name;
        float hour;
        bool passengers;
        bool selected;
        int damage;
        int flight;
        int day, night, lamps, beams, lowRing, highRing, wheels, overlay, wreck;
    };
    // The columns from day onwards are queue numbers, with -1 for a part that must not be queued.
    // The damaged cases have to stay last, because the loop only ever adds damage: an undamaged
    // case after them would still show the overlay.
    const Case cases[] = {
        {"parked by day", 12.0f, false, false, 0, 0, 2, -1, -1, -1, 3, -1, 2, -1, -1},
        {"selected", 12.0f, false, true, 0, 0, 2, -1, -1, -1, -1, 3, 2, -1, -1},
        {"empty at night", 23.0f, false, false, 0, 0, 2, -1, -1, -1, 3, -1, 2, -1, -1},
        {"driven at night", 23.0f, true, false, 0, 0, -1, 2, 3, 3, 3, -1, 2, -1, -1},
        {"damaged", 12.0f, false, false, 500, 0, 2, -1, -1, -1, 3, -1, 2, 4, -1},
        {"thrown", 12.0f, false, false, 500, 1, -1, -1, -1, -1, 3, -1, -1, -1, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gGameTime.SetHourOfDay(c.hour);
        // An id of 5 fills the first seat and -1 leaves a seat empty. At night this alone decides
        // between the day body and the night body with its lamps and beams.
        car->SetSeats({c.passengers ? 5 : -1, -1, -1, -1});
        // TakeDamage adds to what the car has, so only the difference is passed: 500 - 0 for
        // "damaged", and no call at all for "thrown", which already stands at 500.
        if (c.damage > car->GetDamage())
            car->TakeDamage(c.damage - car->GetDamage(), false);
        car->GetPhysics().mFlightState = c.flight;
        Scene();
        // Update is told the colour by its caller, with -1 for no owner. Both ways of finding the
        // owner have to lead to colour index 3, or the rings expected in slot 3 would be missing.
        const Family* owner = c.passengers ? car->GetFamily() : &gFamilies[0];
        car->GetVisuals().Update(&car->GetPhysics(), owner != nullptr ? owner->mColorIndex : -1, c.selected);
        EXPECT_EQ(QueueOf(model->mDayBody), c.day);
        EXPECT_EQ(QueueOf(model->mNightBody), c.night);
        EXPECT_EQ(QueueOf(model->mLitBody), c.lamps);
        EXPECT_EQ(QueueOf(model->mLightCones), c.beams);
        EXPECT_EQ(QueueOf(model->mLowRings[3]), c.lowRing);
        EXPECT_EQ(QueueOf(model->mHighRings[3]), c.highRing);
        EXPECT_EQ(QueueOf(model->mRearWheels), c.wheels);
        EXPECT_EQ(QueueOf(model->mFrontLeftWheelObject), c.wheels);
        EXPECT_EQ(QueueOf(car->GetVisuals().GetDamageObject()), c.overlay);
        EXPECT_EQ(QueueOf(model->mWreck), c.wreck);
        EXPECT_EQ(mScene.GetLights().size(), c.beams >= 0 ? 1u : 0u) << "the headlamps light the street";
    }
    // 500 of a limit of 1000 gives 0.5 * 255 = 127.5, cut to 127.
    EXPECT_EQ(car->GetVisuals().GetDamageObject()->mRenderObject->mSurfaces[0]->mColor1.a, 127)
        << "the overlay shows half the damage limit";
}

// A gun shows its flash for 50 ms of marked time after its shot and then
// keeps facing where it shot.
TEST_F(VehicleVisualsTest, AGunFlashesForFiftyMillisecondsAndKeepsItsAim)
{
    ASSERT_NE(gCarGunObject, nullptr);
    ASSERT_NE(gCarGunFlash, nullptr);
    // A single step of a million milliseconds holds every time marked below, the last being 1200,
    // so no step boundary falls between the shot and the checks.
    gGameTime.SetStepLength(1000000);
    Now() = 100.0;
    // Has to follow the line that sets Now(), because the sync ties step 0 to the clock's present
    // reading and MarkAt counts its milliseconds from that same 100.0.
    gGameTime.SyncToStep(0);
    DrivableVehicle* car = Car(VX::Vec2f(12.5f, 12.5f));
    car->SetSeats({5, -1, -1, -1});
    MarkAt(1000);
    car->GetVisuals().ShowMuzzleFlash(0, VX::Vec2f(2.5f, 12.5f));
    EXPECT_EQ(car->GetVisuals().GetGunAims()[0].mTime, -1) << "the step that fires reads no render time";
    // The flash is timed after the step that fired.
    car->GetVisuals().ShowStep();
    struct Case
    {
        int at;
        bool flash;
    };
    // The shot is timed at 1000, so 1049 is the last millisecond with a flash and 1050 the first
    // without. The gun itself stays in its queue in all three cases.
    const Case cases[] = {{1049, true}, {1050, false}, {1200, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.at);
        MarkAt(c.at);
        Scene();
        car->GetVisuals().Update(&car->GetPhysics(), -1, false);
        EXPECT_EQ(QueueOf(gCarGunObject), 4);
        EXPECT_EQ(QueueOf(gCarGunFlash), c.flash ? 3 : -1);
        // While the flash lasts, mTime holds the moment of the shot; afterwards it goes back to
        // -1. The barrel check below must still pass then, so the aim cannot depend on mTime.
        EXPECT_EQ(car->GetVisuals().GetGunAims()[0].mTime, c.flash ? 1000 : -1);
        // The barrel (-z of the gun) points at the target, west of the car.
        const VX::Matrix* gun = nullptr;
        // The pointer leads into the scene's own entry list and is only good until the next
        // Scene() call starts a new frame.
        for (const SceneRenderer::SceneEntry& entry : mScene.GetEntries())
            if (entry.mObject == gCarGunObject)
                gun = &entry.mWorld;
        ASSERT_NE(gun, nullptr);
        // The target at (2.5, 12.5) lies 10 units along -x from the car, so the direction must
        // come out as (-1, 0). TransformDir leaves the gun's position out of the result.
        const VX::Vec3f barrel = gun->TransformDir(VX::Vec3f(0.0f, 0.0f, -1.0f));
        EXPECT_NEAR(barrel.x, -1.0f, 1e-4f);
        EXPECT_NEAR(barrel.z, 0.0f, 1e-4f);
    }
}

// With a car selected the camera trails it and the player loses panning;
// without one the controls come back.
TEST_F(VehicleVisualsTest, TheChaseCameraFollowsTheSelectedCarAndGivesTheControlsBack)
{
    RtsCamera camera;
    camera.SetLimits(0.0f, 0.0f, 100.0f, 100.0f);
    RtsCamera* saved = gRtsCamera;
    gRtsCamera = &camera;
    // The chase keeps its state between calls, so whatever an earlier test left is dropped before
    // the first update.
    ResetChaseCamera();
    DrivableVehicle* car = Car(VX::Vec2f(12.5f, 12.5f));
    EXPECT_FALSE(UpdateChaseCamera());
    EXPECT_TRUE(camera.mEdgeScrolling && camera.mSpacePanning && camera.mYawControl);

    gSelectedVehicle = car;
    // Edge scrolling and panning are off in both rounds; only the yaw control follows the free
    // rotation setting.
    for (bool free : {false, true})
    {
        SCOPED_TRACE(free);
        gVehicleCameraFreeRotation = free;
        EXPECT_TRUE(UpdateChaseCamera());
        EXPECT_FALSE(camera.mEdgeScrolling);
        EXPECT_FALSE(camera.mSpacePanning);
        EXPECT_EQ(camera.mYawControl, free);
        const VX::Vec3f looked = camera.GetPointAtHeight(0.0f);
        EXPECT_NEAR(looked.x, 12.5f, 0.2f) << "a parked car is picked up where it stands";
        EXPECT_NEAR(looked.z, 12.5f, 0.2f);
    }
    gVehicleCameraFreeRotation = false;
    // Clearing the selection is what hands the controls back on the next update. It also keeps the
    // global from pointing at a car that the teardown deletes.
    gSelectedVehicle = nullptr;
    EXPECT_FALSE(UpdateChaseCamera());
    EXPECT_TRUE(camera.mEdgeScrolling && camera.mSpacePanning && camera.mYawControl);
    // The camera is a local of this test, so the global must go back to the saved one before it
    // ends.
    gRtsCamera = saved;
}

TEST_F(VehicleVisualsTest, ContactsCrashOrScrapeAndThrowSparksByTheirStrength)
{
    struct Case
    {
        float strength;
        int sparks;
        const char* crash;
        bool scraping;
    };
    // The counts fit one spark for every 20 of the strength, whole sparks only and 20 at most: 30
    // gives 1, 399 gives 19, 400 gives 20, and 10000 is capped at 20. The sign does not matter.
    // From 400 on, the contact is a crash and no longer a scrape.
    const Case cases[] = {
        {30.0f, 1, nullptr, true},
        {399.0f, 19, nullptr, true},
        {400.0f, 20, "car_crash2.wav", false},
        {-10000.0f, 20, "car_crash3.wav", false},
    };
    DrivableVehicle* car = Car(VX::Vec2f(12.5f, 12.5f));
    // Somebody inside: an empty car standing still would stop its scrape at once.
    car->SetSeats({5, -1, -1, -1});
    // Its first frame makes its clouds.
    car->UpdateVisuals();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.strength);
        Now() += 2.0;
        const int sparksBefore = Sparks();
        const int light = mDevice.CountCalls("PlaySoundPaused data/sound/vehicle/car_crash1.wav");
        const int medium = mDevice.CountCalls("PlaySoundPaused data/sound/vehicle/car_crash2.wav");
        const int heavy = mDevice.CountCalls("PlaySoundPaused data/sound/vehicle/car_crash3.wav");
        // A copy of the generator is drawn ahead by the expected amount, 4 * 19 = 76 draws for
        // strength 399, while the global stays where it is. If the step drew once more or less,
        // the two states would differ at the end of the case.
        DeterministicRandom expected = gRandomGeneral;
        for (int i = 0; i < 4 * c.sparks; ++i)
            expected.NextFloat();

        SmokeParticleSystem* dust = car->GetVisuals().GetCrashDust();
        ASSERT_NE(dust, nullptr);
        const size_t dustBefore = dust->GetParticleList(0).size();
        const DeterministicRandom local = gRandomLocal;

        // assign replaces the contact of the previous case, so the step sees exactly one.
        car->GetPhysics().mContacts.assign(1, ContactPoint{12.0f, 14.0f, c.strength});
        car->GetVisuals().Step(0.0f, kDt);
        EXPECT_EQ(dust->GetParticleList(0).size(), dustBefore) << "the dust is not raised inside the step";
        EXPECT_EQ(gRandomLocal.mWord0, local.mWord0) << "nor drawn for";
        // The step itself must leave the dust and the local generator alone. Only these two calls,
        // made after it, may raise puffs: 38 for the 19 sparks of strength 399.
        mWorld->UpdateView();
        car->GetVisuals().ShowStep();
        EXPECT_EQ(dust->GetParticleList(0).size(), dustBefore + 2 * static_cast<size_t>(c.sparks))
            << "two puffs a spark, after the step";

        EXPECT_EQ(Sparks() - sparksBefore, c.sparks);
        EXPECT_EQ(gRandomGeneral.mWord0, expected.mWord0) << "four draws of the general generator a spark";
        EXPECT_EQ(gRandomGeneral.mWord1, expected.mWord1);
        const std::string crash = c.crash != nullptr ? c.crash : "";
        EXPECT_EQ(mDevice.CountCalls("PlaySoundPaused data/sound/vehicle/car_crash2.wav") - medium,
                  crash == "car_crash2.wav" ? 1 : 0);
        EXPECT_EQ(mDevice.CountCalls("PlaySoundPaused data/sound/vehicle/car_crash3.wav") - heavy,
                  crash == "car_crash3.wav" ? 1 : 0);
        // The scrape begun at strength 30 goes on through 399 and has given up its channel once
        // 400 counts as a crash.
        EXPECT_EQ(car->GetVisuals().GetScrapeChannel() >= 0, c.scraping);
        // The scrape loop starts once and is then kept.
        EXPECT_EQ(mDevice.CountCalls("PlaySoundPaused data/sound/vehicle/car_crash1.wav") - light,
                  c.strength == 30.0f ? 1 : 0);
    }
}

// The car starts empty, is then driven at several speeds and is left again. The engine loop must
// start only once in all that, so a change of speed may alter the channel's frequency but not
// restart the sound.
TEST_F(VehicleVisualsTest, TheEngineIdlesRisesWithSpeedAndStopsOnceWhenTheLastLeaves)
{
    DrivableVehicle* car = Car(VX::Vec2f(12.5f, 12.5f));
    VehicleVisuals& visuals = car->GetVisuals();
    // A step and the sounds that follow it.
    auto step = [&visuals](float speed)
    {
        visuals.Step(speed, kDt);
        visuals.ShowStep();
    };
    step(0.0f);
    EXPECT_EQ(visuals.GetEngineChannel(), -1) << "an empty parked car is silent";

    car->SetSeats({5, -1, -1, -1});
    step(0.0f);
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
        step(c.speed);
        EXPECT_EQ(visuals.GetEngineChannel(), channel);
        EXPECT_EQ(mDevice.mChannels[static_cast<size_t>(channel)].mFrequency, c.hertz);
    }

    car->SetSeats({-1, -1, -1, -1});
    // The first step without passengers stops the engine and plays the leaving sound. The second
    // shows that a car which stays empty does not play it again.
    step(0.0f);
    step(0.0f);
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
    // The rows are consecutive steps of one car, so each depends on the row before. Going from 0
    // to 1 sets off the explosion, and staying at 1 in the air adds nothing. Each landed step
    // throws 20 pieces, including the one where the state turns 2; the next step at 2 throws none,
    // although mLanded is still set.
    const StepCase steps[] = {
        {0, false, 0, 0}, {1, false, 40, 15}, {1, false, 0, 0}, {1, true, 20, 0},
        {1, true, 20, 0}, {2, true, 20, 0},   {2, true, 0, 0},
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
        // The fire is a visual dynamic and is counted after the world's view update, not straight
        // after the step.
        mWorld->UpdateView();
        EXPECT_EQ(CountOf<Debris>(mWorld->GetDeterministicDynamics()) - debrisBefore, steps[i].debris);
        EXPECT_EQ(CountOf<VehicleExplosionEffect>(mWorld->GetVisualDynamics()) - fireBefore, steps[i].fire);
    }
}

TEST_F(VehicleVisualsTest, TheWreckFadesOutOverFiveSecondsFromItsLastState)
{
    Wreck* car = MakeWreck(VX::Vec2f(12.5f, 12.5f));
    car->GetPhysics().mFlightState = 2;
    // Step 100 at 64 ms a step is 6400 ms, so the fade begun here must end at 11400.
    gGameTime.SetStep(100);
    car->GetVisuals().Update(&car->GetPhysics(), -1, false);
    EXPECT_EQ(car->GetVisuals().GetWreckCopy(), nullptr) << "still the tumbling wreck";
    EXPECT_EQ(car->GetVisuals().GetWreckFadeEnd(), 0);

    // The flight state of 2 was not enough to start the fade; the destruction state of 5 is.
    car->SetDestructionState(5);
    car->GetVisuals().Update(&car->GetPhysics(), -1, false);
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
    // Step 139 is 8896 ms, with 2504 of the 5000 ms left: 255 * 2504 / 5000 is about 127.7, hence
    // the range of 127 to 128. Step 178 has 8 ms left, which rounds to 0. Step 200 is past the
    // end, where the alpha must stay at 0 and not wrap round.
    const Case cases[] = {{139, 127, 128}, {178, 0, 0}, {200, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.step);
        gGameTime.SetStep(c.step);
        car->GetVisuals().Update(&car->GetPhysics(), -1, false);
        EXPECT_GE(alpha(), c.low);
        EXPECT_LE(alpha(), c.high);
    }
    EXPECT_EQ(car->GetVisuals().GetWreckFadeEnd(), 100 * 64 + 5000) << "the fade starts once";
}
} // namespace

namespace
{
// Damage smoke by the damage fraction over one frame of 62 ms: none up to
// 0.3, twice the rate from 0.7, and the flames at the limit.
TEST_F(VehicleVisualsTest, DamageSmokeThickensWithTheDamageAndTheLimitShowsTheFlames)
{
    // The smoke depends on the tile engine's frame time, so a local engine with a fixed 62 ms
    // stands in while the cases run.
    TileEngine engine;
    engine.mFrameTime = 62;
    TileEngine* savedEngine = gTileEngine;
    gTileEngine = &engine;
    struct Case
    {
        int damage;
        size_t particles;
        bool flames;
    };
    // The counts fit 20 particles times the damage fraction, doubled from 0.7: 0.5 * 20 = 10, 0.7
    // * 40 = 28 and 1.0 * 40 = 40. At exactly 0.3 there is still no smoke.
    const Case cases[] = {{300, 0, false}, {500, 10, false}, {700, 28, false}, {1000, 40, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.damage);
        // Each case takes a new car, because damage and particles would add up on an old one. The
        // table's size moves each car 5 units further along, so they do not stand in one another.
        DrivableVehicle* car = Car(VX::Vec2f(12.5f, 2.5f + 5.0f * static_cast<float>(gVehicles.size())));
        car->TakeDamage(c.damage, false);
        Scene();
        car->GetVisuals().Update(&car->GetPhysics(), -1, false);
        ASSERT_NE(car->GetVisuals().GetDamageSmoke(), nullptr);
        EXPECT_EQ(car->GetVisuals().GetDamageSmoke()->GetParticleList(0).size(), c.particles);
        EXPECT_EQ(QueueOf(car->GetVisuals().GetFireObject()), c.flames ? 3 : -1);
    }
    gTileEngine = savedEngine;
}
} // namespace

namespace
{
// The exhaust takes its colour from the type's file, a byte a channel; a
// file that names none blows fully transparent black.
TEST_F(VehicleVisualsTest, TheExhaustTakesTheLowByteOfEachColourKeyAndNothingWithoutThem)
{
    struct Case
    {
        const char* what;
        const char* keys;
        VX::RenderColor colour;
    };
    // In the last row 300 is 256 + 44 and keeps 44, -1 keeps 255, 256 keeps 0 and 511 keeps 255.
    // The values wrap and are not clamped.
    const Case cases[] = {
        {"no colour keys", "", VX::RenderColor(0, 0, 0, 0)},
        {"grey smoke", "ExhaustColorR=90\nExhaustColorG=90\nExhaustColorB=100\nExhaustColorA=40\n",
         VX::RenderColor(90, 90, 100, 40)},
        {"red alone", "ExhaustColorR=120\n", VX::RenderColor(120, 0, 0, 0)},
        {"past a byte", "ExhaustColorR=300\nExhaustColorG=-1\nExhaustColorB=256\nExhaustColorA=511\n",
         VX::RenderColor(44, 255, 0, 255)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Replaces the file that the fixture's SetUp wrote, and must come before the car is made,
        // since that is when it is read.
        TestSupport::WriteFile("data/text/vehicleproperties/TOWNCAR.ini",
                               std::string("[GameLogic]\n") + VehicleTest::kFourSeats + "\n" +
                                   VehicleTest::kSlowEngine +
                                   "\n[Visual]\nObjectFile=data/models/testcar.vxo\nExhaustGravity=-2.5\n" + c.keys);
        DrivableVehicle* car = Car(VX::Vec2f(12.5f, 12.5f));
        // The exhaust is blown from the car's first frame, with the file's
        // settings read when the car was made.
        EXPECT_EQ(car->GetVisuals().GetExhaust(), nullptr) << "not before the car is shown";
        car->UpdateVisuals();
        const SmokeParticleSystem* exhaust = car->GetVisuals().GetExhaust();
        ASSERT_NE(exhaust, nullptr);
        EXPECT_EQ(exhaust->mParticleColor.r, c.colour.r);
        EXPECT_EQ(exhaust->mParticleColor.g, c.colour.g);
        EXPECT_EQ(exhaust->mParticleColor.b, c.colour.b);
        EXPECT_EQ(exhaust->mParticleColor.a, c.colour.a);
        // The first row expects nothing but zeros, which settings that were not read could give as
        // well; the gravity tells the two apart.
        EXPECT_EQ(exhaust->mGravity, -2.5f) << "the file was read";
    }
}
} // namespace
