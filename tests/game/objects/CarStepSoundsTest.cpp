// A car's engine and scrape and a burning car's flames through the world's
// real steps: the steps keep only what the sounds and the flames need, and
// the world's presentation after each step plays, moves and stops the
// channels and turns the flames, once a step. A step computed without its
// presentation touches no channel and turns no flame, and every step is the
// same either way.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "game/core/MapIniFile.h"
#include "game/objects/DrivableVehicle.h"
#include "game/objects/VehicleResources.h"
#include "game/objects/VehicleVisuals.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "tests/game/objects/VehicleEffectsFixture.h"
#include "tests/support/StepRecord.h"

namespace
{
using namespace VehicleEffectsTest;

const char* const kEngine = "PlaySoundPaused data/sound/vehicle/towncar.wav";
const char* const kEngineStop = "PlaySoundPaused data/sound/vehicle/car_leave_last.wav";
const char* const kScrape = "PlaySoundPaused data/sound/vehicle/car_crash1.wav";

// The driver gets in before step 0, the car is put into the wall before
// step 2 and pushed out of it by that step, and the driver gets out before
// step 4.
const int kIntoWallStep = 2;
const int kDriverOutStep = 4;
const int kSteps = 10;

// What the sound layer and the flames showed after one step.
struct Seen
{
    bool engine = false;
    bool scrape = false;
    int engineStarts = 0;
    int engineStops = 0;
    int scrapeStarts = 0;
    // How far each flame surface of the burning car turned in the step.
    std::vector<int> flameTurns;
    // Whether each flame surface shows the frame its counter names.
    bool flamesShowTheirFrames = true;
};

struct Played
{
    std::vector<StepRecord> steps;
    std::vector<Seen> seen;
    // Calls to the sound layer's channels made inside World::Update, and by
    // the frames between the steps.
    std::vector<std::string> channelCallsInSteps;
    std::vector<std::string> channelCallsInFrames;
    int flameTurnsInFrames = 0;
    bool burning = false;
};

bool IsChannelCall(const std::string& call)
{
    for (const char* prefix :
         {"PlaySoundPaused", "Set3DAttributes", "SetPaused", "SetLoopMode", "StopSound", "SetVolume", "SetFrequency"})
        if (call.compare(0, std::string(prefix).size(), prefix) == 0)
            return true;
    return false;
}

class CarStepSoundsTest : public Fixture
{
protected:
    CarStepSoundsTest() : Fixture("car_step_sounds") {}

    void SetUp() override
    {
        Fixture::SetUp();
        TestSupport::WriteFile("data/maps/test/map.ini", WorldTestSupport::PlainMap());
        gMapIniFile = VX::IniFile::Open("data/maps/test/map.ini", false);
        mWorld->GetPlayerSetups().push_back(PlayerSetup("P0", 5, false, 0, -1, 0));
        mWorld->GetPlayerSetups().push_back(PlayerSetup("P1", 5, false, 0, -1, 1));
        mWorld->Init(true, false);
        // A road below a pavement: the wall between them is at y = 10. The
        // fixture's street goes first, as it takes gMap with it.
        mMap.reset();
        UseMap({".....", ".....", "rrrrr", "rrrrr", "rrrrr"});
    }

    void TearDown() override
    {
        // The local player is the fixture's, not the world's to delete.
        gHumanPlayer = nullptr;
        mWorld->Clear();
        if (gMapIniFile != nullptr)
            VX::IniFile::Close(gMapIniFile);
        gMapIniFile = nullptr;
        Fixture::TearDown();
    }

    bool Step() { return WorldTestSupport::StepWithHostPacket(*mWorld); }

