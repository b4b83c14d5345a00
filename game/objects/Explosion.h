#pragma once

#include <vector>

#include "game/objects/VisualEffect.h"

// A burst of fire out of the wall of a building being blown up: it drifts
// away from the wall, rises, wobbles and turns while its frames play.
class Explosion : public VisualEffect
{
public:
    Explosion();

    void Advance(float dt) override;
    // Over once its frames have played; one without frames shows nothing
    // and is over at once.
    bool IsFinished() const override;

    // The VisualEffect record, then drift, wobble, rise and spin.

    VX::Vec3f mDrift;
    float mWobble;
    // The drift's y grows by minus this a second.
    float mRise;
    float mSpinSpeed;

    // The two burst sequences, 32 and 35 frames.
    static std::vector<VX::Texture*> sShortFrames;
    static std::vector<VX::Texture*> sLongFrames;
};
