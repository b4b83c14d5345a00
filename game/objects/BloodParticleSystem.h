#pragma once

#include "game/objects/RKParticleSystem.h"

namespace VX
{
class Texture;
}

// The spurts of blood of hits.
class BloodParticleSystem : public RKParticleSystem
{
public:
    BloodParticleSystem();

    // The textures every system of this kind shares. Loading reports success
    // also when a file is missing: the particles are then drawn untextured.
    static bool LoadResources();
    static void FreeResources();
    static VX::Texture* sTextures[1];
};
