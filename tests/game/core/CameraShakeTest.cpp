/*
 * Checks how gCameraShake holds, decays and drops shake requests as render time advances. The
 * fixture replaces the timer's clock with a variable, and SetRenderTime moves that variable and
 * the global game clock together. Decay depends on the time since the previous GetAmplitude call,
 * so the order and spacing of queries shape the expected values.
 */
#include <gtest/gtest.h>

#include "engine/core/Timer.h"
#include "game/core/CameraShake.h"
#include "game/sim/GameTime.h"

namespace
{

double gShakeClock = 0.0;
double ShakeClock()
{
    return gShakeClock;
}

// Drives the game clock's render time to whole milliseconds.
class CameraShakeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gShakeClock = 0.0;
        VX::Timer::SetClockSource(&ShakeClock);
        VX::Timer::Initialize();
        mSaved = gGameTime;
        gGameTime.SetSpeed(1.0f);
        // With steps of one millisecond, a step number is also a time in milliseconds, which
        // SetRenderTime relies on.
        gGameTime.SetStepLength(1);
        gCameraShake.Reset();
    }
    void TearDown() override
    {
        gCameraShake.Reset();
        // The game clock is global, so the copy taken in SetUp goes back for later tests.
        gGameTime = mSaved;
        VX::Timer::Deinitialize();
        VX::Timer::SetClockSource(nullptr);
    }

    static void SetRenderTime(int milliseconds)
    {
        // Half a millisecond in, so that truncation to whole milliseconds is exact.
        gShakeClock = (milliseconds + 0.5) / 1000.0;
        gGameTime.SyncToStep(milliseconds);
        gGameTime.MarkStep();
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_EQ(gGameTime.GetRenderTime(), milliseconds);
    }

    GameTime mSaved;
};

TEST_F(CameraShakeTest, RequestHoldsItsAmplitudeUntilItExpiresThenDecays)
{
    struct Step
    {
        int time;
        float amplitude;
    };
    SetRenderTime(1000);
    // This query sets the time from which the next one measures.
    gCameraShake.GetAmplitude();
    gCameraShake.Add(0.2f, 500);
    // The request ends at 1500, one millisecond after the previous query, so the fall is 0.001 s
    // at 0.25 per second, or 0.00025. The next 400 ms take off 0.1. At 2300 the value dips to
    // -0.00025, and by 2400 it reads zero.
    const Step steps[] = {{1000, 0.2f}, {1200, 0.2f}, {1499, 0.2f}, {1500, 0.2f - 0.00025f},
                          {1900, 0.2f - 0.00025f - 0.1f}, {2300, 0.0f - 0.00025f}, {2400, 0.0f}, {3000, 0.0f}};
    for (const Step& step : steps)
    {
        SetRenderTime(step.time);
        EXPECT_NEAR(gCameraShake.GetAmplitude(), step.amplitude, 1e-5) << step.time;
    }
    EXPECT_TRUE(gCameraShake.mRequests.empty());
}

TEST_F(CameraShakeTest, OverlappingRequestsHoldTheLargerOne)
{
    SetRenderTime(0);
    gCameraShake.Add(0.05f, 2000);
    gCameraShake.Add(0.15f, 100);
    EXPECT_NEAR(gCameraShake.GetAmplitude(), 0.15f, 1e-6);
    SetRenderTime(99);
    EXPECT_NEAR(gCameraShake.GetAmplitude(), 0.15f, 1e-6);
    SetRenderTime(300); // the larger expired: decays from 0.15 by 0.25/s...
    // The last query was at 99, so 201 ms have passed.
    EXPECT_NEAR(gCameraShake.GetAmplitude(), 0.15f - 0.201f * 0.25f, 1e-5);
    SetRenderTime(700); // ...but never below the smaller request still running
    EXPECT_NEAR(gCameraShake.GetAmplitude(), 0.05f, 1e-6);
    EXPECT_EQ(gCameraShake.mRequests.size(), 1u);
}

TEST_F(CameraShakeTest, FirstQueryAfterResetCountsNoElapsedTime)
{
    SetRenderTime(0);
    gCameraShake.Add(0.2f, 100);
    gCameraShake.GetAmplitude();
    gCameraShake.Reset();
    EXPECT_EQ(gCameraShake.mLastTime, -1);
    EXPECT_TRUE(gCameraShake.mRequests.empty());
    gCameraShake.mAmplitude = 0.1f; // as if left over
    SetRenderTime(5000);
    // The -1 means no earlier query, so nothing is subtracted; counting five seconds would have
    // wiped out the 0.1.
    EXPECT_NEAR(gCameraShake.GetAmplitude(), 0.1f, 1e-6) << "no fall for the time before the reset";
    SetRenderTime(5400);
    EXPECT_NEAR(gCameraShake.GetAmplitude(), 0.0f, 1e-6);
}

} // namespace
