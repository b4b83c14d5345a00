#pragma once

#include <vector>

#include "engine/render/SceneObject.h"
#include "engine/render/Vec3f.h"
#include "game/objects/SpriteFragment.h"

class SmokeParticleSystem;
class SoundSample;

// The sparks, flying fragments and whine where a bullet strikes a wall or a
// vehicle. Only made where this machine's player sees and drawing only the
// local generator, so machines may differ in it without falling out of step.
// Times itself by the game clock's marked time.
class RicochetEffectManager : public SceneObject
{
public:
    static const int kSoundCount = 8;

    RicochetEffectManager();
    ~RicochetEffectManager() override;

    // Sparks, fragments and a sound at the point; towardsShooter need not be
    // a unit vector.
    virtual void AddRicochet(const VX::Vec3f& point, const VX::Vec3f& towardsShooter);
    // Moves the fragments on by the marked time since the last call.
    void Update();
    // Queues the fragments and the sparks for this frame.
    void QueueForDrawing();

    VX::Vec3f GetCenter() override { return VX::Vec3f(0.0f, 0.0f, 0.0f); }
    void Render(SceneRenderContext& context) override;
    // Never culled: the fragments are all over the city.
    void CalcBoundingSphere(VX::Vec3f* centre, float* radius) override;

    const std::vector<SpriteFragment>& GetBuildingFragments() const { return mBuildingFragments; }
    const std::vector<SpriteFragment>& GetFragments() const { return mFragments; }
    SmokeParticleSystem& GetSparks() { return *mSparks; }

private:
    std::vector<SpriteFragment> mBuildingFragments;
    std::vector<SpriteFragment> mFragments;
    SmokeParticleSystem* mSparks;
    int mLastTime = -1;
    SoundSample* mSounds[kSoundCount] = {};
};

extern RicochetEffectManager* gRicochetEffects;
