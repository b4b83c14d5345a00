#pragma once

#include "engine/render/RenderColor.h"

namespace VX
{
class Texture;

// The few renderer calls the widgets draw with, in pixels of the screen.
namespace WidgetDraw
{
// Screen size in pixels; 0 x 0 while no renderer exists.
void GetScreenSize(int* width, int* height);
// Texture size in pixels; 0 x 0 for null.
void GetTextureSize(Texture* texture, int* width, int* height);
// The widget quad: top-left at x, y, width x height pixels, the texture
// rectangle adjusted by the mapping flags, every vertex in the given colour.
void Quad(int x, int y, int width, int height, Texture* texture, int mappingFlags, float uL, float vT,
          float uR, float vB, const RenderColor& color);
// An untextured rectangle in one colour.
void Rect(int x, int y, int width, int height, const RenderColor& color);
} // namespace WidgetDraw

} // namespace VX
