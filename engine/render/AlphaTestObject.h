#pragma once

#include "engine/render/SceneObject.h"

// A scene object drawn with the alpha test on: pixels whose alpha is below the
// reference are dropped (fences, foliage, cut-out signs).
class AlphaTestObject : public SceneObject
{
public:
    // reference: 0 to 1.
    AlphaTestObject(VX::RenderObject* renderObject, ShadowVolume* shadowVolume, float reference);

    void Render(SceneRenderContext& context) override;

    float mAlphaReference;
};
