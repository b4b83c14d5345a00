#pragma once

#include <vector>

#include "engine/render/Matrix.h"
#include "engine/render/SceneObject.h"

// A flat reflecting surface (a polished floor). Drawing marks the surface's
// pixels in the stencil buffer, pushes the depth behind it back, draws the
// registered objects mirrored through its plane into the marked pixels and then
// the surface itself over the reflection. The owner registers the objects to
// reflect before each frame.
class MirrorObject : public SceneObject
{
public:
    struct Item
    {
        std::vector<SceneObject*> mObjects; // not owned
        std::vector<VX::Matrix> mMatrices;  // one per object, copied in
    };

    // Takes ownership of the surface.
    explicit MirrorObject(VX::RenderObject* source);
    ~MirrorObject() override;

    // Drops the items of a frame already drawn, then starts a new one.
    int BeginItem();
    // A new frame: whatever was queued before is dropped, drawn or not (the
    // objects in it may be gone by now), and the frame's first item starts.
    int BeginFrame();
    void AddToItem(SceneObject* object, const VX::Matrix* matrix, unsigned item);
    void Clear();

    void Render(SceneRenderContext& context) override;

    // Drawn mirrored in every pass; not owned, filled by the owner.
    std::vector<VX::RenderObject*> mReflectedRenderObjects;
    std::vector<Item> mItems;
    unsigned mNextItem = 0;
    bool mDrawn = false;
    VX::RenderObject* mDepthCopy = nullptr;
};
