#pragma once

#include "engine/render/Vec3f.h"

// The ricochet sparks of shots. Nothing makes the ricochet object yet
// (gRicochetEffects stays null and shots skip it), so there is nothing to
// move or draw.
class RicochetEffectManager
{
public:
    virtual ~RicochetEffectManager() = default;

    static void Update() {}
    static void Render() {}

    // Sparks where a bullet struck, flying back towards the shooter.
    virtual void AddRicochet(const VX::Vec3f&, const VX::Vec3f&) {}
};

extern RicochetEffectManager* gRicochetEffects;
