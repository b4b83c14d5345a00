/*
 * Animates one water layer while drawing it: Render rewrites the mesh's texture coordinates from
 * world position and time, then raises and lowers the whole surface on the matrix stack.
 */
#include "game/map/objects/WaterSurfaceObject.h"

#include "engine/core/VXMath.h"
#include "engine/render/Matrix.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneRenderContext.h"
#include "game/sim/GameTime.h"
#include "game/map/objects/WaterObject.h"

WaterSurfaceObject::WaterSurfaceObject(VX::RenderObject* renderObject, int layerNumber)
    : SceneObject(renderObject, nullptr), mLayerNumber(layerNumber)
{
}

void WaterSurfaceObject::Render(SceneRenderContext& context)
{
    VX::RenderObject* object = GetRenderObject();
    if (!object)
        return;
    const WaterLayerSettings& s = WaterObject::GetLayerSettings(mLayerNumber);
    const float t = float(gGameTime.GetRenderTime()) * 0.001f;
    const VX::Matrix identity(true);
    const VX::Matrix& world = context.mWorld ? *context.mWorld : identity;
    VX::Vec3f* positions = object->GetPositions();
    VX::Vec2f* uvs = object->GetTextureCoords();
    // A mesh without texture coordinates skips the loop but still moves up and down.
    for (int i = 0; uvs && i < object->GetNumVertices(); ++i)
    {
        VX::Vec3f p = world.Transform(positions[i]);
        // A wave plus a steady drift. With the default settings, x = 5 and t = 0 give 0.1 * cos(4)
        // + 5 * 0.2, about 0.935.
        uvs[i].x = s.mAu * VX::Cos(p.x * s.mDwDxU + t * s.mDwDtU) + t * s.mDuDt + p.x * s.mDuDx;
        uvs[i].y = s.mAv * VX::Sin(p.z * s.mDwDzV + t * s.mDwDtV) + p.z * s.mDvDz + t * s.mDvDt;
    }
    MatrixStack& stack = context.mStack;
    stack.Push();
    // The sine plus one runs from 0 to 2, so an mAy of 0.1 lifts the surface by 0 to 0.2 and never
    // sinks it below its modelled height.
    stack.GetTop().Translate(0.0f, (VX::Sin(t) + 1.0f) * s.mAy, 0.0f);
    stack.Apply();
    object->Render();
    stack.Pop();
}
