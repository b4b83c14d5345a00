#pragma once

#include "game/objects/VisualEffect.h"

// A ring of blast racing over the ground from a car's explosion: a flat quad
// that grows and fades from white through orange to nothing. It draws its
// own ground texture instead of a flip-book.
class VehicleShockwave : public VisualEffect
{
public:
    VehicleShockwave(const VX::Vec3f& position, float fadeSpeed, float growSpeed);

    void Render(SceneRenderContext& context) override;
    // Also once its time is up where nothing draws it, so an undrawn ring
    // never stays in the world's list.
    bool IsFinished() const override;
    // Queues the ring whether or not it has frames.
    void Render() override;

    // The ring's colour and half size t seconds after it began; the alpha is
    // 0 from the moment it has faded out.
    VX::RenderColor ColourAt(float t) const;
    float SizeAt(float t) const { return 3.0f + t * mGrowSpeed; }
    float GetStartTime() const { return mStartTime; }

    float mStartTime;
    float mFadeSpeed;
    float mGrowSpeed;
    bool mFinished;

private:
    float Elapsed() const;
};
