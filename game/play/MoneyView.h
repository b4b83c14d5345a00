#pragma once

#include "game/sim/StepEvents.h"

// The money a step paid to this machine's family, shown rising from where it
// was made: the world's presentation makes it after the step, so that a step
// computed without its presentation shows none.
bool IsMoneyView(const StepEvent& event);
void ShowMoneyView(const StepEvent& event);
