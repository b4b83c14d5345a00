#pragma once

#include "game/objects/Dynamic.h"

// The blood particles of hits. Its particles and drawing come with the effects;
// it never finishes, so the world keeps it for the whole game.
class BloodParticleSystem : public Dynamic
{
};
