/*
 * Computes small pictures from distance, angle and grid formulas and writes them out as PNG files.
 * Each drawing function fills a fresh Picture, which starts fully transparent, so a pixel it skips
 * stays see-through. DrawMinimapArt runs them in turn and passes each result straight to
 * Picture::Write, which hands the bytes to PngWriter. The drawing functions share no state, so
 * none depends on another having run first.
 */
#include "MinimapArt.h"

#include "PngWriter.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
struct Rgba
{
    uint8_t r, g, b, a;
};

struct Picture
{
    Picture(int width, int height) : w(width), h(height), pixels(size_t(width) * height * 4, 0) {}

    // Overwrites the pixel, alpha included, without blending, so the last call for a spot wins.
    // Coordinates outside the picture are ignored.
    void Put(int x, int y, Rgba c)
    {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        uint8_t* p = &pixels[(size_t(y) * w + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }

    bool Write(const std::string& path, const char* tool) const
    {
        return PngWriter::Write(path, w, h, pixels.data(), tool);
    }

    int w;
    int h;
    std::vector<uint8_t> pixels;
};

double Distance(double x, double y, double cx, double cy)
{
    return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
}

// A brass-edged dark ring round the disc with a notch at the top, where the
// camera looks.
Picture Frame()
{
    Picture image(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
        {
            // Adding 0.5 measures from the pixel's centre. Columns 127 and 128 then both lie 0.5
            // from the middle, which keeps the ring symmetric.
            const double d = Distance(x + 0.5, y + 0.5, 128.0, 128.0);
            if (d < 100.0 || d > 124.0)
                continue;
            Rgba c{52, 48, 44, 255};
            if (d < 102.0 || d > 121.5)
                c = Rgba{176, 142, 72, 255};
            image.Put(x, y, c);
        }
    // Drawn after the ring so that it covers the brass. Row 4 spans x 118 to 137 and row 13 only
    // 127 to 128, a wedge pointing inwards from the ring's outer edge.
    for (int y = 4; y < 14; ++y)
        for (int x = 128 - (14 - y); x < 128 + (14 - y); ++x)
            image.Put(x, y, Rgba{230, 235, 200, 255});
    return image;
}

// The ground under the discs: a dark round plate with faint rings.
Picture Base()
{
    Picture image(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
        {
            const double d = Distance(x + 0.5, y + 0.5, 128.0, 128.0);
            if (d > 124.0)
                continue;
            // The remainder drops below 1 at distances 0, 24, 48, 72, 96 and 120, giving a dot in
            // the middle and five rings.
            const bool ring = std::fmod(d, 24.0) < 1.0;
            const uint8_t v = ring ? 40 : 20;
            image.Put(x, y, Rgba{v, v, uint8_t(v + 6), 255});
        }
    return image;
}

// frames x 16 frames of a ring that grows and fades.
Picture Strip(int frames, Rgba colour, bool diamond)
{
    Picture image(16 * frames, 16);
    for (int f = 0; f < frames; ++f)
    {
        // With 8 frames the radius runs from 2.0 to 7.5, so the ring ends near the cell's edge.
        const double radius = 2.0 + 5.5 * double(f) / double(frames - 1);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const double dx = x + 0.5 - 8.0, dy = y + 0.5 - 8.0;
                // The sum of the two offsets gives a diamond outline where the root gives a
                // circle.
                const double d = diamond ? std::fabs(dx) + std::fabs(dy) : std::sqrt(dx * dx + dy * dy);
                const bool core = d < 2.0;
                if (std::fabs(d - radius) < 1.1 || core)
                {
                    Rgba c = colour;
                    // The core keeps full alpha while the ring fades: frame 3 of 8 gives 255 - 450
                    // / 7 = 191, the last frame 105.
                    if (!core)
                        c.a = uint8_t(255 - 150 * f / (frames - 1));
                    image.Put(16 * f + x, y, c);
                }
            }
    }
    return image;
}

// A five-pointed star, white: the family's colour tints it.
Picture BossMarker()
{
    Picture image(16, 16);
    const double pi = 3.14159265358979;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const double dx = x + 0.5 - 8.0, dy = y + 0.5 - 8.0;
            const double d = std::sqrt(dx * dx + dy * dy);
            // The quarter turn puts angle 0 straight up, as y grows downwards, so one point of the
            // star faces the top.
            const double a = std::atan2(dy, dx) + pi / 2.0;
            const double spike = 0.5 + 0.5 * std::cos(5.0 * a);
            // The edge lies 7.5 out at a point and 3.2 in a notch. Squaring narrows the points:
            // halfway, spike 0.5 gives 4.275 rather than 5.35.
            const double edge = 3.2 + 4.3 * spike * spike;
            if (d <= edge)
                image.Put(x, y, d > edge - 1.2 ? Rgba{40, 40, 40, 255} : Rgba{255, 255, 255, 255});
        }
    return image;
}

// A plain white disc, the same in all directions. Its radius of 3.6 reaches just the two middle
// pixels on each side of the cell.
Picture BossArrow()
{
    Picture image(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (Distance(x + 0.5, y + 0.5, 4.0, 4.0) <= 3.6)
                image.Put(x, y, Rgba{255, 255, 255, 255});
    return image;
}

// Column 0 road (a centre line along the piece), 1 pavement (flag stones),
// 2 grating (bars across), 3 canal water; row r is the piece turned by r
// quarter turns.
Picture Tiles()
{
    Picture image(64, 32);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 8; ++column)
            for (int j = 0; j < 8; ++j)
                for (int i = 0; i < 8; ++i)
                {
                    // Odd quarter turns run the piece's lines down the cell.
                    const int across = row % 2 == 1 ? i : j;
                    Rgba c{90, 90, 90, 255};
                    switch (column)
                    {
                    case 0:
                        c = (across == 3 || across == 4) ? Rgba{200, 190, 90, 255} : Rgba{70, 70, 74, 255};
                        break;
                    case 1:
                        c = ((i % 4 == 0) || (j % 4 == 0)) ? Rgba{120, 118, 112, 255} : Rgba{150, 148, 140, 255};
                        break;
                    case 2:
                        c = (across % 2 == 0) ? Rgba{40, 40, 40, 255} : Rgba{110, 110, 110, 255};
                        break;
                    case 3:
                        c = Rgba{40, 80, uint8_t(150 + 10 * ((i + j) % 3)), 255};
                        break;
                    // Columns 4 to 7 have no pattern and become flat grey.
                    default:
                        c = Rgba{90, 90, 90, 255};
                        break;
                    }
                    image.Put(column * 8 + i, row * 8 + j, c);
                }
    return image;
}
} // namespace

// The folder is joined to the names as it stands, so it must end in a separator: "out" would give
// "outminimap.png".
bool DrawMinimapArt(const std::string& folder, const char* tool)
{
    bool ok = Frame().Write(folder + "minimap.png", tool);
    // The write stands before "&& ok" so that it still runs after an earlier failure. One failed
    // picture makes the result false but does not stop the rest.
    ok = Base().Write(folder + "minimap_bottom.png", tool) && ok;
    ok = Strip(8, Rgba{255, 60, 40, 255}, false).Write(folder + "alert.png", tool) && ok;
    ok = Strip(8, Rgba{40, 140, 255, 255}, true).Write(folder + "prospect_notice.png", tool) && ok;
    ok = BossMarker().Write(folder + "boss_marker.png", tool) && ok;
    ok = BossArrow().Write(folder + "boss_marker_arrow.png", tool) && ok;
    ok = Tiles().Write(folder + "tiles.png", tool) && ok;
    return ok;
}
