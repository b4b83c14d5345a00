#include "engine/render/BlendStateObject.h"

#include "engine/render/Renderer.h"

BlendStateObject::BlendStateObject(VX::RenderObject* renderObject) : SceneObject(renderObject, nullptr) {}

void BlendStateObject::Render(SceneRenderContext& context)
{
    if (!gRenderer)
        return;
    gRenderer->SetBlendFactors(1, 1);
    SceneObject::Render(context);
    // Back to the default pair: source alpha, one minus source alpha.
    gRenderer->SetBlendFactors(2, 4);
}
