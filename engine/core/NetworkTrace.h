#pragma once

// The trace of what a machine saves, loads and replays, for comparing the
// machines of a session line by line in a debugging build. Its body is empty
// here: callers pass their lines so that such a build has only to fill it.
void NetworkTrace(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
