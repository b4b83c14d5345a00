#pragma once

#include "game/sim/StepEvents.h"

// Lifts this machine's fog of war off the tile a cell explored in the step
// stands on, after the step: a step computed without its presentation (a
// replay checked, a peer catching up) draws none of it.
void RevealFogTile(const StepEvent& event);
