#pragma once

#include "game/sim/StepEvents.h"

class SmokeParticleSystem;
class World;

// What the shots, the rockets and the building explosions show on this
// machine, made after the step from what the step posted: the streaks,
// sparks and blood of the shots seen here, the rockets' trails and the fire
// and smoke of a blown-up building. Only the local generator is drawn, in the
// order the step posted, so the step computes the same with or without them.
// The program's world (g_pWorld) takes what they add to its visual list.
bool IsWeaponEffect(const StepEvent& event);
void ShowWeaponEffect(const StepEvent& event);
// The trails and smoke the world's visual list holds for the step objects
// they follow; the world forgets them with its visual list.
void ForgetWeaponEffects(const World& world);
// The trail of the rocket in the lockstep slot and the smoke of the ruin of
// the building; null while there is none.
SmokeParticleSystem* RocketTrailOf(const World& world, int slot);
SmokeParticleSystem* BuildingSmokeOf(const World& world, int building);
