/*
 * Draws a scene object between two renderer state changes: state 5 and the alpha comparison are
 * set before the base class draws, and state 5 is cleared afterwards.
 */
#include "engine/render/AlphaTestObject.h"

#include "engine/render/Renderer.h"

AlphaTestObject::AlphaTestObject(VX::RenderObject* renderObject, ShadowVolume* shadowVolume, float reference)
    : SceneObject(renderObject, shadowVolume), mAlphaReference(reference)
{
}

void AlphaTestObject::Render(SceneRenderContext& context)
{
    if (!gRenderer)
        return;
    gRenderer->SetRenderState(5, 1);
    // Comparison 6: greater or equal.
    gRenderer->SetAlphaFunc(6, int(mAlphaReference * 255.0f));
    SceneObject::Render(context);
    gRenderer->SetRenderState(5, 0);
}
