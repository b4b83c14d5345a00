/*
 * Draws one 3D object for the scene renderer and answers questions about its bounds. Render and
 * the shadow calls pass on to the render object and the shadow volume, and do nothing when that
 * part is null. The bounding sphere is worked out from the vertex positions on first request and
 * then cached, so code that changes the vertices must clear mBoundsValid. A shadow volume has to
 * be updated for the current light before its front and back are rendered.
 */
#include "engine/render/SceneObject.h"

#include <cmath>

#include "engine/render/RenderObject.h"
#include "engine/render/SceneRenderContext.h"
#include "engine/render/ShadowVolume.h"

namespace
{
// Radius of an object whose sphere cannot be computed: large enough never to be culled.
const float kUnknownRadius = 10000.0f;
}

SceneObject::SceneObject() {}

SceneObject::SceneObject(VX::RenderObject* renderObject, ShadowVolume* shadowVolume)
    : mRenderObject(renderObject), mShadowVolume(shadowVolume)
{
}

SceneObject::~SceneObject()
{
    delete mRenderObject;
    delete mShadowVolume;
}

VX::Vec3f SceneObject::GetCenter()
{
    if (!mBoundsValid)
        CalcBoundingSphere(nullptr, nullptr);
    return mBoundingCenter;
}

void SceneObject::Render(SceneRenderContext& context)
{
    if (!mRenderObject)
        return;
    // The renderer only writes mTop, so the matrix has to be applied here, or the object would be
    // drawn with the one applied before it.
    context.mStack.Apply();
    mRenderObject->Render();
}

void SceneObject::UpdateShadowVolume(SceneRenderContext& context, const float* plane, bool caps)
{
    if (!mShadowVolume)
        return;
    // Light, eye and plane must share the object's coordinates; the plane arrives in them, the
    // other two are converted by the context.
    VX::Vec3f eye = context.GetLocalEyePosition();
    VX::Vec3f light = context.GetLocalLight();
    mShadowVolume->Update(light, plane, eye, context.mLightDirectional, caps);
}

void SceneObject::RenderShadowFront(SceneRenderContext& context)
{
    if (!mShadowVolume)
        return;
    context.mStack.Apply();
    mShadowVolume->RenderFront();
}

void SceneObject::RenderShadowBack(SceneRenderContext& context)
{
    if (!mShadowVolume)
        return;
    context.mStack.Apply();
    mShadowVolume->RenderBack();
}

void SceneObject::SphereOfPoints(const VX::Vec3f& start, const VX::Vec3f* points, int count, VX::Vec3f* centre,
                                 float* radius)
{
    // Least x, greatest x, least y, greatest y, least z, greatest z.
    VX::Vec3f extremes[6] = {start, start, start, start, start, start};
    for (int i = 0; i < count; ++i)
    {
        const VX::Vec3f& p = points[i];
        if (p.x < extremes[0].x)
            extremes[0] = p;
        if (p.x > extremes[1].x)
            extremes[1] = p;
        if (p.y < extremes[2].y)
            extremes[2] = p;
        if (p.y > extremes[3].y)
            extremes[3] = p;
        if (p.z < extremes[4].z)
            extremes[4] = p;
        if (p.z > extremes[5].z)
            extremes[5] = p;
    }
    int first = 0, second = 1;
    float best = extremes[0].DistSquared(extremes[1]);
    for (int i = 0; i < 6; ++i)
        for (int j = i + 1; j < 6; ++j)
        {
            float d = extremes[i].DistSquared(extremes[j]);
            if (d > best)
            {
                best = d;
                first = i;
                second = j;
            }
        }
    VX::Vec3f c((extremes[first].x + extremes[second].x) * 0.5f, (extremes[first].y + extremes[second].y) * 0.5f,
                (extremes[first].z + extremes[second].z) * 0.5f);
    float r = std::sqrt(best) * 0.5f;
    // For (0,0,0), (4,0,0) and (2,3,0) the farthest extremes give centre (2,0,0) and radius 2. The
    // third point is 3 away, so the centre moves 0.5 towards it and the radius becomes 2.5, which
    // still holds the first two. As d > r >= 0, the division by d is never by zero.
    for (int i = 0; i < count; ++i)
    {
        const VX::Vec3f& p = points[i];
        float d = c.Dist(p);
        if (d > r)
        {
            // Move towards the point by half the excess and grow by the same.
            float move = (d - r) * 0.5f / d;
            c = VX::Vec3f(c.x + (p.x - c.x) * move, c.y + (p.y - c.y) * move, c.z + (p.z - c.z) * move);
            r = (d + r) * 0.5f;
        }
    }
    *centre = c;
    *radius = r;
}

void SceneObject::CalcBoundingSphere(VX::Vec3f* centre, float* radius)
{
    if (!mBoundsValid)
    {
        mBoundingCenter = VX::Vec3f();
        mBoundingRadius = kUnknownRadius;
        // With fewer than two vertices the huge fallback sphere is returned and the flag stays
        // false, so the next call tries again and picks up vertices added since.
        if (mRenderObject && mRenderObject->GetNumVertices() >= 2)
        {
            const VX::Vec3f* positions = mRenderObject->GetPositions();
            SphereOfPoints(positions[0], positions, mRenderObject->GetNumVertices(), &mBoundingCenter,
                           &mBoundingRadius);
            mBoundsValid = true;
        }
    }
    if (centre)
        *centre = mBoundingCenter;
    if (radius)
        *radius = mBoundingRadius;
}

void SceneObject::CalcAABB(VX::Vec3f& min, VX::Vec3f& max)
{
    if (mRenderObject)
        mRenderObject->CalcAABB(min, max);
}

bool SceneObject::IntersectRay(const VX::Vec3f& origin, const VX::Vec3f& direction, float* t, float tMin,
                               float tMax)
{
    VX::Vec3f c;
    float r = 0.0f;
    CalcBoundingSphere(&c, &r);
    VX::Vec3f w(origin.x - c.x, origin.y - c.y, origin.z - c.z);
    float b = direction.Dot(w);
    float a = direction.Dot(direction);
    if (b * b - (w.Dot(w) - r * r) * a < 0.0f)
    {
        if (t)
            *t = -1.0f;
        return false;
    }
    // A zero direction meets nothing (the sphere test above passes it).
    float length = std::sqrt(a);
    if (length <= 0.0f)
        return false;
    // For a unit direction s is the distance to the point nearest the centre. From (0,0,-10) along
    // +z, a sphere of radius 2 at the origin gives s = 10, so the triangles are tested only if
    // tMin to tMax touches 8 to 12.
    float s = -b / length;
    if (s - r / length > tMax || s + r / length < tMin)
        return false;
    return mRenderObject ? mRenderObject->HitTriangles(origin, direction, t, tMin, tMax) : false;
}
