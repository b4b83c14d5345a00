#pragma once

// The bullet tracers of shots. No shot leaves a tracer, so there is nothing to
// clear, move or draw.
class BulletTracerManager
{
public:
    static void Clear() {}
    static void Update() {}
    static void Render() {}
};
