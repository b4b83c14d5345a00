#pragma once

// The bullet tracers of shots. No shot leaves a tracer, so there is nothing to
// clear or move.
class BulletTracerManager
{
public:
    static void Clear() {}
    static void Update() {}
};
