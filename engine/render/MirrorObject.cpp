#include "engine/render/MirrorObject.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderContext.h"

namespace
{
// How far the depth copy lies behind the surface, so that the reflection is not
// hidden by the depth of the floor it appears in.
const float kDepthPush = 50.0f;
} // namespace

MirrorObject::MirrorObject(VX::RenderObject* source) : SceneObject(source, nullptr) {}

MirrorObject::~MirrorObject()
{
    delete mDepthCopy;
}

int MirrorObject::BeginItem()
{
    if (mDrawn)
        Clear();
    mItems.emplace_back();
    return int(mItems.size()) - 1;
}

int MirrorObject::BeginFrame()
{
    Clear();
    return BeginItem();
}

void MirrorObject::AddToItem(SceneObject* object, const VX::Matrix* matrix, unsigned item)
{
    if (item >= mItems.size() || !matrix)
        return;
    mItems[item].mObjects.push_back(object);
    mItems[item].mMatrices.push_back(*matrix);
}

void MirrorObject::Clear()
{
    mItems.clear();
    mNextItem = 0;
    mDrawn = false;
}

void MirrorObject::Render(SceneRenderContext& context)
{
    if (!mRenderObject || !gRenderer)
        return;
    // The depth copy, made once.
    if (!mDepthCopy)
    {
        mDepthCopy = new VX::RenderObject();
        mDepthCopy->Add(mRenderObject, false, nullptr);
        mDepthCopy->SetNormalsEnabled(false);
        mDepthCopy->SetTextureCoordsEnabled(false);
    }
    // The surface pushed away from the eye along the lines of sight.
    const VX::Vec3f eye = context.GetLocalEyePosition();
    const int count = std::min(mDepthCopy->GetNumVertices(), mRenderObject->GetNumVertices());
    const VX::Vec3f* source = mRenderObject->GetPositions();
    VX::Vec3f* pushed = mDepthCopy->GetPositions();
    for (int i = 0; i < count; ++i)
    {
        VX::Vec3f away(source[i].x - eye.x, source[i].y - eye.y, source[i].z - eye.z);
        float length = away.Len();
        float s = length > 0.0f ? kDepthPush / length : 0.0f;
        pushed[i] = VX::Vec3f(source[i].x + away.x * s, source[i].y + away.y * s, source[i].z + away.z * s);
    }
    // Without a face there is no plane to reflect in.
    const std::vector<VX::RenderObjectSurface*>& surfaces = mRenderObject->GetSurfaces();
    if (surfaces.empty() || surfaces[0]->mFaces.empty())
        return;
    // The plane of the first face and the reflection through it.
    const VX::RenderObjectFace& face = surfaces[0]->mFaces[0];
    const int vertices = mRenderObject->GetNumVertices();
    if (face.a >= vertices || face.b >= vertices || face.c >= vertices)
        return;
    VX::Vec3f n;
    n.Cross(source[face.a], source[face.b], source[face.c]);
    const float length = n.Len();
    // A degenerate first face has no plane to mirror through.
    if (!(length > 0.0f))
        return;
    n = VX::Vec3f(n.x / length, n.y / length, n.z / length);
    const float k = source[face.a].Dot(n);
    VX::Matrix reflection;
    float* r = reflection.m;
    r[0] = 1.0f - 2.0f * n.x * n.x;
    r[5] = 1.0f - 2.0f * n.y * n.y;
    r[10] = 1.0f - 2.0f * n.z * n.z;
    r[1] = r[4] = -2.0f * n.x * n.y;
    r[2] = r[8] = -2.0f * n.x * n.z;
    r[6] = r[9] = -2.0f * n.y * n.z;
    r[3] = r[7] = r[11] = 0.0f;
    r[12] = 2.0f * k * n.x;
    r[13] = 2.0f * k * n.y;
    r[14] = 2.0f * k * n.z;
    r[15] = 1.0f;
    VX::Matrix mirrored;
    mirrored.Multiply(context.mStack.GetTop(), reflection);

    // Mark the surface's pixels in the stencil.
    context.mStack.Apply();
    gRenderer->SetRenderState(6, 1);
    gRenderer->SetStencilFunc(7, 1, 255);
    gRenderer->SetColorWriteMask(false, false, false, false);
    gRenderer->SetStencilOp(0, 0, 2);
    mRenderObject->Render();

    // Push the depth back inside the mark, so the reflection can draw there.
    gRenderer->SetStencilFunc(2, 1, 255);
    gRenderer->SetStencilOp(0, 0, 0);
    gRenderer->SetRenderState(4, 7);
    mDepthCopy->Render();
    gRenderer->SetRenderState(4, 3);
    gRenderer->SetColorWriteMask(true, true, true, true);
    // The mirror image turns every triangle's winding around.
    gRenderer->SetRenderState(2, 2);

    // The reflection: the fixed objects, then the next item queued for it.
    gRenderer->SetMatrix(&mirrored, Renderer::MATRIX_WORLD);
    for (VX::RenderObject* object : mReflectedRenderObjects)
        if (object)
            object->Render();
    if (mNextItem < mItems.size())
    {
        Item& item = mItems[mNextItem++];
        for (size_t i = 0; i < item.mObjects.size(); ++i)
        {
            if (!item.mObjects[i])
                continue;
            context.mStack.Push();
            context.mStack.GetTop().Multiply(mirrored, item.mMatrices[i]);
            item.mObjects[i]->Render(context);
            context.mStack.Pop();
        }
        item.mObjects.clear();
        item.mMatrices.clear();
    }

    // The surface over its reflection, clearing the mark.
    gRenderer->SetRenderState(2, 1);
    gRenderer->SetStencilFunc(7, 0, 255);
    gRenderer->SetStencilOp(0, 0, 2);
    context.mStack.Apply();
    mRenderObject->Render();
    gRenderer->SetRenderState(6, 0);
    mDrawn = true;
}
