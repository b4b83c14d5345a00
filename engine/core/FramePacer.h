#pragma once

#include <chrono>

namespace VX
{

// Keeps a loop that draws a frame on every pass from drawing faster than a
// screen shows them. The renderer does not wait for the display, so a menu or
// a waiting screen would otherwise draw the same picture again and again on a
// full core; between two frames the core is given back instead.
class FramePacer
{
public:
    explicit FramePacer(double period = 1.0 / 60.0);

    // Sleeps until a period has passed since the last call returned; a pass
    // that took longer than that goes on at once.
    void Wait();

private:
    std::chrono::steady_clock::duration mPeriod;
    std::chrono::steady_clock::time_point mLast;
    bool mStarted = false;
};

} // namespace VX
