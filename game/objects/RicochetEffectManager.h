#pragma once

// The ricochet sparks of shots. No shot makes sparks, so there is nothing to
// move or draw.
class RicochetEffectManager
{
public:
    static void Update() {}
    static void Render() {}
};
