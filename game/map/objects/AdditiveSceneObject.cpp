#include "game/map/objects/AdditiveSceneObject.h"

#include "engine/render/Renderer.h"

AdditiveSceneObject::AdditiveSceneObject(VX::RenderObject* renderObject) : SceneObject(renderObject, nullptr)
{
}

void AdditiveSceneObject::Render(SceneRenderContext& context)
{
    if (!gRenderer)
        return;
    // Source alpha onto one; then back to the default source alpha, one minus
    // source alpha.
    gRenderer->SetBlendFactors(2, 1);
    SceneObject::Render(context);
    gRenderer->SetBlendFactors(2, 4);
}
