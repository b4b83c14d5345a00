#pragma once

#include "engine/render/SceneObject.h"

// The halo of a raging character: four turning, stretched copies of one
// translucent ring drawn with additive blending. It has no body of its own, so
// it is never culled.
class RageEffect : public SceneObject
{
public:
    // Loads the halo's model; without it the effect draws nothing.
    RageEffect();
    ~RageEffect() override;

    void Render(SceneRenderContext& context) override;

    VX::RenderObject* mInside = nullptr;
};
