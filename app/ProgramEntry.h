#pragma once

// The whole program as the executable starts it: the interface and the map
// editor, which live above the game, install themselves for the game's entry
// to reach, the entry runs, and they are taken away again before the process
// ends. Returns the entry's exit code.
int RunProgram(int argc, char** argv);
