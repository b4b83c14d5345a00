#pragma once

namespace VX
{
struct RenderColor;
}

// The growth of the logo quad during the closing flash; the flash of the
// intro leaves its last value for Launcher::RenderLightEffect.
extern float gLightEffectOffset;

// One screen quad of half-extents hx, hy (in -1..1 screen units), shifted up
// by j, textured with the whole texture that is set, in one colour.
void DrawLogoQuad(float hx, float hy, float j, const VX::RenderColor& colour);
