/*
 * Reads environment variables afresh at each call, so a change made during the run is seen by the
 * next one.
 */
#include "platform/os/OsEnvironment.h"

#include <cstdlib>
#include <cstring>

namespace OS
{

bool IsHeadless()
{
    const char* value = std::getenv("TARNWICK_HEADLESS");
    return value && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

std::string GetEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

} // namespace OS
