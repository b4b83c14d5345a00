#pragma once

#include "game/objects/WeaponAttackModelObject.h"

class SmokeParticleSystem;

// What a pepper or acid spray shows instead of a muzzle flash: a thin cloud
// blown from the hand, green for acid, for as long as the sprayer keeps
// firing. The cloud lives in the world's visual dynamics; when the spray is
// put away the cloud is told to go once its last particle has faded.
class SprayEmitter : public WeaponAttackModelObject
{
public:
    // How long after its last shot a spray keeps blowing (ms).
    static const int kSprayTime = 50;

    SprayEmitter();
    ~SprayEmitter() override;

    void Render(SceneRenderContext& context) override;
    // kind is 1 for acid; the shot time is the sprayer's animation time.
    void SetShot(int kind, int shotTime, const VX::Matrix& attachment, int extra) override;
    // Emits what is due since the last emission; false 50 ms after the last shot.
    bool QueueIfFlashing(int now) override;

    SmokeParticleSystem* GetCloud() const { return mCloud; }
    int mLastEmitTime = 0;

private:
    void EmitParticles(int count);

    SmokeParticleSystem* mCloud;
    // True while the cloud is ours to delete: no world took it.
    bool mOwnsCloud;
};
