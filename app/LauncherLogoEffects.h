#pragma once

namespace VX
{
struct RenderColor;
}

// The growth of the logo quad during the closing flash; the flash of the
// intro leaves its last value for Launcher::RenderLightEffect.
extern float gLightEffectOffset;

// The shortest time between two frames of the start-up screens' loops; tests
// that replace the engine's clock set it to 0, since their clock does not move
// while the loop sleeps.
extern double gLogoFramePeriod;

// One screen quad of half-extents hx, hy (in -1..1 screen units), shifted up
// by j, textured with the whole texture that is set, in one colour.
void DrawLogoQuad(float hx, float hy, float j, const VX::RenderColor& colour);
