#pragma once

#include "engine/render/Vec3f.h"

namespace VX
{
class RenderObject;
}
class ShadowVolume;
class SceneRenderContext;

// Anything the scene renderer draws in the 3D world: a render object, an
// optional shadow volume and a cached bounding sphere. The virtual operations
// are what the renderer's passes call, in this order.
class SceneObject
{
public:
    SceneObject();
    // Takes ownership of both; either may be null.
    SceneObject(VX::RenderObject* renderObject, ShadowVolume* shadowVolume);
    virtual ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    virtual VX::Vec3f GetCenter();
    virtual void Render(SceneRenderContext& context);
    // plane: unit normal and offset in the object's coordinates.
    virtual void UpdateShadowVolume(SceneRenderContext& context, const float* plane, bool caps);
    virtual void RenderShadowFront(SceneRenderContext& context);
    virtual void RenderShadowBack(SceneRenderContext& context);
    // Centre in the object's own coordinates; either pointer may be null.
    virtual void CalcBoundingSphere(VX::Vec3f* centre, float* radius);

    // Only for objects that have a render object.
    void CalcAABB(VX::Vec3f& min, VX::Vec3f& max);
    bool IntersectRay(const VX::Vec3f& origin, const VX::Vec3f& direction, float* t, float tMin, float tMax);

    VX::RenderObject* GetRenderObject() const { return mRenderObject; }
    ShadowVolume* GetShadowVolume() const { return mShadowVolume; }

    // The sphere of a point set: two of the six axis extremes that lie farthest
    // apart, grown to take in every point. The extremes all start at start.
    static void SphereOfPoints(const VX::Vec3f& start, const VX::Vec3f* points, int count, VX::Vec3f* centre,
                               float* radius);

    VX::RenderObject* mRenderObject = nullptr;
    ShadowVolume* mShadowVolume = nullptr;
    float mBoundingRadius = 10000.0f;
    VX::Vec3f mBoundingCenter;
    bool mBoundsValid = false;
};
