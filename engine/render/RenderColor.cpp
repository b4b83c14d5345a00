#include "engine/render/RenderColor.h"

namespace VX
{

namespace
{
uint8_t Saturate(int v)
{
    return uint8_t(v > 255 ? 255 : v);
}
uint8_t ClampAtZero(int v)
{
    return uint8_t(v < 0 ? 0 : v);
}
// Truncated toward zero, then only the low 8 bits kept: results above 255 wrap
// (300 becomes 44), so callers scale by factors that keep them in range.
uint8_t ScaleWrapping(uint8_t v, float f)
{
    float scaled = float(v) * f;
    // Out-of-range float to int conversion is undefined; such results wrap to
    // an unspecified byte, so pin them to 0 instead.
    if (!(scaled > -2147483648.0f && scaled < 2147483648.0f))
        return 0;
    return uint8_t(uint32_t(int32_t(scaled)) & 0xFFu);
}
} // namespace

RenderColor RenderColor::operator*(float f) const
{
    return RenderColor(ScaleWrapping(r, f), ScaleWrapping(g, f), ScaleWrapping(b, f), 255);
}

RenderColor RenderColor::operator+(const RenderColor& c) const
{
    return RenderColor(Saturate(r + c.r), Saturate(g + c.g), Saturate(b + c.b), Saturate(a + c.a));
}

RenderColor RenderColor::operator-(const RenderColor& c) const
{
    return RenderColor(ClampAtZero(r - c.r), ClampAtZero(g - c.g), ClampAtZero(b - c.b), ClampAtZero(a - c.a));
}

} // namespace VX