    Played Play(bool presented)
    {
        Played run;
        DrivableVehicle* car = Car(VX::Vec2f(7.5f, 12.5f));
    car->GetRoute().mState = TrafficRoute::STOPPED;
        DrivableVehicle* burning = Car(VX::Vec2f(17.5f, 20.0f));
        // Driven here by the test's own controls, not as city traffic.
        car->GetRoute().mState = TrafficRoute::STOPPED;
        burning->GetRoute().mState = TrafficRoute::STOPPED;
        burning->TakeDamage(5000, false);
        // Their first frames: the burning car's flames get their first frames.
        car->UpdateVisuals();
        burning->UpdateVisuals();
        const VehicleVisuals& flames = burning->GetVisuals();
        EXPECT_NE(flames.GetFireObject(), nullptr);
        if (flames.GetFireObject() == nullptr)
            return run;
        const std::vector<VX::RenderObjectSurface*>& surfaces = flames.GetFireObject()->mRenderObject->mSurfaces;
        car->SetSeats({5, -1, -1, -1});

        for (int i = 0; i < kSteps; ++i)
        {
            if (i == kIntoWallStep)
                car->SetPosition(VX::Vec2f(7.5f, 10.5f));
            if (i == kDriverOutStep)
                car->SetSeats({-1, -1, -1, -1});
            Now() += 0.019;
            std::vector<int> counters;
            for (const VehicleVisuals::FireSurfaceState& state : flames.GetFireFrames())
                counters.push_back(state.mCounter);
            std::vector<VX::Texture*> textures;
            for (const VX::RenderObjectSurface* surface : surfaces)
                textures.push_back(surface->mTexture);
            const size_t callsBefore = mDevice.mCalls.size();
            const int enginesBefore = mDevice.CountCalls(kEngine);
            const int stopsBefore = mDevice.CountCalls(kEngineStop);
            const int scrapesBefore = mDevice.CountCalls(kScrape);
            if (!Step())
                break;
            for (size_t c = callsBefore; c < mDevice.mCalls.size(); ++c)
                if (IsChannelCall(mDevice.mCalls[c]))
                    run.channelCallsInSteps.push_back(mDevice.mCalls[c]);
            // Nor does the step turn a flame.
            for (size_t s = 0; s < counters.size(); ++s)
                EXPECT_EQ(flames.GetFireFrames()[s].mCounter, counters[s]) << "step " << i << " surface " << s;
            for (size_t s = 0; s < textures.size(); ++s)
                EXPECT_EQ(surfaces[s]->mTexture, textures[s]) << "step " << i << " surface " << s;
            run.burning = run.burning || burning->IsBurning();
            if (presented)
            {
                mWorld->SetFastForward(false);
                mWorld->UpdatePresentation();
            }
            run.steps.push_back(StepRecord::Take(gGameTime.GetStep(), mWorld->GetDigest()));
            Seen seen;
            seen.engine = car->GetVisuals().GetEngineChannel() >= 0;
            seen.scrape = car->GetVisuals().GetScrapeChannel() >= 0;
            seen.engineStarts = mDevice.CountCalls(kEngine) - enginesBefore;
            seen.engineStops = mDevice.CountCalls(kEngineStop) - stopsBefore;
            seen.scrapeStarts = mDevice.CountCalls(kScrape) - scrapesBefore;
            for (size_t s = 0; s < counters.size(); ++s)
            {
                const int counter = flames.GetFireFrames()[s].mCounter;
                seen.flameTurns.push_back(counter - counters[s]);
                if (s < surfaces.size() && counter != counters[s])
                    seen.flamesShowTheirFrames =
                        seen.flamesShowTheirFrames &&
                        surfaces[s]->mTexture == gFireFrames[static_cast<size_t>(counter) % gFireFrames.size()];
            }
            run.seen.push_back(seen);

            // A frame 45 ms later, before the next step is due: it turns no
            // flame and touches no channel of the cars.
            std::vector<int> shownCounters;
            for (const VehicleVisuals::FireSurfaceState& state : flames.GetFireFrames())
                shownCounters.push_back(state.mCounter);
            const size_t callsBeforeFrame = mDevice.mCalls.size();
            Now() += 0.045;
            if (presented)
            {
                EXPECT_FALSE(mWorld->Update()) << "no step is due in the frame";
                mWorld->UpdateView();
            }
            for (size_t c = callsBeforeFrame; c < mDevice.mCalls.size(); ++c)
                if (IsChannelCall(mDevice.mCalls[c]))
                    run.channelCallsInFrames.push_back(mDevice.mCalls[c]);
            for (size_t s = 0; s < shownCounters.size(); ++s)
                run.flameTurnsInFrames += flames.GetFireFrames()[s].mCounter - shownCounters[s];
        }
        return run;
    }
};

TEST_F(CarStepSoundsTest, TheCarsSoundsAndFlamesFollowEachStepAndTheStepsAreTheSameWithoutThem)
{
    const Played presented = Play(true);
    TearDown();
    SetUp();
    const Played bare = Play(false);
    ASSERT_EQ(presented.steps.size(), static_cast<size_t>(kSteps));
    ASSERT_EQ(bare.steps.size(), presented.steps.size());
    for (size_t i = 0; i < presented.steps.size(); ++i)
        EXPECT_TRUE(presented.steps[i] == bare.steps[i]) << "apart at step " << i;
    EXPECT_TRUE(presented.burning) << "the second car burns in the steps";

    // No step touched a channel, shown or not.
    EXPECT_TRUE(presented.channelCallsInSteps.empty()) << presented.channelCallsInSteps.front();
    EXPECT_TRUE(bare.channelCallsInSteps.empty()) << bare.channelCallsInSteps.front();
    // Nor did a frame: the sounds and the flames go with the steps.
    EXPECT_TRUE(presented.channelCallsInFrames.empty()) << presented.channelCallsInFrames.front();
    EXPECT_EQ(presented.flameTurnsInFrames, 0);

    struct Expected
    {
        bool engine;
        bool scrape;
        int engineStarts;
        int engineStops;
        int scrapeStarts;
    };
    // Step by step with the presentation: the engine starts with the driver
    // in, the scrape starts on the knock against the wall and stops on the
    // next step without one, and the engine stops once the driver is out.
    const Expected shown[kSteps] = {
        {true, false, 1, 0, 0},  {true, false, 0, 0, 0},  {true, true, 0, 0, 1},   {true, false, 0, 0, 0},
        {false, false, 0, 1, 0}, {false, false, 0, 0, 0}, {false, false, 0, 0, 0}, {false, false, 0, 0, 0},
        {false, false, 0, 0, 0}, {false, false, 0, 0, 0},
    };
    for (int i = 0; i < kSteps; ++i)
    {
        SCOPED_TRACE("step " + std::to_string(i));
        for (const Played* run : {&presented, &bare})
        {
            const bool on = run == &presented;
            const Seen& seen = run->seen[static_cast<size_t>(i)];
            EXPECT_EQ(seen.engine, on && shown[i].engine) << (on ? "shown" : "bare");
            EXPECT_EQ(seen.scrape, on && shown[i].scrape) << (on ? "shown" : "bare");
            EXPECT_EQ(seen.engineStarts, on ? shown[i].engineStarts : 0) << (on ? "shown" : "bare");
            EXPECT_EQ(seen.engineStops, on ? shown[i].engineStops : 0) << (on ? "shown" : "bare");
            EXPECT_EQ(seen.scrapeStarts, on ? shown[i].scrapeStarts : 0) << (on ? "shown" : "bare");
            // Each flame turns one frame a step of 64 ms when shown, none when not.
            ASSERT_FALSE(seen.flameTurns.empty());
            for (int turns : seen.flameTurns)
                EXPECT_EQ(turns, on ? 1 : 0) << (on ? "shown" : "bare");
            EXPECT_TRUE(seen.flamesShowTheirFrames);
        }
    }
}
} // namespace

