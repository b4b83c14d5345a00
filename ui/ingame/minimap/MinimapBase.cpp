/*
 * Draws the base picture as an upright square and turns its texture coordinates instead of its
 * corners, using the negated camera yaw. The widget's outline therefore stays still on the screen
 * while the picture spins about its middle.
 */
#include "ui/ingame/minimap/MinimapBase.h"

#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/Vec3f.h"
#include "ui/ingame/minimap/MinimapDraw.h"

MinimapBase::MinimapBase(Container* parent) : VX::Widget(parent) {}

MinimapBase::~MinimapBase() = default;

void MinimapBase::Draw(int x, int y)
{
    int sw = 0, sh = 0;
    if (!MinimapDraw::GetScreen(&sw, &sh))
        return;
    // Turned corners can leave 0..1: at 45 degrees the corner (0, 0) reads U = -0.207, so the
    // texture has to wrap.
    MinimapDraw::SetWrapping(mTexture);
    const float turn = gRtsCamera != nullptr ? -gRtsCamera->mYaw : 0.0f;
    const float c = std::cos(turn);
    const float s = std::sin(turn);
    // Unset rectangles are the whole picture.
    const bool unset = mUL == VX::WIDGET_TEXRECT_UNSET;
    const float u0 = unset ? 0.0f : mUL, v0 = unset ? 0.0f : mVT;
    const float u1 = unset ? 1.0f : mUR, v1 = unset ? 1.0f : mVB;
    // Rotates about the picture's middle (0.5, 0.5). With a yaw of 90 degrees c is 0 and s is -1,
    // so (0, 0) becomes (0, 1).
    auto turned = [&](float u, float v, float* out) {
        const float du = u - 0.5f, dv = v - 0.5f;
        out[0] = 0.5f + du * c - dv * s;
        out[1] = 0.5f + du * s + dv * c;
    };
    const VX::Vec3f a = MinimapDraw::ToScreen(float(x), float(y), sw, sh);
    const VX::Vec3f b = MinimapDraw::ToScreen(float(x + mWidth), float(y + mHeight), sw, sh);
    const VX::Vec3f positions[6] = {VX::Vec3f(a.x, a.y, 0.0f), VX::Vec3f(a.x, b.y, 0.0f), VX::Vec3f(b.x, b.y, 0.0f),
                                    VX::Vec3f(b.x, b.y, 0.0f), VX::Vec3f(b.x, a.y, 0.0f), VX::Vec3f(a.x, a.y, 0.0f)};
    float uv[12];
    turned(u0, v0, uv + 0);
    turned(u0, v1, uv + 2);
    turned(u1, v1, uv + 4);
    // The second triangle reuses two corners, in the same order as positions.
    uv[6] = uv[4];
    uv[7] = uv[5];
    turned(u1, v0, uv + 8);
    uv[10] = uv[0];
    uv[11] = uv[1];
    const VX::RenderColor colours[6] = {mColor, mColor, mColor, mColor, mColor, mColor};
    gRenderer->SetTexture(mTexture, 0);
    gRenderer->DrawTriangles(positions, mTexture != nullptr ? uv : nullptr, colours, 2);
}
