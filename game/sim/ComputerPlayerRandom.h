#pragma once

#include "game/sim/DeterministicRandom.h"

// What the computer players choose at random. They think on the host alone
// and act through orders, so this generator takes no part in a step's
// synchronisation values; but it is seeded from the game's seed when a game
// starts and nothing else draws from it, so a game plays the same however
// many frames the host draws between its steps (the local generator follows
// those frames).
extern DeterministicRandom& gRandomAI;
