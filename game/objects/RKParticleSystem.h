#pragma once

#include "engine/render/QuadObject.h"
#include "engine/render/RenderColor.h"
#include "game/objects/Dynamic.h"

// A particle cloud of the world: the engine's particle container stepped and
// drawn as a visual dynamic, on the game clock's frame time. It never touches
// the simulation: its jitter and thinning are the engine's, its emitters draw
// the local generator.
class RKParticleSystem : public QuadObject, public Dynamic
{
public:
    RKParticleSystem();

    // Brings the particles up to the game clock's frame time. Both the world's
    // step and the scene's drawing get here, so a system is current whenever
    // either looks at it.
    void Update() override;
    void UpdateParticles();
    bool IsFinished() const override;
    // Queues the system, unlit and transparent, while it holds particles.
    void Render() override;
    using QuadObject::Render;

    // One particle of size 0 with the system's lifetime and colour.
    void Emit(const VX::Vec3f& position, const VX::Vec3f& velocity, float growth, int list);

    float mParticleLifetime = 1.0f;
    bool mRemoveWhenEmpty = false;
    VX::RenderColor mParticleColor = VX::RenderColor(255, 255, 255, 255);

protected:
    // The kinds' class-wide textures: released when held, then loaded again.
    static bool LoadTextures(const char* const* files, VX::Texture** textures, int count);
    static void FreeTextures(VX::Texture** textures, int count);
};
