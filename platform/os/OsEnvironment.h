#pragma once

#include <string>

namespace OS
{

// True when TARNWICK_HEADLESS is set to anything but "" or "0". Tests and CI
// set it; it is never guessed from whether a display exists, because under a
// virtual display a modal box would wait for ever.
bool IsHeadless();

// The value of an environment variable; empty when it is not set.
std::string GetEnvironment(const char* name);

} // namespace OS
