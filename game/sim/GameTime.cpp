#include "game/sim/GameTime.h"

#include <cmath>
#include <limits>

#include "engine/core/Timer.h"
#include "engine/core/VXMath.h"
#include "game/sim/Archive.h"

GameTime gGameTime;

namespace
{
// Below this the clock counts as stopped (the editor's speed 0).
const float kStoppedSpeed = 0.0001f;
// One game hour is 30,000 ms: 720 s of game time per 24-hour day.
const double kHoursPerMillisecond = 0.024 / 720.0;

// Truncation toward zero that stays defined for values outside int's range.
int32_t Truncate(double value)
{
    if (!(value == value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Wraps like the 32-bit arithmetic the clock's fields are kept in.
int32_t Wrap(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// Engine time in milliseconds.
double Now()
{
    return VX::gTimer ? VX::gTimer->GetTime() * 1000.0 : 0.0;
}
} // namespace

int GameTime::GetTime() const
{
    return Wrap(int64_t(mStep) * mStepLength);
}

int GameTime::GetScaledRealTime() const
{
    return Truncate((Now() - mOrigin) * mSpeed);
}

bool GameTime::IsStepDue() const
{
    return int64_t(GetScaledRealTime()) - GetTime() > mStepLength;
}

void GameTime::MarkStep()
{
    int scaled = GetScaledRealTime();
    // Drawing stops running ahead of a world that lags.
    if (int64_t(scaled) - GetTime() > 2 * int64_t(mStepLength))
        mRenderTime = GetTime();
    else
        mRenderTime = GetScaledRealTime();
    ++mRenderCount;
}

void GameTime::SetStep(int step)
{
    int scaled = GetScaledRealTime();
    if (mRenderCount > 0)
        mFrameTime = 0.2f * (static_cast<float>(int64_t(scaled) - mStepStartTime) / mRenderCount) +
                     0.8f * mFrameTime;
    mStepStartTime = scaled;
    mRenderCount = 0;
    if (mFrameTime != 0.0f)
        mStepEstimate = static_cast<float>((int64_t(mStep) + 1) * mStepLength - int64_t(Truncate(Now()))) /
                        mFrameTime;
    mStep = step;
    if (step == 0)
        mOrigin = Truncate(Now());
}

void GameTime::SyncToStep(int step)
{
    // A stopped clock has no real-time origin to move (its scaled time stays 0).
    if (mSpeed > kStoppedSpeed)
        mOrigin = Wrap(int64_t(Truncate(Now())) - Truncate(double(step) * mStepLength / mSpeed));
    SetStep(step);
}

void GameTime::SetTimeFromHours(float hours)
{
    if (mStepLength <= 0)
        return;
    SyncToStep(Truncate(hours * 720.0 * 41.666668 / mStepLength));
}

void GameTime::ShiftOrigin(int steps)
{
    mOrigin = Wrap(int64_t(mOrigin) + int64_t(steps) * mStepLength);
}

void GameTime::MakeStepDue()
{
    // A stopped clock or a step too short to move the origin would never get due.
    int32_t shift = mSpeed > kStoppedSpeed ? Truncate(mStepLength / mSpeed) : 0;
    if (shift <= 0)
        return;
    while (int64_t(GetScaledRealTime()) - GetTime() <= mStepLength)
        mOrigin = Wrap(int64_t(mOrigin) - shift);
}

void GameTime::SetSpeed(float speed)
{
    if (speed <= kStoppedSpeed)
        mOrigin = 0;
    else
        mOrigin = Truncate(Now() - GetScaledRealTime() / double(speed));
    mSpeed = speed;
}

float GameTime::GetHourOfDay() const
{
    return static_cast<float>(VX::Fmod(GetTime() * kHoursPerMillisecond + mHourOffset, 24.0));
}

void GameTime::SetHourOfDay(float hour)
{
    mHourOffset = static_cast<float>(hour - VX::Fmod(GetTime() * kHoursPerMillisecond, 24.0));
}

bool GameTime::IsNight() const
{
    float hour = GetHourOfDay();
    return hour < 6.0f || hour > 19.0f;
}

int GameTime::GetDay() const
{
    return Truncate(std::floor((GetTime() / 1000) / 720.0 + mHourOffset * 0.041666668));
}

void GameTime::Reset()
{
    mStep = mStepLength = mRenderTime = mStepStartTime = mOrigin = mRenderCount = -1;
    mFrameTime = mStepEstimate = mSpeed = -1.0f;
}
