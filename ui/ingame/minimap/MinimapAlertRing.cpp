/*
 * Draws a five pixel band round the disc as 25 segments of two triangles each, with the texture's
 * U axis running once round the circle. Angles stay fixed on the screen; the camera's yaw only
 * slides the U coordinate, so the colours turn while the geometry does not.
 */
#include "ui/ingame/minimap/MinimapAlertRing.h"

#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/Vec3f.h"
#include "ui/ingame/Minimap.h"
#include "ui/ingame/minimap/MinimapDraw.h"

namespace
{
// A full turn divided by kSegments (6.2831853 / 25); the two must change together, as must the
// 0.04 of U per segment, or the ring no longer closes.
const float kSegment = 0.25132743f;
} // namespace

MinimapAlertRing::MinimapAlertRing(Container* parent) : VX::Widget(parent) {}

MinimapAlertRing::~MinimapAlertRing() = default;

void MinimapAlertRing::Draw(int x, int y)
{
    int sw = 0, sh = 0;
    if (!MinimapDraw::GetScreen(&sw, &sh))
        return;
    const float cx = float(x + mWidth / 2);
    const float cy = float(y + mHeight / 2);
    // The ring's five pixels lie on the disc's rim.
    const float inner = float(gMiniMap.GetDiscRadius());
    const float outer = inner + 5.0f;
    // Turns radians into a fraction of a turn: a yaw of 1.5708 gives 0.25, which moves the colours
    // a quarter of the way round. The shifted U can leave 0..1, so the texture must wrap.
    const float shift = (gRtsCamera != nullptr ? gRtsCamera->mYaw : 0.0f) * 0.15915494f;
    VX::Vec3f positions[kSegments * 6];
    float uv[kSegments * 12];
    auto point = [&](int index, float angle, float radius, float u) {
        const float px = cx + radius * std::cos(angle), py = cy + radius * std::sin(angle);
        positions[index] = MinimapDraw::ToScreen(px, py, sw, sh);
        uv[index * 2] = u - shift;
        uv[index * 2 + 1] = 0.0f;
    };
    for (int i = 1; i <= kSegments; ++i)
    {
        const float a0 = float(i - 1) * kSegment, a1 = float(i) * kSegment;
        const float u0 = 0.04f * float(i - 1), u1 = 0.04f * float(i);
        const int at = (i - 1) * 6;
        // Counter-clockwise on the screen's -1..1 range, as the 2D pass culls.
        point(at + 0, a0, inner, u0);
        point(at + 1, a1, outer, u1);
        point(at + 2, a0, outer, u0);
        point(at + 3, a1, outer, u1);
        point(at + 4, a0, inner, u0);
        point(at + 5, a1, inner, u1);
    }
    gRenderer->SetTexture(mTexture, 0);
    gRenderer->DrawTriangles(positions, mTexture != nullptr ? uv : nullptr, nullptr, kSegments * 2);
}
