#pragma once

#include <vector>

#include "game/objects/VisualEffect.h"

class Character;
class SoundSample;

// The blast of a rocket, a stick of dynamite or a grenade: a flash that
// lights the street, a burst of smoke, five bits of the casing and a soot
// mark. It only shows, yet it is made on every machine: the bits it throws
// are lockstep objects.
class GrenadeExplosion : public VisualEffect
{
    TW_DECLARE_SERIAL(GrenadeExplosion)

public:
    GrenadeExplosion();
    GrenadeExplosion(const VX::Vec3f& position, Character* owner);

    // The light dies down by 256 a second while the frames play.
    void Advance(float dt) override;
    // Without frames (none loaded) it is over once its light is out.
    bool IsFinished() const override;
    void Render() override;
    using VisualEffect::Render;

    void Serialize(Archive& archive) override;
    void DeSerialize(Archive& archive) override;

    // A blast at the point: the camera shakes when the local player sees the
    // cell, the explosion lights up a little above it, and the sound plays.
    static void Blast(const VX::Vec3f& point, Character* owner, SoundSample* sound);
    // The light shake of a small blast, only for a cell the local player sees.
    static void ShakeIfSeen(const VX::Vec3f& point);

    // 255 in the street, 0 inside a building.
    float mLightIntensity;

    // The 20 frames of every blast.
    static std::vector<VX::Texture*> sFrames;
    static const int kFrameCount = 20;
    static const int kDebrisCount = 5;
};