namespace
{
// A car taken away between steps is deleted by the next step, which stops
// its engine; the presentation after that step walks the slots and finds it
// gone.
TEST_F(CarStepSoundsTest, ACarDeletedByTheStepStopsItsEngineAndIsNotShownAfter)
{
    DrivableVehicle* car = Car(VX::Vec2f(7.5f, 12.5f));
    car->SetSeats({5, -1, -1, -1});
    const size_t slot = static_cast<size_t>(car->GetID());
    Now() += 0.064;
    ASSERT_TRUE(Step());
    mWorld->SetFastForward(false);
    mWorld->UpdatePresentation();
    const int channel = car->GetVisuals().GetEngineChannel();
    ASSERT_GE(channel, 0);
    ASSERT_TRUE(mDevice.mChannels[static_cast<size_t>(channel)].mPlaying);

    car->SetRemoved(true);
    Now() += 0.064;
    ASSERT_TRUE(Step());
    ASSERT_EQ(gVehicles[slot], nullptr) << "the step deleted the car";
    EXPECT_EQ(mDevice.CountCalls("StopSound " + std::to_string(channel)), 1);
    EXPECT_FALSE(mDevice.mChannels[static_cast<size_t>(channel)].mPlaying);
    const size_t calls = mDevice.mCalls.size();
    mWorld->SetFastForward(false);
    mWorld->UpdatePresentation();
    mWorld->UpdateView();
    for (size_t c = calls; c < mDevice.mCalls.size(); ++c)
        EXPECT_FALSE(IsChannelCall(mDevice.mCalls[c])) << mDevice.mCalls[c];
}
} // namespace
