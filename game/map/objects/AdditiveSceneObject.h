#pragma once

#include "engine/render/SceneObject.h"

// A glow: drawn adding its colour, weighted by its alpha, to what lies behind it.
class AdditiveSceneObject : public SceneObject
{
public:
    explicit AdditiveSceneObject(VX::RenderObject* renderObject);

    void Render(SceneRenderContext& context) override;
};
