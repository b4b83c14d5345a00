#pragma once

#include "engine/render/SceneObject.h"

// A scene object drawn additively (glows, light cones); it casts no shadow.
class BlendStateObject : public SceneObject
{
public:
    explicit BlendStateObject(VX::RenderObject* renderObject);

    void Render(SceneRenderContext& context) override;
};
