// Draws the game's icon: a gangster's hat in a family red, on a dark rounded
// tile with a gold rim. One picture is drawn at 256 x 256 with four samples a
// pixel and scaled down by averaging for the smaller desktop sizes, so every
// size is the same picture.
//
// Usage: iconart <folder>
// Writes tarnwick_<size>.png for 16, 24, 32, 48, 64, 128 and 256, and
// tarnwick.bmp (64 x 64, 32-bit with alpha) for the game's window.

#include "PngWriter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
const int kSize = 256;

struct Rgba
{
    double r, g, b, a;
};

// Straight alpha over straight alpha.
Rgba Over(const Rgba& top, const Rgba& under)
{
    const double a = top.a + under.a * (1.0 - top.a);
    if (a <= 0.0)
        return {0, 0, 0, 0};
    auto mix = [&](double t, double u) { return (t * top.a + u * under.a * (1.0 - top.a)) / a; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

bool InRoundedSquare(double x, double y, double inset, double radius)
{
    const double lo = inset + radius, hi = kSize - inset - radius;
    const double dx = x < lo ? lo - x : (x > hi ? x - hi : 0.0);
    const double dy = y < lo ? lo - y : (y > hi ? y - hi : 0.0);
    return x >= inset && y >= inset && x <= kSize - inset && y <= kSize - inset && dx * dx + dy * dy <= radius * radius;
}

bool InEllipse(double x, double y, double cx, double cy, double rx, double ry)
{
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

// The hat: a wide brim, a crown narrowing to a pinched top with a dent, and a
// band above the brim.
enum EPart
{
    NONE,
    BRIM,
    CROWN,
    BAND,
    DENT
};

EPart HatPart(double x, double y)
{
    const double cx = 128.0;
    if (y >= 96.0 && y <= 162.0)
    {
        // The crown's sides lean in towards the top.
        const double t = (162.0 - y) / 66.0;
        const double half = 62.0 - 14.0 * t;
        if (std::fabs(x - cx) <= half)
        {
            if (y < 112.0 && std::fabs(x - cx) < 10.0 + 10.0 * (112.0 - y) / 16.0 && y < 106.0)
                return DENT;
            return y >= 140.0 ? BAND : CROWN;
        }
    }
    if (InEllipse(x, y, cx, 98.0, 48.0, 14.0))
        return CROWN;
    if (InEllipse(x, y, cx, 170.0, 104.0, 22.0) && !InEllipse(x, y, cx, 158.0, 84.0, 12.0))
        return BRIM;
    if (InEllipse(x, y, cx, 166.0, 104.0, 18.0))
        return BRIM;
    return NONE;
}

Rgba Sample(double x, double y)
{
    Rgba pixel = {0, 0, 0, 0};
    if (InRoundedSquare(x, y, 8.0, 44.0))
        pixel = {0.78, 0.62, 0.22, 1.0};
    if (InRoundedSquare(x, y, 16.0, 36.0))
    {
        // A dark tile, lighter towards the top like a street lamp above it.
        const double light = 0.10 + 0.12 * (1.0 - y / kSize);
        pixel = {light * 1.2, light, light * 0.9, 1.0};
    }
    const Rgba shadow = {0.0, 0.0, 0.0, 0.55};
    if (HatPart(x - 6.0, y - 8.0) != NONE && InRoundedSquare(x, y, 16.0, 36.0))
        pixel = Over(shadow, pixel);
    switch (HatPart(x, y))
    {
    case BRIM:
    case CROWN:
        pixel = {0.62 - 0.18 * (y / kSize), 0.08, 0.08, 1.0};
        break;
    case DENT:
        pixel = {0.36, 0.04, 0.04, 1.0};
        break;
    case BAND:
        pixel = {0.10, 0.08, 0.07, 1.0};
        break;
    case NONE:
        break;
    }
    // A stripe of gold on the band.
    if (HatPart(x, y) == BAND && y >= 149.0 && y <= 153.0)
        pixel = {0.85, 0.70, 0.30, 1.0};
    return pixel;
}

std::vector<Rgba> Draw()
{
    std::vector<Rgba> image(size_t(kSize) * kSize);
    const double offsets[4][2] = {{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            Rgba sum = {0, 0, 0, 0};
            for (const auto& o : offsets)
            {
                Rgba s = Sample(x + o[0], y + o[1]);
                sum.r += s.r * s.a;
                sum.g += s.g * s.a;
                sum.b += s.b * s.a;
                sum.a += s.a;
            }
            Rgba& p = image[size_t(y) * kSize + x];
            p = sum.a > 0.0 ? Rgba{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / 4.0} : Rgba{0, 0, 0, 0};
        }
    return image;
}

// Averages whole blocks of the big picture (every size divides 256 but 24 and
// 48, which take the nearest blocks).
std::vector<uint8_t> Scaled(const std::vector<Rgba>& image, int size)
{
    std::vector<uint8_t> out(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const int x0 = x * kSize / size, x1 = (x + 1) * kSize / size;
            const int y0 = y * kSize / size, y1 = (y + 1) * kSize / size;
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                {
                    const Rgba& p = image[size_t(sy) * kSize + sx];
                    r += p.r * p.a;
                    g += p.g * p.a;
                    b += p.b * p.a;
                    a += p.a;
                }
            const double n = double((x1 - x0) * (y1 - y0));
            uint8_t* o = &out[(size_t(y) * size + x) * 4];
            auto byte = [](double v) { return uint8_t(std::lround(std::fmin(std::fmax(v, 0.0), 1.0) * 255.0)); };
            o[0] = a > 0 ? byte(r / a) : 0;
            o[1] = a > 0 ? byte(g / a) : 0;
            o[2] = a > 0 ? byte(b / a) : 0;
            o[3] = byte(a / n);
        }
    return out;
}

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A bottom-up 32-bit BMP with a version 4 header and bit masks, which keeps
// the alpha channel.
bool WriteBmp(const std::string& path, int size, const std::vector<uint8_t>& rgba)
{
    const uint32_t headerBytes = 14 + 108, pixelBytes = uint32_t(size) * uint32_t(size) * 4;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, headerBytes + pixelBytes);
    Put32(out, 0);
    Put32(out, headerBytes);
    Put32(out, 108);
    Put32(out, uint32_t(size));
    Put32(out, uint32_t(size));
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 3); // bit fields
    Put32(out, pixelBytes);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0x00FF0000u);
    Put32(out, 0x0000FF00u);
    Put32(out, 0x000000FFu);
    Put32(out, 0xFF000000u);
    Put32(out, 0x73524742u); // sRGB
    for (int i = 0; i < 12; ++i)
        Put32(out, 0);
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x)
        {
            const uint8_t* p = &rgba[(size_t(y) * size + x) * 4];
            out.push_back(p[2]);
            out.push_back(p[1]);
            out.push_back(p[0]);
            out.push_back(p[3]);
        }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
    {
        std::fprintf(stderr, "iconart: cannot write %s\n", path.c_str());
        return false;
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && written;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: iconart <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::vector<Rgba> image = Draw();
    for (int size : {16, 24, 32, 48, 64, 128, 256})
    {
        const std::vector<uint8_t> pixels = Scaled(image, size);
        if (!PngWriter::Write(folder + "/tarnwick_" + std::to_string(size) + ".png", size, size, pixels.data(),
                              "iconart"))
            return 1;
    }
    return WriteBmp(folder + "/tarnwick.bmp", 64, Scaled(image, 64)) ? 0 : 1;
}
