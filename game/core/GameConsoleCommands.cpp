#include "game/core/GameConsoleCommands.h"

// The flags the console's commands set and the drawing below the game in play
// reads.
bool gFollowCamera = false;
bool gTopsStayUp = false;
