#pragma once

#include "engine/render/Vec3f.h"

class SmokeParticleSystem;

// The street steam the tile engine lets rise: one smoke system for the whole
// city, made at a game's first frame and handed to the world, which keeps it.
SmokeParticleSystem* StartStreetSteam();
void EmitStreetSteam(SmokeParticleSystem& smoke, const VX::Vec3f& position, const VX::Vec3f& velocity, float growth,
                     int list);
