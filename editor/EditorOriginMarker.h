#pragma once

#include "engine/render/SceneObject.h"

// Three short grey lines along the world axes near the origin, so the map maker
// sees where the map's corner and its axes lie.
class EditorOriginMarker : public SceneObject
{
public:
    EditorOriginMarker() = default;

    VX::Vec3f GetCenter() override;
    void Render(SceneRenderContext& context) override;
    void CalcBoundingSphere(VX::Vec3f* centre, float* radius) override;
};
