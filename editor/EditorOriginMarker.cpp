/*
 * Draws three grey lines from near the world origin out to 1 along the axes, inside a fixed
 * bounding sphere.
 */
#include "editor/EditorOriginMarker.h"

#include "engine/render/RenderColor.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderContext.h"
#include "engine/render/Vec3f.h"

VX::Vec3f EditorOriginMarker::GetCenter()
{
    return VX::Vec3f(0.0f, 0.0f, 0.0f);
}

void EditorOriginMarker::Render(SceneRenderContext& context)
{
    if (gRenderer == nullptr)
        return;
    // Applied before drawing, so that the lines use the context's current transform.
    context.mStack.Apply();
    const VX::RenderColor grey(200, 200, 200, 255);
    gRenderer->DrawLine(VX::Vec3f(0.05f, 0.05f, 0.0f), VX::Vec3f(1.0f, 0.05f, 0.0f), grey, grey);
    gRenderer->DrawLine(VX::Vec3f(0.0f, 0.1f, 0.0f), VX::Vec3f(0.0f, 1.0f, 0.0f), grey, grey);
    gRenderer->DrawLine(VX::Vec3f(0.0f, 0.05f, 0.05f), VX::Vec3f(0.0f, 0.05f, 1.0f), grey, grey);
}

// Radius 5 leaves ample room: the lines end about 1 from the centre.
void EditorOriginMarker::CalcBoundingSphere(VX::Vec3f* centre, float* radius)
{
    *centre = VX::Vec3f(0.0f, 0.0f, 0.0f);
    *radius = 5.0f;
}
