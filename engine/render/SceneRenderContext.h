#pragma once

#include "engine/render/Matrix.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/Vec3f.h"

// What the scene renderer hands a scene object while it draws: the matrix in
// force, the object's placement, the eye and the shadow-casting light.
class SceneRenderContext
{
public:
    SceneRenderContext() : mStack(true) {}

    // The eye in the object's own coordinates.
    VX::Vec3f GetLocalEyePosition();
    // The light in the object's own coordinates (a direction when directional).
    VX::Vec3f GetLocalLight();

    MatrixStack mStack;                // top: view x object world
    float mTime = 0.0f;                // seconds, as given to SceneRenderer::Render
    bool mInverseValid = false;        // whether mInverse is the inverse of *mWorld
    VX::Matrix mInverse;
    const VX::Matrix* mWorld = nullptr; // the object's world matrix
    VX::Vec3f mEye;                    // world coordinates
    VX::Vec3f mLight;                  // world position, or direction of travel
    bool mLightDirectional = false;

private:
    const VX::Matrix& Inverse();
};
