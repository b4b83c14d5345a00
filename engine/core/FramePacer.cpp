/*
 * Paces a loop by sleeping until a steady-clock deadline carried between calls.
 */
#include "engine/core/FramePacer.h"

#include <thread>

namespace VX
{

FramePacer::FramePacer(double period)
    : mPeriod(std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(period)))
{
}

void FramePacer::Wait()
{
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    if (mStarted && now < mLast + mPeriod)
        std::this_thread::sleep_until(mLast + mPeriod);
    mStarted = true;
    // Read again after the sleep, so lateness shifts the next deadline instead of causing catch-up
    // frames.
    mLast = std::chrono::steady_clock::now();
}

} // namespace VX
