/*
 * Draws an axis-aligned box as line segments. SetBox stores two opposite corners, and both the
 * edges and the bounding sphere are worked out from them on each call.
 */
#include "editor/EditorBoxOutline.h"

#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderContext.h"

void EditorBoxOutline::SetBox(const VX::Vec3f& minimum, const VX::Vec3f& maximum)
{
    mMinimum = minimum;
    mMaximum = maximum;
    // A sphere kept from the old corners no longer fits the new box.
    mBoundsValid = false;
}

VX::Vec3f EditorBoxOutline::GetCenter()
{
    return VX::Vec3f((mMinimum.x + mMaximum.x) * 0.5f, (mMinimum.y + mMaximum.y) * 0.5f,
                     (mMinimum.z + mMaximum.z) * 0.5f);
}

void EditorBoxOutline::Render(SceneRenderContext& context)
{
    if (gRenderer == nullptr)
        return;
    context.mStack.Apply();
    const VX::Vec3f& a = mMinimum;
    const VX::Vec3f& b = mMaximum;
    const VX::Vec3f corners[8] = {VX::Vec3f(a.x, a.y, a.z), VX::Vec3f(b.x, a.y, a.z), VX::Vec3f(b.x, a.y, b.z),
                                  VX::Vec3f(a.x, a.y, b.z), VX::Vec3f(a.x, b.y, a.z), VX::Vec3f(b.x, b.y, a.z),
                                  VX::Vec3f(b.x, b.y, b.z), VX::Vec3f(a.x, b.y, b.z)};
    // Indices into corners: four edges round the face at a.y, four round the one at b.y, then the
    // uprights joining corner i to i + 4.
    static const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                     {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    VX::Vec3f points[24];
    VX::RenderColor colours[24];
    for (int i = 0; i < 12; ++i)
    {
        points[2 * i] = corners[edges[i][0]];
        points[2 * i + 1] = corners[edges[i][1]];
        colours[2 * i] = colours[2 * i + 1] = mColour;
    }
    // In its own colour, not in the texture of the object drawn before.
    gRenderer->SetTexture(nullptr, 0);
    gRenderer->DrawLines(points, colours, 12);
}

void EditorBoxOutline::CalcBoundingSphere(VX::Vec3f* centre, float* radius)
{
    const VX::Vec3f c = GetCenter();
    if (centre)
        *centre = c;
    // Half the diagonal: a box from (0, 0, 0) to (2, 4, 4) gets radius 3.
    if (radius)
        *radius = c.Dist(mMinimum);
}
