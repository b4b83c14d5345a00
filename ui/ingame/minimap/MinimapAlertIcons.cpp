/*
 * Draws each alert inside the minimap disc as one frame of a shared horizontal strip, with the
 * frame chosen from real time so all icons animate in step. The widget owns the strip's texture
 * from constructor to destructor. Draw does not look at mExpiry, so an alert keeps showing until
 * it is taken out of mAlerts.
 */
#include "ui/ingame/minimap/MinimapAlertIcons.h"

#include "engine/core/Timer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureManager.h"
#include "engine/render/Vec3f.h"
#include "ui/ingame/minimap/MinimapDraw.h"
#include "ui/ingame/Minimap.h"

MinimapAlertIcons::MinimapAlertIcons(Container* parent) : VX::Widget(parent), mIconTexture(nullptr)
{
    if (VX::gTextureManager != nullptr)
        mIconTexture = VX::gTextureManager->LoadTexture("data/user_interface/minimap/prospect_notice.png");
}

MinimapAlertIcons::~MinimapAlertIcons()
{
    // The manager may already be gone at shutdown, so the texture goes back only while it exists.
    if (mIconTexture != nullptr && VX::gTextureManager != nullptr)
        VX::gTextureManager->DestroyTexture(mIconTexture);
    mIconTexture = nullptr;
    mAlerts.clear();
}

int MinimapAlertIcons::GetFrame(double seconds) const
{
    const int frames = mIconTexture != nullptr ? mIconTexture->GetWidth() / kFrame : 0;
    if (frames <= 0)
        return -1;
    // Ten frames a second, wrapping round: a strip 64 pixels wide has 4 frames, so 1.35 s gives 13
    // % 4 = frame 1.
    return static_cast<int>(seconds * 10.0) % frames;
}

void MinimapAlertIcons::Draw(int x, int y)
{
    if (gRenderer == nullptr || mIconTexture == nullptr || mAlerts.empty())
        return;
    const int frame = GetFrame(VX::gTimer != nullptr ? VX::gTimer->GetTime() : 0.0);
    int sw = 0, sh = 0;
    if (frame < 0 || !MinimapDraw::GetScreen(&sw, &sh))
        return;
    gRenderer->SetBlendFactors(2, 4);
    const float width = float(mIconTexture->GetWidth());
    const float height = float(mIconTexture->GetHeight());
    // Ends at pixel 15, not 16, so sampling stays off the next frame: frame 2 of a 64 pixel strip
    // runs from 32/64 to 47/64.
    const float u0 = float(kFrame * frame) / width, u1 = float(kFrame * frame + 15) / width;
    const float v0 = 0.0f, v1 = 15.0f / height;
    const VX::RenderColor white(255, 255, 255, 255);
    for (const MinimapAlert& alert : mAlerts)
    {
        float ox = 0.0f, oy = 0.0f;
        // A failed offset ends the whole pass, not just this alert.
        if (!gMiniMap.GetDiscOffset(VX::Vec2f(alert.x, alert.y), ox, oy))
            return;
        // Both sides are squared, which saves a root; a point exactly on the limit is still drawn.
        if (ox * ox + oy * oy > gMiniMap.GetInsideSquared())
            continue;
        // A 16 x 16 icon centred on its point of the disc.
        const float px = float(x + mWidth / 2 - 8) + ox, py = float(y + mHeight / 2 - 8) + oy;
        const VX::Vec3f a = MinimapDraw::ToScreen(px, py, sw, sh);
        const VX::Vec3f b = MinimapDraw::ToScreen(px + 16.0f, py + 16.0f, sw, sh);
        const VX::Vec3f positions[6] = {VX::Vec3f(a.x, a.y, 0.0f), VX::Vec3f(a.x, b.y, 0.0f), VX::Vec3f(b.x, b.y, 0.0f),
                                        VX::Vec3f(b.x, b.y, 0.0f), VX::Vec3f(b.x, a.y, 0.0f), VX::Vec3f(a.x, a.y, 0.0f)};
        const float uv[12] = {u0, v0, u0, v1, u1, v1, u1, v1, u1, v0, u0, v0};
        const VX::RenderColor colours[6] = {white, white, white, white, white, white};
        gRenderer->SetTexture(mIconTexture, 0);
        gRenderer->DrawTriangles(positions, uv, colours, 2);
    }
}
