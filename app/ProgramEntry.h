#pragma once

// The whole program as the executable starts it: the interface, which lives
// above the game, installs itself for the game's launcher and sessions to
// reach, the entry runs, and it is taken away again before the process ends.
// Returns the entry's exit code.
int RunProgram(int argc, char** argv);
