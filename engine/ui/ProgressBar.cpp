/*
 * Turns a value and its maximum into a fraction and paints that share of a fill over the widget's
 * own background. Draw lets the base widget paint first, takes off the margins, then sizes one
 * textured quad by the direction or hands the inner rectangle to DrawPie. DrawPie sends its
 * triangles straight to the renderer, so it converts pixels to clip space itself. Both kinds of
 * fill are tinted with mTextColor.
 */
#include "engine/ui/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/Vec3f.h"
#include "engine/ui/WidgetDraw.h"

namespace
{
const float PI = 3.14159265358979f;
// DrawPie asks for 1 + int(32 * f) triangles, which is 33 at a fraction of 1; its arrays are sized
// by this.
const int MAX_PIE_SEGMENTS = 33;
// The fill texture is stretched over the fill's quad.
const int STRETCH_BOTH = 1 | 4;
} // namespace

ProgressBar::ProgressBar(Container* parent)
    : VX::Widget(parent), mMaximum(100), mValue(0), mDirection(DIRECTION_LEFT), mFillTexture(nullptr), mMarginLeft(0),
      mMarginTop(0), mMarginRight(0), mMarginBottom(0)
{
}

void ProgressBar::SetMargins(int left, int top, int right, int bottom)
{
    mMarginLeft = left;
    mMarginTop = top;
    mMarginRight = right;
    mMarginBottom = bottom;
}

float ProgressBar::GetFraction() const
{
    // A bar with no range to fill shows nothing rather than dividing by zero.
    if (mMaximum == 0)
        return 0.0f;
    const float f = float(mValue) / float(mMaximum);
    return std::min(1.0f, std::max(0.0f, f));
}

void ProgressBar::Draw(int x, int y)
{
    VX::Widget::Draw(x, y);
    const int ix = x + mMarginLeft;
    const int iy = y + mMarginTop;
    const int iw = mWidth - mMarginLeft - mMarginRight;
    const int ih = mHeight - mMarginTop - mMarginBottom;
    const float f = GetFraction();

    if (mDirection == DIRECTION_RADIAL)
    {
        DrawPie(ix, iy, iw, ih, f);
        return;
    }
    int fx = ix;
    int fy = iy;
    int fw = iw;
    int fh = ih;
    if (mDirection == 1 || mDirection == 2)
    {
        fw = int(f * float(iw));
        if (mFillTexture)
            fh = std::min(ih, mFillTexture->GetHeight());
    }
    else if (mDirection == DIRECTION_BOTTOM)
    {
        // With ih 40 and a fraction of 0.25 the fill is 10 high and starts 30 down, so its lower
        // edge stays on the bottom margin.
        fh = int(f * float(ih));
        fy = iy + ih - fh;
    }
    else
        fh = int(f * float(ih));
    VX::WidgetDraw::Quad(fx, fy, fw, fh, mFillTexture, STRETCH_BOTH, 0.0f, 0.0f, 1.0f, 1.0f, mTextColor);
}

void ProgressBar::DrawPie(int x, int y, int w, int h, float f)
{
    // A fraction below 1/32 gives 1 and draws nothing; one half gives 17 triangles.
    const int n = 1 + int(32.0f * f);
    if (n <= 1 || !gRenderer)
        return;
    int sw = 0;
    int sh = 0;
    gRenderer->GetScreenSize(&sw, &sh);
    if (sw <= 0 || sh <= 0)
        return;
    const float cx = float(x + w / 2);
    const float cy = float(y + h / 2);
    const float rx = float(w / 2);
    const float ry = float(h / 2);
    const auto toNdc = [sw, sh](float px, float py) {
        return VX::Vec3f(2.0f * px / float(sw) - 1.0f, 1.0f - 2.0f * py / float(sh), 0.0f);
    };

    VX::Vec3f positions[MAX_PIE_SEGMENTS * 3];
    float texCoords[MAX_PIE_SEGMENTS * 6];
    VX::RenderColor colours[MAX_PIE_SEGMENTS * 3];
    const int segments = std::min(n, MAX_PIE_SEGMENTS);
    // Screen y grows downwards, so -PI / 2 is the top of the pie and a growing angle runs
    // clockwise.
    float angle = -PI / 2.0f;
    for (int i = 0; i < segments; ++i)
    {
        const float next = angle + PI / 16.0f;
        const float c0 = std::cos(angle);
        const float s0 = std::sin(angle);
        const float c1 = std::cos(next);
        const float s1 = std::sin(next);
        positions[i * 3 + 0] = toNdc(cx + rx * c0, cy + ry * s0);
        positions[i * 3 + 1] = toNdc(cx, cy);
        positions[i * 3 + 2] = toNdc(cx + rx * c1, cy + ry * s1);
        // Maps the unit circle onto the texture: the rim point at the top gets (0.5, 0) and the
        // centre (0.5, 0.5).
        const float uv[6] = {(c0 + 1.0f) / 2.0f, (s0 + 1.0f) / 2.0f, 0.5f, 0.5f,
                             (c1 + 1.0f) / 2.0f, (s1 + 1.0f) / 2.0f};
        std::copy(uv, uv + 6, texCoords + i * 6);
        colours[i * 3 + 0] = colours[i * 3 + 1] = colours[i * 3 + 2] = mTextColor;
        angle = next;
    }
    gRenderer->SetTexture(mFillTexture, 0);
    gRenderer->DrawTriangles(positions, mFillTexture ? texCoords : nullptr, colours, segments);
}
