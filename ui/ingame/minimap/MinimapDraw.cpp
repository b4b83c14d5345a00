/*
 * Holds the screen check, pixel conversion and texture setup that the minimap widgets use;
 * GetScreen must succeed before ToScreen, which divides by the size.
 */
#include "ui/ingame/minimap/MinimapDraw.h"

#include "engine/render/Renderer.h"
#include "engine/ui/WidgetDraw.h"

namespace MinimapDraw
{
bool GetScreen(int* width, int* height)
{
    *width = 0;
    *height = 0;
    if (gRenderer == nullptr)
        return false;
    VX::WidgetDraw::GetScreenSize(width, height);
    return *width > 0 && *height > 0;
}

VX::Vec3f ToScreen(float x, float y, int width, int height)
{
    // On a 1024 x 768 screen, pixel (256, 192) becomes (-0.5, 0.5).
    return VX::Vec3f(2.0f * x / float(width) - 1.0f, 1.0f - 2.0f * y / float(height), 0.0f);
}

void SetWrapping(VX::Texture* texture)
{
    if (texture == nullptr)
        return;
    texture->mAddressU = VX::Texture::ADDRESS_WRAP;
    texture->mAddressV = VX::Texture::ADDRESS_WRAP;
}
} // namespace MinimapDraw
