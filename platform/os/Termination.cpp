/*
 * Turns termination signals into a flag that the program's loop polls; the handler does nothing
 * but set it, which is permitted at any moment.
 */
#include "platform/os/Termination.h"

#include <signal.h>

namespace
{
volatile sig_atomic_t gTerminationRequested = 0;

void OnTerminationSignal(int)
{
    gTerminationRequested = 1;
}
} // namespace

namespace OS
{
void CatchTermination()
{
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Restartable system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    const int codes[] = {SIGTERM, SIGINT, SIGHUP};
    for (int code : codes)
        sigaction(code, &action, nullptr);
}

bool TerminationRequested()
{
    return gTerminationRequested != 0;
}

void ClearTerminationRequest()
{
    gTerminationRequested = 0;
}
} // namespace OS
