#pragma once

#include "game/sim/StepEvents.h"

// What a paralysing blow shows: the step posts whom it struck and when, where
// this machine's player sees the attacker, and the world's presentation puts
// the stun sign over him after the step, so that a step computed without its
// presentation makes none.
bool IsStunHitView(const StepEvent& event);
void ShowStunHitView(const StepEvent& event);
