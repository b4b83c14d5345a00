#pragma once

#include "game/sim/StepEvents.h"

// What the explosions show: the step posts what blew up and where, and the
// world's presentation makes the sprites, rings, smoke, dust and soot after
// the step, with this machine's own generator, so that a step computed
// without its presentation draws and makes none of them.
bool IsExplosionEffect(const StepEvent& event);
void ShowExplosionEffect(const StepEvent& event);
