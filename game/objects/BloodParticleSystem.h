#pragma once

#include "game/objects/Dynamic.h"

// The blood particles of hits. It holds and draws no particles; it never
// finishes, so the world keeps it for the whole game.
class BloodParticleSystem : public Dynamic
{
};
