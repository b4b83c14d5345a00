#include "engine/render/SceneRenderContext.h"

// The inverse is computed on demand but not marked valid: the scene renderer
// sets the flag only where it has computed the inverse itself.
const VX::Matrix& SceneRenderContext::Inverse()
{
    if (!mInverseValid)
    {
        if (mWorld)
            mWorld->AffineInverse(mInverse);
        else
            mInverse.SetIdentity();
    }
    return mInverse;
}

VX::Vec3f SceneRenderContext::GetLocalEyePosition()
{
    return Inverse().Transform(mEye);
}

VX::Vec3f SceneRenderContext::GetLocalLight()
{
    const VX::Matrix& inverse = Inverse();
    return mLightDirectional ? inverse.TransformDir(mLight) : inverse.Transform(mLight);
}
