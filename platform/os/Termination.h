#pragma once

namespace OS
{
// From now on a termination request (SIGTERM, SIGINT, SIGHUP) no longer ends
// the process at once nor counts as a click on the window's close button: it
// is remembered, and the program's loop ends at its next pass. For programs
// whose every pass returns promptly (the map editor), so that a request sent
// while a dialog or question is open is obeyed instead of being answered by
// that dialog's close handling.
void CatchTermination();
// True once a termination request has arrived since CatchTermination.
bool TerminationRequested();
// Forgets an arrived request (for tests that raise one).
void ClearTerminationRequest();
} // namespace OS
