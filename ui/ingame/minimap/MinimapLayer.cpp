/*
 * Draws a textured disc as 40 triangles that meet at its centre. The rim points stay fixed on the
 * screen, while mRotation is added to the angle that picks their texture coordinates, so the image
 * turns inside a still outline. The texture centre and rotation must be set before drawing.
 */
#include "ui/ingame/minimap/MinimapLayer.h"

#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/Vec3f.h"
#include "ui/ingame/Minimap.h"
#include "ui/ingame/minimap/MinimapDraw.h"

namespace
{
// A full turn divided by kTriangles; change both together. The start is a quarter turn back, the
// top of the disc since pixel y grows downwards.
const float kStep = 0.15707964f;
const float kStart = -1.5707964f;
} // namespace

MinimapLayer::MinimapLayer(Container* parent, bool fog)
    : VX::Widget(parent), mFog(fog), mRotation(0.0f), mCentreU(0.0f), mCentreV(0.0f)
{
}

MinimapLayer::~MinimapLayer() = default;

void MinimapLayer::Draw(int x, int y)
{
    int sw = 0, sh = 0;
    if (!MinimapDraw::GetScreen(&sw, &sh))
        return;
    if (mFog)
        gRenderer->SetBlendFactors(0, 8);
    // Near the image's edge the disc reads past 0..1, so the texture has to wrap.
    MinimapDraw::SetWrapping(mTexture);
    gRenderer->SetTexture(mTexture, 0);

    // The disc fills the layer's square.
    const float radius = float(mWidth) * 0.5f;
    const float cx = float(x) + radius;
    const float cy = float(y) + radius;
    // Half the rectangle's width times the scale: the reach in U from the centre to the rim.
    const float ru = (mUR - mUL) * Minimap::sTextureScale * 0.5f;
    const float rv = (mVB - mVT) * Minimap::sTextureScale * 0.5f;
    VX::Vec3f positions[kTriangles * 3];
    float uv[kTriangles * 3 * 2];
    VX::RenderColor colours[kTriangles * 3];
    auto put = [&](int index, float px, float py, float u, float v) {
        positions[index] = MinimapDraw::ToScreen(px, py, sw, sh);
        uv[index * 2] = u;
        uv[index * 2 + 1] = v;
        colours[index] = mTextColor;
    };
    for (int k = 0; k < kTriangles; ++k)
    {
        const float t0 = kStart + float(k) * kStep;
        const float t1 = t0 + kStep;
        // With a rotation of 1.5708 the top of the disc reads at angle 0, which is (mCentreU + ru,
        // mCentreV).
        put(k * 3, cx + radius * std::cos(t0), cy + radius * std::sin(t0),
            mCentreU + ru * std::cos(t0 + mRotation), mCentreV + rv * std::sin(t0 + mRotation));
        put(k * 3 + 1, cx, cy, mCentreU, mCentreV);
        put(k * 3 + 2, cx + radius * std::cos(t1), cy + radius * std::sin(t1),
            mCentreU + ru * std::cos(t1 + mRotation), mCentreV + rv * std::sin(t1 + mRotation));
    }
    gRenderer->DrawTriangles(positions, mTexture != nullptr ? uv : nullptr, colours, kTriangles);
    // Blend factors outlast this call, so widgets drawn later would otherwise blend like fog.
    if (mFog)
        gRenderer->SetBlendFactors(2, 4);
}
