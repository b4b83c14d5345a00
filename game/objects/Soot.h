#pragma once

#include "game/objects/VisualEffect.h"

namespace VX
{
class Texture;
}

// The black mark a blast leaves on the ground: it lies unchanged for seven
// seconds, then fades out over the next five.
class Soot : public VisualEffect
{
public:
    Soot();
    explicit Soot(const VX::Vec3f& position);

    void Advance(float dt) override;
    bool IsFinished() const override;

    // The VisualEffect record, then the fade and the creation time.

    float mFade;
    // Game time, ms.
    int mCreationTime;

    // Every mark's picture; loaded with the dynamite's resources.
    static VX::Texture* sTexture;
};
