#pragma once

#include <cstdint>


// The lockstep clock. Game time is step x step length (integer milliseconds) and
// is the same on every machine for the same step; real time only decides when
// the next step is due and what in-between time drawing shows. The city's day
// (24 hours) passes in twelve minutes of game time.
class GameTime
{

public:
    GameTime() = default;

    int GetTime() const;
    int GetStep() const { return mStep; }
    int GetStepLength() const { return mStepLength; }
    void SetStepLength(int milliseconds) { mStepLength = milliseconds; }
    int GetRenderTime() const { return mRenderTime; }
    // (engine time in ms - origin) x speed, truncated.
    int GetScaledRealTime() const;

    // Strictly more than one step length of real time past the step time.
    bool IsStepDue() const;
    void MarkStep();
    void SetStep(int step);
    // Re-bases the origin so that step is exactly on time now.
    void SyncToStep(int step);
    void SetTimeFromHours(float hours);
    void ShiftOrigin(int steps);
    void MakeStepDue();
    void SetSpeed(float speed);
    float GetSpeed() const { return mSpeed; }

    float GetHourOfDay() const;
    void SetHourOfDay(float hour);
    bool IsNight() const;
    int GetDay() const;
    // The editor's empty state: every stored field -1.
    void Reset();


private:
    int32_t mStep = 0;
    int32_t mStepLength = 0;
    int32_t mRenderTime = 0;
    int32_t mStepStartTime = 0;
    int32_t mOrigin = 0;
    int32_t mRenderCount = 0;
    float mFrameTime = 0.0f;
    float mStepEstimate = 100.0f;
    float mSpeed = 1.0f;
    float mHourOffset = 0.0f;
};

extern GameTime gGameTime;
