#pragma once

#include "engine/render/SceneObject.h"

// A dark blob that darkens what lies under it (the ground under a marker),
// with an optional second part drawn normally on top.
class ShadowBlobObject : public SceneObject
{
public:
    // Takes ownership of both; secondPart may be null.
    ShadowBlobObject(VX::RenderObject* blob, VX::RenderObject* secondPart);
    ~ShadowBlobObject() override;

    void Render(SceneRenderContext& context) override;

    VX::RenderObject* mSecondPart;
};
