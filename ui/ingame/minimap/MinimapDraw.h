#pragma once

#include "engine/render/Vec3f.h"

namespace VX
{
class Texture;
}

// What the minimap's widgets share when they draw themselves.
namespace MinimapDraw
{
// The screen's size; false without a renderer or a screen to draw on.
bool GetScreen(int* width, int* height);
// A screen pixel in the renderer's -1..1 range, y up.
VX::Vec3f ToScreen(float x, float y, int width, int height);
// The discs read their pictures wrapping round; null is left alone.
void SetWrapping(VX::Texture* texture);
} // namespace MinimapDraw
