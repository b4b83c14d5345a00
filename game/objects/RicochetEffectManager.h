#pragma once

// The ricochet sparks of shots. No shot makes sparks, so there is nothing to
// move.
class RicochetEffectManager
{
public:
    static void Update() {}
};
