#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Timer.h"
#include "game/sim/Archive.h"
#include "game/sim/GameTime.h"

namespace
{
long long gFakeMilliseconds = 0;
double FakeClock()
{
    // A quarter millisecond past the whole one, so that truncating engine time to
    // whole milliseconds never hangs on the rounding of the decimal conversion.
    return gFakeMilliseconds == 0 ? 0.0 : (gFakeMilliseconds + 0.25) / 1000.0;
}

// A game clock over an engine timer that the test moves by hand, in milliseconds.
class GameTimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSavedTimer = VX::gTimer;
        VX::gTimer = nullptr;
        gFakeMilliseconds = 0;
        VX::Timer::SetClockSource(&FakeClock);
        VX::Timer::Initialize(); // engine time 0 now
        mClock.SetStep(0);
        mClock.SetStepLength(64);
    }
    void TearDown() override
    {
        VX::Timer::Deinitialize();
        VX::Timer::SetClockSource(nullptr);
        VX::gTimer = mSavedTimer;
    }
    void Advance(long long milliseconds) { gFakeMilliseconds += milliseconds; }

    VX::Timer* mSavedTimer = nullptr;
    GameTime mClock;
};
} // namespace

TEST_F(GameTimeTest, StepIsDueOnlyStrictlyAfterOneStepLength)
{
    Advance(1000);
    mClock.SetStep(0); // step 0 starts now
    Advance(64);
    EXPECT_FALSE(mClock.IsStepDue());
    Advance(1);
    EXPECT_TRUE(mClock.IsStepDue());
    mClock.SetStep(1);
    EXPECT_EQ(mClock.GetTime(), 64);
    EXPECT_FALSE(mClock.IsStepDue()); // 65 - 64 is not more than 64
}

TEST_F(GameTimeTest, ShiftOriginAndSyncRebaseTheClock)
{
    Advance(500);
    mClock.ShiftOrigin(2); // waiting for a packet: two steps later
    EXPECT_EQ(mClock.GetScaledRealTime(), 500 - 128);

    mClock.SyncToStep(40);
    EXPECT_EQ(mClock.GetStep(), 40);
    EXPECT_EQ(mClock.GetScaledRealTime(), 40 * 64);
    Advance(64);
    EXPECT_FALSE(mClock.IsStepDue());
    Advance(1);
    EXPECT_TRUE(mClock.IsStepDue());
}

// A world ten steps behind runs one step per update call until it is within a
// step length of real time; drawing shows the step time meanwhile.
TEST_F(GameTimeTest, LaggingWorldCatchesUpOneStepPerUpdate)
{
    mClock.SetStep(1);
    Advance(64 * 11 + 10); // 714 ms: ten steps behind
    int updates = 0;
    while (mClock.IsStepDue())
    {
        mClock.SetStep(mClock.GetStep() + 1);
        mClock.MarkStep();
        bool farBehind = mClock.GetScaledRealTime() - mClock.GetTime() > 128;
        EXPECT_EQ(mClock.GetRenderTime(), farBehind ? mClock.GetTime() : mClock.GetScaledRealTime());
        ASSERT_LT(++updates, 100);
    }
    EXPECT_EQ(updates, 10);
    EXPECT_EQ(mClock.GetStep(), 11);
}

TEST_F(GameTimeTest, RenderTimeStopsAtTheStepTimeWhenFarBehind)
{
    Advance(128);
    mClock.MarkStep();
    EXPECT_EQ(mClock.GetRenderTime(), 128); // exactly two steps: still real time
    Advance(1);
    mClock.MarkStep();
    EXPECT_EQ(mClock.GetRenderTime(), 0);
}

TEST_F(GameTimeTest, MakeStepDueMovesTheOriginBack)
{
    mClock.SetStep(5);
    EXPECT_FALSE(mClock.IsStepDue());
    mClock.MakeStepDue();
    EXPECT_TRUE(mClock.IsStepDue());
}

TEST_F(GameTimeTest, StoppedClockNeverGetsDue)
{
    Advance(10000);
    mClock.SetSpeed(0.0f);
    EXPECT_EQ(mClock.GetScaledRealTime(), 0);
    Advance(100000);
    EXPECT_FALSE(mClock.IsStepDue());
    mClock.SetTimeFromHours(8.0f); // the editor's time control
    EXPECT_EQ(mClock.GetStep(), 30000 * 8 / 64);
    mClock.MakeStepDue(); // returns instead of spinning
    EXPECT_EQ(mClock.GetScaledRealTime(), 0);
}

TEST_F(GameTimeTest, SpeedChangeKeepsScaledTimeContinuous)
{
    Advance(1000);
    mClock.SetSpeed(2.0f);
    EXPECT_EQ(mClock.GetScaledRealTime(), 1000);
    Advance(100);
    EXPECT_EQ(mClock.GetScaledRealTime(), 1200);
}

TEST_F(GameTimeTest, HourOfDayAndDay)
{
    mClock.SetHourOfDay(8.0f);
    EXPECT_FLOAT_EQ(mClock.GetHourOfDay(), 8.0f);
    EXPECT_EQ(mClock.GetDay(), 0);

    struct Case
    {
        int mStep;
        float mHour;
    };
    // 64 ms steps: 1,875 steps are 120,000 ms, four hours; the offset adds 8.
    const Case cases[] = {{1875 * 15, 20.0f}, {1875 * 5, 4.0f}, {1875 * 60, 8.0f}};
    GameTime plain;
    plain.SetStepLength(1000);
    plain.SetStep(30); // 30,000 ms: exactly one hour
    EXPECT_FLOAT_EQ(plain.GetHourOfDay(), 1.0f);
    plain.SetStep(720); // 720,000 ms: a whole day
    EXPECT_EQ(plain.GetDay(), 1);
    EXPECT_FLOAT_EQ(plain.GetHourOfDay(), 0.0f);
    for (const Case& c : cases)
    {
        mClock.SetStep(c.mStep);
        EXPECT_NEAR(mClock.GetHourOfDay(), c.mHour, 1e-4) << c.mStep;
    }
}

TEST_F(GameTimeTest, NightBoundaries)
{
    const struct
    {
        float mHour;
        bool mNight;
    } cases[] = {{19.0f, false}, {19.01f, true}, {6.0f, false}, {5.99f, true}, {0.0f, true}, {12.0f, false}};
    for (const auto& c : cases)
    {
        mClock.SetHourOfDay(c.mHour);
        EXPECT_EQ(mClock.IsNight(), c.mNight) << c.mHour;
    }
}

