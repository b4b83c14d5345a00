#pragma once

#include <vector>

#include "game/objects/VisualEffect.h"

class Character;

// The flash and smoke of a blown door. Outdoors it lights the street for a
// moment; a door blown inside a building gives no flash.
class DoorExplosion : public VisualEffect
{
public:
    DoorExplosion();
    // The flash at the point and its smoke, which only show.
    explicit DoorExplosion(const VX::Vec3f& position);
    // The door's lockstep splinters, drawn from the weapons' generator.
    static void ThrowSplinters(const VX::Vec3f& position, Character* owner);

    // The light dies down by 256 a second while the sequence plays.
    void Advance(float dt) override;
    // A door explosion without frames is over once its light is out, rather
    // than waiting in the list for the end of the game.
    bool IsFinished() const override;
    void Render() override;
    using VisualEffect::Render;


    float mLightIntensity = 0.0f;

    // The frames a door explosion plays. Nothing loads any, so a blown door
    // shows its light and its smoke, and no flame.
    static std::vector<VX::Texture*> sFrames;
};
