#pragma once

#include <vector>

#include "game/objects/VisualEffect.h"

class Character;
class SoundSample;

// The blast of a rocket, a stick of dynamite or a grenade: a flash that
// lights the street, a burst of smoke and a soot mark, which only show and
// are made by the world's presentation after the step, and five bits of the
// casing, which are lockstep objects thrown in the step on every machine.
class GrenadeExplosion : public VisualEffect
{
public:
    GrenadeExplosion();
    // The flash at the point, with its smoke and soot.
    explicit GrenadeExplosion(const VX::Vec3f& position);

    // The light dies down by 256 a second while the frames play.
    void Advance(float dt) override;
    // Without frames (none loaded) it is over once its light is out.
    bool IsFinished() const override;
    void Render() override;
    using VisualEffect::Render;


    // A blast at the point: the camera shakes when the local player sees the
    // cell, the casing flies and the explosion lights up a little above it,
    // and the sound plays.
    static void Blast(const VX::Vec3f& point, Character* owner, SoundSample* sound);
    // The casing's lockstep bits, drawn from the weapons' generator.
    static void ThrowCasing(const VX::Vec3f& position, Character* owner);
    // The light shake of a small blast, only for a cell the local player sees.
    static void ShakeIfSeen(const VX::Vec3f& point);

    // 255 in the street, 0 inside a building.
    float mLightIntensity;

    // The 20 frames of every blast.
    static std::vector<VX::Texture*> sFrames;
    static const int kFrameCount = 20;
    static const int kDebrisCount = 5;
};
