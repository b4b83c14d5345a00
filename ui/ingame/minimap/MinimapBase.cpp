#include "ui/ingame/minimap/MinimapBase.h"

#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/Vec3f.h"
#include "engine/ui/WidgetDraw.h"

MinimapBase::MinimapBase(Container* parent) : VX::Widget(parent) {}

MinimapBase::~MinimapBase() = default;

void MinimapBase::Draw(int x, int y)
{
    if (gRenderer == nullptr)
        return;
    int sw = 0, sh = 0;
    VX::WidgetDraw::GetScreenSize(&sw, &sh);
    if (sw <= 0 || sh <= 0)
        return;
    if (mTexture != nullptr)
    {
        mTexture->mAddressU = VX::Texture::ADDRESS_WRAP;
        mTexture->mAddressV = VX::Texture::ADDRESS_WRAP;
    }
    const float turn = gRtsCamera != nullptr ? -gRtsCamera->mYaw : 0.0f;
    const float c = std::cos(turn);
    const float s = std::sin(turn);
    // Unset rectangles are the whole picture.
    const bool unset = mUL == VX::WIDGET_TEXRECT_UNSET;
    const float u0 = unset ? 0.0f : mUL, v0 = unset ? 0.0f : mVT;
    const float u1 = unset ? 1.0f : mUR, v1 = unset ? 1.0f : mVB;
    auto turned = [&](float u, float v, float* out) {
        const float du = u - 0.5f, dv = v - 0.5f;
        out[0] = 0.5f + du * c - dv * s;
        out[1] = 0.5f + du * s + dv * c;
    };
    const float X0 = 2.0f * float(x) / float(sw) - 1.0f;
    const float X1 = 2.0f * float(x + mWidth) / float(sw) - 1.0f;
    const float Y0 = 1.0f - 2.0f * float(y) / float(sh);
    const float Y1 = 1.0f - 2.0f * float(y + mHeight) / float(sh);
    const VX::Vec3f positions[6] = {VX::Vec3f(X0, Y0, 0.0f), VX::Vec3f(X0, Y1, 0.0f), VX::Vec3f(X1, Y1, 0.0f),
                                    VX::Vec3f(X1, Y1, 0.0f), VX::Vec3f(X1, Y0, 0.0f), VX::Vec3f(X0, Y0, 0.0f)};
    float uv[12];
    turned(u0, v0, uv + 0);
    turned(u0, v1, uv + 2);
    turned(u1, v1, uv + 4);
    uv[6] = uv[4];
    uv[7] = uv[5];
    turned(u1, v0, uv + 8);
    uv[10] = uv[0];
    uv[11] = uv[1];
    const VX::RenderColor colours[6] = {mColor, mColor, mColor, mColor, mColor, mColor};
    gRenderer->SetTexture(mTexture, 0);
    gRenderer->DrawTriangles(positions, mTexture != nullptr ? uv : nullptr, colours, 2);
}
