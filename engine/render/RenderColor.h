#pragma once

#include <cstdint>

namespace VX
{

// A colour as the renderer receives it: four bytes r, g, b, a in this order.
struct RenderColor
{
    uint8_t r, g, b, a;

    RenderColor() {}
    RenderColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) : r(red), g(green), b(blue), a(alpha) {}
    // v is read as 0xRRGGBBAA.
    explicit RenderColor(uint32_t v)
        : r(uint8_t(v >> 24)), g(uint8_t(v >> 16)), b(uint8_t(v >> 8)), a(uint8_t(v)) {}

    // The packed form the renderer takes: 0xAABBGGRR.
    operator int() const
    {
        return int(uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24));
    }

    RenderColor operator*(float f) const;
    RenderColor operator+(const RenderColor& c) const;
    RenderColor operator-(const RenderColor& c) const;
};

} // namespace VX
