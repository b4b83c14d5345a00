#pragma once

#include "engine/render/Matrix.h"
#include "game/objects/RKParticleSystem.h"

namespace VX
{
class Texture;
}

// The sparkle of a blessed (list 0) or cursed (list 1) unit. Its particles
// live in the unit's space: the unit writes its transform into mWorldMatrix.
class BlessCurseParticleSystem : public RKParticleSystem
{
public:
    BlessCurseParticleSystem();

    // Queues the system with the unit's transform while it holds particles.
    void Render() override;
    using QuadObject::Render;

    VX::Matrix mWorldMatrix;

    // The textures every system of this kind shares. Loading reports success
    // also when a file is missing: the particles are then drawn untextured.
    static bool LoadResources();
    static void FreeResources();
    static VX::Texture* sTextures[2];
};
