#pragma once

#include <gtest/gtest.h>

#include "engine/core/Timer.h"
#include "game/sim/GameTime.h"

namespace MarkedTime
{
inline long long& FakeMilliseconds()
{
    static long long milliseconds = 0;
    return milliseconds;
}

inline double FakeClock()
{
    // A quarter millisecond past the whole one, so truncation never rounds down.
    return FakeMilliseconds() == 0 ? 0.0 : (FakeMilliseconds() + 0.25) / 1000.0;
}

// The game clock's frame time, which effects follow, moved by hand: the
// engine timer runs on a clock of the test's, and one long step keeps the
// frame time from being held back to the step.
class Fixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSavedTimer = VX::gTimer;
        VX::gTimer = nullptr;
        FakeMilliseconds() = 0;
        VX::Timer::SetClockSource(&FakeClock);
        VX::Timer::Initialize();
        gGameTime.SetStepLength(1000000);
        gGameTime.SetStep(0);
        gGameTime.SyncToStep(0);
        Mark(0);
    }
    void TearDown() override
    {
        VX::Timer::Deinitialize();
        VX::Timer::SetClockSource(nullptr);
        VX::gTimer = mSavedTimer;
        gGameTime.SetStep(0);
    }
    // The frame time becomes the given game milliseconds.
    void Mark(long long milliseconds)
    {
        FakeMilliseconds() = milliseconds;
        gGameTime.MarkStep();
    }
    VX::Timer* mSavedTimer = nullptr;
};
} // namespace MarkedTime
