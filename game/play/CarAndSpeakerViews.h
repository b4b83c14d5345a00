#pragma once

#include "game/sim/StepEvents.h"

// What the step did to a car or a speaker that this machine's view follows:
// the dust of a car's knocks on the ground, the selection letting go of a car
// that is emptied, destroyed or no family's any more (and taking the soldier
// who got out of it), a speaker's old line falling silent and its words
// fading, and whether an idle civilian reads his newspaper. Shown after the
// step in the order the step posted them; a step computed without its
// presentation shows none of it.
bool IsCarOrSpeakerView(const StepEvent& event);
void ShowCarOrSpeakerView(const StepEvent& event);
