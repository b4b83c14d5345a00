#pragma once

// The bullet tracers of shots. Tracers come with the weapons; until then there
// is nothing to clear or move.
class BulletTracerManager
{
public:
    static void Clear() {}
    static void Update() {}
};
