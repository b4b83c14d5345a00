#pragma once

#include "game/objects/VisualEffect.h"

// One fire sprite of a car's explosion: the class-wide explosion frames played
// once, facing the camera and drawn additively. It keeps the flip-book's
// stored form and class record.
class VehicleExplosionEffect : public VisualEffect
{
public:
    // sizeSpread widens the sprite by up to that much; two local draws pick
    // the frame rate and the size.
    VehicleExplosionEffect(const VX::Vec3f& position, float sizeSpread);
};
