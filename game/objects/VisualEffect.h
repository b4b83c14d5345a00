#pragma once

#include <vector>

#include "engine/render/RenderColor.h"
#include "engine/render/SceneObject.h"
#include "engine/render/Vec3f.h"
#include "game/objects/Dynamic.h"

namespace VX
{
class Texture;
}

// Which way an effect's quad lies.
enum EEffectOrientation : int
{
    FACE_CAMERA = 0,
    GROUND = 1,
};

// A flip-book sprite of the world: one textured quad that plays a sequence of
// textures at a fixed rate, facing the camera or lying on the ground. The base
// of explosions, soot, gas clouds and the move-to markers. It only shows: it
// times itself by the game clock's frame time and draws only the local generator.
class VisualEffect : public SceneObject, public Dynamic
{
public:
    VisualEffect();
    ~VisualEffect() override;

    // The scene's drawing of the quad, with the scene's matrix stack.
    void Render(SceneRenderContext& context) override;
    // Effects are never picked and cast no shadows.
    void UpdateShadowVolume(SceneRenderContext&, const float*, bool) override {}
    void RenderShadowFront(SceneRenderContext&) override {}
    void RenderShadowBack(SceneRenderContext&) override {}
    void CalcBoundingSphere(VX::Vec3f* centre, float* radius) override;
    // Moves the sequence on by dt seconds; the kinds add their own decay.
    virtual void Advance(float dt);

    // Over once a sequence that does not loop has played its last frame. An
    // effect without frames is never over: its owner ends it.
    bool IsFinished() const override;
    // Catches up with the game clock's frame time; the first call only notes it.
    void Update() override;
    // Queues the quad for this frame; an effect without frames queues nothing.
    void Render() override;


    // Tint and transparency of the whole quad.
    void SetColor(const VX::RenderColor& colour);
    // Lit effects carry up-facing normals and are drawn in the lit pass.
    void SetLit(bool lit);

    float mFramePosition = 0.0f;
    float mLastTime = 0.0f;
    float mFrameRate = 1.0f;
    float mSize = 20.0f;
    float mRotation = 0.0f;
    bool mLoop = false;
    bool mLit = false;
    VX::Vec3f mPosition = VX::Vec3f(100.0f, 5.0f, 100.0f);
    int mOrientation = FACE_CAMERA;
    int mAdditive = 1;
    // Not owned: the texture cache's or a class-wide list's.
    std::vector<VX::Texture*> mFrames;
};

// count textures named by format and 0 .. count - 1 ("grenade_%2.2d.tga"); a
// texture that does not load is a null entry, so the list always has count.
std::vector<VX::Texture*> LoadTextureSequence(const char* format, int count);

// The drawing of the explosions that light their surroundings: a point light
// of the given intensity above the effect while it lasts, then the quad.
void ExplosionDraw(VisualEffect& effect, float lightIntensity);
