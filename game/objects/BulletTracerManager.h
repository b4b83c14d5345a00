#pragma once

#include "engine/render/Vec3f.h"

class Character;

// The bullet tracers of shots. Nothing makes the tracer object yet
// (gBulletTracers stays null and shots skip it), so there is nothing to
// clear, move or draw.
class BulletTracerManager
{
public:
    virtual ~BulletTracerManager() = default;

    static void Clear() {}
    static void Update() {}
    static void Render() {}

    // A streak from the shooter's gun to the point, and one between two points.
    virtual void AddTracer(Character*, const VX::Vec3f&) {}
    virtual void AddTracerFromPoint(const VX::Vec3f&, const VX::Vec3f&) {}
};

extern BulletTracerManager* gBulletTracers;
