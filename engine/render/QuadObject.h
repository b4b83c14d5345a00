#pragma once

#include <cstdint>
#include <list>

#include "engine/render/ParticleAllocator.h"
#include "engine/render/RenderColor.h"
#include "engine/render/SceneObject.h"
#include "engine/render/Vec3f.h"

namespace VX
{
class Texture;
}

// The particle system: two lists of particles, each drawn with its own texture
// as camera-facing quads. Particles fall under gravity with a sideways jitter,
// grow while they live, then shrink or fade and are removed. Purely visual: the
// jitter comes from the C library's rand and the thinning from a generator of
// its own, never from a lockstep generator.
class QuadObject : public SceneObject
{
public:
    struct Particle
    {
        VX::Vec3f mPosition; // object coordinates
        VX::Vec3f mVelocity; // units per second
        float mSize = 0.0f;  // half the quad's edge
        float mLife = 0.0f;  // seconds left before fading starts
        VX::RenderColor mColor;
        float mLeft = 0.0f, mTop = 0.0f, mRight = 0.0f, mBottom = 0.0f; // texture rectangle
        float mGrowth = 0.0f; // size per second while alive
        float mAlpha = 0.0f;  // 0 to 1
    };
    typedef std::list<Particle, ParticleAllocator<Particle>> ParticleList;

    enum
    {
        // Four vertices each must stay addressable by 16-bit indices.
        MAX_DRAWN_PARTICLES = 16383
    };

    QuadObject();
    ~QuadObject() override;

    void Render(SceneRenderContext& context) override;
    // Particles cast no shadows.
    void UpdateShadowVolume(SceneRenderContext&, const float*, bool) override {}
    void RenderShadowFront(SceneRenderContext&) override {}
    void RenderShadowBack(SceneRenderContext&) override {}
    void CalcBoundingSphere(VX::Vec3f* centre, float* radius) override;
    // Advances the particles by the engine time since the last call.
    virtual void Update();

    // list: 0 or 1 (anything else goes to list 0).
    void AddParticle(const VX::Vec3f& position, const VX::Vec3f& velocity, float size, float life, float growth,
                     VX::RenderColor colour, int list, float left, float top, float right, float bottom);
    void SetQuadTexture(VX::Texture* texture, int list);
    void SetUseCurrentBlend(int use) { mUseCurrentBlend = use; }
    ParticleList& GetParticleList(int i);
    bool IsEmpty() const { return mParticles[0].empty() && mParticles[1].empty(); }
    void Advance(float dt);

    // Thins out new particles of every particle object: below 1, that share of
    // them is kept.
    static void SetParticleDensity(float density);
    static float GetParticleDensity();
    // The thinning generator's state (23141 at start).
    static uint32_t GetThinningState();
    static void SetThinningState(uint32_t state);

    float mGravity = 9.82f;  // downward acceleration and scale of the jitter
    float mFadeRate = 0.1f;  // per second after a particle's life has run out
    float mSpread = 0.1f;    // width of the sideways jitter
    int mFadeAlpha = 0;      // expired particles fade their alpha instead of shrinking
    VX::Texture* mTextures[2] = {nullptr, nullptr}; // not owned
    float mLastUpdateTime = -1.0f;
    ParticleList mParticles[2];
    int mUseCurrentBlend = 0;

private:
    void BuildQuads(const ParticleList& particles, int list, const VX::Vec3f& right, const VX::Vec3f& up);
};
