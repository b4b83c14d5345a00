#pragma once

// The ricochet sparks of shots. Sparks come with the weapons; until then there
// is nothing to move or draw.
class RicochetEffectManager
{
public:
    static void Update() {}
    static void Render() {}
};
