#pragma once

// The bullet tracers of shots. Tracers come with the weapons; until then there
// is nothing to clear, move or draw.
class BulletTracerManager
{
public:
    static void Clear() {}
    static void Update() {}
    static void Render() {}
};
