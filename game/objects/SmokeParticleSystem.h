#pragma once

#include "game/objects/RKParticleSystem.h"

namespace VX
{
class Texture;
}

// The particles of rising smoke: exhausts, wrecks, rockets, explosions,
// chimneys and street steam. Its creator sets the colour and whether it goes once empty.
class SmokeParticleSystem : public RKParticleSystem
{
public:
    SmokeParticleSystem();

    // An explosion's puff of count particles over a 3 by 3 square about
    // centre, from half a unit to one and a half above it, each drifting its
    // own way sideways: five draws of this machine's generator a particle.
    void EmitBurst(const VX::Vec3f& centre, int count, float growth);

    // The textures every system of this kind shares. Loading reports success
    // also when a file is missing: the particles are then drawn untextured.
    static bool LoadResources();
    static void FreeResources();
    static VX::Texture* sTextures[1];
};
