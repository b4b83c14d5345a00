#pragma once

#include "game/sim/StepEvents.h"

// The money this machine's family makes: the step posts how much and where,
// for this machine's own thieves, skimmers, soldiers and businesses, and the
// world's presentation raises the amount there after the step, so that a step
// computed without its presentation shows none.
bool IsMoneyShown(const StepEvent& event);
void ShowMoney(const StepEvent& event);
