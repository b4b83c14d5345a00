/*
 * Turns widget rectangles in screen pixels into two coloured triangles for the renderer. Quad does
 * the work: it maps pixels to clip space, adjusts size and texture coordinates by the mapping
 * flags and submits the vertices, while Rect is Quad without a texture. Nothing is drawn without a
 * renderer or a screen size.
 */
#include "engine/ui/WidgetDraw.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/render/Vec3f.h"

namespace VX
{
namespace WidgetDraw
{

void GetScreenSize(int* width, int* height)
{
    *width = 0;
    *height = 0;
    if (gRenderer)
        gRenderer->GetScreenSize(width, height);
}

void GetTextureSize(Texture* texture, int* width, int* height)
{
    *width = texture ? texture->GetWidth() : 0;
    *height = texture ? texture->GetHeight() : 0;
}

void Quad(int x, int y, int width, int height, Texture* texture, int mappingFlags, float uL, float vT,
          float uR, float vB, const RenderColor& color)
{
    if (!gRenderer)
        return;
    int sw = 0;
    int sh = 0;
    gRenderer->GetScreenSize(&sw, &sh);
    if (sw <= 0 || sh <= 0)
        return;
    const float fsw = float(sw);
    const float fsh = float(sh);
    // Pixels become -1 to 1 with y pointing up: on an 800 x 600 screen, x 200 gives -0.5 and y 150
    // gives 0.5.
    const float X0 = 2.0f * float(x) / fsw - 1.0f;
    float X1 = 2.0f * float(x + width) / fsw - 1.0f;
    const float Y0 = 1.0f - 2.0f * float(y) / fsh;
    float Y1 = 1.0f - 2.0f * float(y + height) / fsh;

    int texW = 0;
    int texH = 0;
    GetTextureSize(texture, &texW, &texH);
    if (texture && texW > 0 && texH > 0)
    {
        // Only an untouched full-texture rectangle (exactly 1.0) is rescaled;
        // a rectangle the caller chose stays as it is.
        switch (mappingFlags & 3)
        {
        case 0:
        {
            // The quad shrinks to the image: a widget 100 pixels wide shows a 64 pixel texture 64
            // pixels wide, and one 32 pixels wide cuts it off at uR 0.5.
            const int q = std::min(width, texW);
            X1 = 2.0f * float(x + q) / fsw - 1.0f;
            if (uR == 1.0f)
                uR = float(q) / float(texW);
            break;
        }
        // The quad keeps its width: 128 pixels over a 64 pixel texture give uR 2.0, two repeats.
        case 2:
            if (uR == 1.0f)
                uR = float(width) / float(texW);
            break;
        default:
            break;
        }
        switch (mappingFlags & 0x0C)
        {
        case 0:
        {
            const int q = std::min(height, texH);
            Y1 = 1.0f - 2.0f * float(y + q) / fsh;
            if (vB == 1.0f)
                vB = float(q) / float(texH);
            break;
        }
        case 8:
            if (vB == 1.0f)
                vB = float(height) / float(texH);
            break;
        default:
            break;
        }
    }

    const Vec3f positions[6] = {Vec3f(X0, Y0, 0.0f), Vec3f(X0, Y1, 0.0f), Vec3f(X1, Y1, 0.0f),
                                Vec3f(X1, Y1, 0.0f), Vec3f(X1, Y0, 0.0f), Vec3f(X0, Y0, 0.0f)};
    const float texCoords[12] = {uL, vT, uL, vB, uR, vB, uR, vB, uR, vT, uL, vT};
    const RenderColor colours[6] = {color, color, color, color, color, color};
    gRenderer->SetTexture(texture, 0);
    gRenderer->DrawTriangles(positions, texture ? texCoords : nullptr, colours, 2);
}

void Rect(int x, int y, int width, int height, const RenderColor& color)
{
    // With a null texture Quad skips the mapping, so the flags and coordinates passed here have no
    // effect.
    Quad(x, y, width, height, nullptr, 0, 0.0f, 0.0f, 1.0f, 1.0f, color);
}

} // namespace WidgetDraw
} // namespace VX
