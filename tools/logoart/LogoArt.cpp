// Draws the start-up pictures of the game as PNG files: the maker's logo, the
// loading pictures, the 20 frames of the animated title logo with a glint that
// runs across the letters, the soft light mask of the closing flash, and the
// default mouse cursor, and the lobby's corner mark. Letters come from a small block alphabet of our own,
// so the pictures need no font files.
//
// Usage: logoart <user_interface folder>

#include "PngWriter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

struct Rgba
{
    uint8_t r, g, b, a;
};
static_assert(sizeof(Rgba) == 4, "pixels are handed to the PNG writer as packed RGBA bytes");

class Image
{
public:
    Image(int width, int height, Rgba fill)
        : mWidth(width), mHeight(height), mPixels(size_t(width) * size_t(height), fill)
    {
    }

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

    void Set(int x, int y, Rgba c)
    {
        if (x >= 0 && y >= 0 && x < mWidth && y < mHeight)
            mPixels[size_t(y) * size_t(mWidth) + size_t(x)] = c;
    }

    Rgba Get(int x, int y) const { return mPixels[size_t(y) * size_t(mWidth) + size_t(x)]; }

    void FillRect(int x0, int y0, int x1, int y1, Rgba c)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                Set(x, y, c);
    }

    bool WritePng(const std::string& path) const
    {
        return PngWriter::Write(path, mWidth, mHeight, reinterpret_cast<const uint8_t*>(mPixels.data()), "logoart");
    }

private:
    int mWidth;
    int mHeight;
    std::vector<Rgba> mPixels;
};

// A block alphabet, five cells wide and seven high; '#' is a filled cell.
struct Glyph
{
    char letter;
    const char* rows[7];
};

const Glyph kGlyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".####", "#....", "#....", "#....", "#....", "#....", ".####"}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'G', {".####", "#....", "#....", "#.###", "#...#", "#...#", ".###."}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
};

const Glyph* FindGlyph(char letter)
{
    for (const Glyph& g : kGlyphs)
        if (g.letter == letter)
            return &g;
    return nullptr;
}

// Width in pixels of a text drawn with cells of the given size.
int TextWidth(const std::string& text, int cell)
{
    return text.empty() ? 0 : int(text.size()) * 6 * cell - cell;
}

// Calls plot(x, y) for every pixel of every filled cell, text's left top at (x0, y0).
template <typename Plot>
void ForEachTextPixel(const std::string& text, int x0, int y0, int cell, Plot plot)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        const Glyph* g = FindGlyph(text[i]);
        if (!g)
            continue;
        int gx = x0 + int(i) * 6 * cell;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (g->rows[row][col] == '#')
                    for (int y = 0; y < cell; ++y)
                        for (int x = 0; x < cell; ++x)
                            plot(gx + col * cell + x, y0 + row * cell + y);
    }
}

void DrawText(Image& image, const std::string& text, int x0, int y0, int cell, Rgba colour, Rgba shadow)
{
    int offset = cell / 3 > 0 ? cell / 3 : 1;
    ForEachTextPixel(text, x0 + offset, y0 + offset, cell, [&](int x, int y) { image.Set(x, y, shadow); });
    ForEachTextPixel(text, x0, y0, cell, [&](int x, int y) { image.Set(x, y, colour); });
}

void DrawTextCentred(Image& image, const std::string& text, int centreX, int y0, int cell, Rgba colour, Rgba shadow)
{
    DrawText(image, text, centreX - TextWidth(text, cell) / 2, y0, cell, colour, shadow);
}

uint8_t Clamp(double v)
{
    return uint8_t(v < 0.0 ? 0.0 : (v > 255.0 ? 255.0 : v));
}

// A vertical gradient from top to bottom colour.
void FillGradient(Image& image, Rgba top, Rgba bottom)
{
    for (int y = 0; y < image.Height(); ++y)
    {
        double t = image.Height() > 1 ? double(y) / double(image.Height() - 1) : 0.0;
        Rgba c = {Clamp(top.r + (bottom.r - top.r) * t), Clamp(top.g + (bottom.g - top.g) * t),
                  Clamp(top.b + (bottom.b - top.b) * t), Clamp(top.a + (bottom.a - top.a) * t)};
        image.FillRect(0, y, image.Width(), y + 1, c);
    }
}

// The maker's logo: a lantern emblem over the studio's name, on the part of a
// 1024 x 512 picture that the start-up shows (x 112 to 912).
bool MakerLogo(const std::string& folder)
{
    Image image(1024, 512, {0, 0, 0, 255});
    const int cx = 512, cy = 190;
    for (int y = 0; y < 512; ++y)
        for (int x = 112; x < 912; ++x)
        {
            double dx = x - cx, dy = y - cy;
            double d = std::sqrt(dx * dx + dy * dy);
            if (d < 150.0 && d > 138.0)
                image.Set(x, y, {196, 152, 70, 255});
            else if (d <= 138.0)
            {
                double glow = 1.0 - d / 138.0;
                image.Set(x, y, {Clamp(40 + 200 * glow * glow), Clamp(22 + 150 * glow * glow), Clamp(8 + 40 * glow), 255});
            }
        }
    // The lantern's frame: a cap, two posts and a base.
    Rgba iron = {28, 24, 22, 255};
    image.FillRect(cx - 46, cy - 92, cx + 46, cy - 76, iron);
    image.FillRect(cx - 14, cy - 112, cx + 14, cy - 92, iron);
    image.FillRect(cx - 46, cy - 76, cx - 34, cy + 80, iron);
    image.FillRect(cx + 34, cy - 76, cx + 46, cy + 80, iron);
    image.FillRect(cx - 58, cy + 80, cx + 58, cy + 96, iron);
    image.FillRect(cx - 4, cy - 40, cx + 4, cy + 40, {255, 236, 170, 255}); // the flame's core
    DrawTextCentred(image, "LANTERN HOUSE", cx, 380, 8, {230, 235, 200, 255}, {60, 40, 16, 255});
    return image.WritePng(folder + "/startup/lanternhouse.png");
}

// The loading picture: a 512 x 128 strip with the word and a row of street lights.
bool LoaderPicture(const std::string& folder)
{
    Image image(512, 128, {0, 0, 0, 0});
    FillGradient(image, {12, 14, 22, 230}, {34, 26, 18, 230});
    for (int i = 0; i < 8; ++i)
    {
        int x = 32 + i * 64;
        image.FillRect(x - 1, 96, x + 1, 124, {70, 70, 76, 255});
        image.FillRect(x - 4, 92, x + 4, 96, {255, 214, 120, 255});
    }
    DrawTextCentred(image, "LOADING", 256, 26, 7, {230, 235, 200, 255}, {0, 0, 0, 255});
    return image.WritePng(folder + "/startup/loaderpic.png");
}

// The title written large in warm brass, with an optional glint band at x.
void TitleLetters(Image& image, int cell, double glintX)
{
    const std::string title = "TARNWICK";
    int x0 = (image.Width() - TextWidth(title, cell)) / 2;
    int y0 = (image.Height() - 7 * cell) / 2;
    DrawText(image, title, x0, y0, cell, {0, 0, 0, 0}, {40, 8, 8, 255});
    ForEachTextPixel(title, x0, y0, cell, [&](int x, int y) {
        double shade = 0.65 + 0.35 * (1.0 - double(y - y0) / double(7 * cell));
        double glint = std::exp(-((x - glintX) * (x - glintX)) / 180.0);
        image.Set(x, y, {Clamp(200 * shade + 90 * glint), Clamp(150 * shade + 110 * glint), Clamp(60 * shade + 150 * glint), 255});
    });
}

// The picture of the skipped start-up and of the closing flash.
bool LogoLoadingPicture(const std::string& folder)
{
    Image image(512, 512, {0, 0, 0, 255});
    Image title(512, 128, {0, 0, 0, 0});
    TitleLetters(title, 10, -1000.0);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 512; ++x)
            if (title.Get(x, y).a > 0)
                image.Set(x, 160 + y, title.Get(x, y));
    DrawTextCentred(image, "LOADING", 256, 330, 4, {230, 235, 200, 255}, {0, 0, 0, 255});
    return image.WritePng(folder + "/startup/tw-logo-loading.png");
}

// The 20 frames of the animated logo: a glint runs once across the letters.
bool LogoFrames(const std::string& folder)
{
    for (int frame = 1; frame <= 20; ++frame)
    {
        Image image(512, 128, {0, 0, 0, 0});
        TitleLetters(image, 10, -60.0 + frame * 32.0);
        char name[64];
        std::snprintf(name, sizeof name, "/startup/tarnwick_logo/logo_%02d.png", frame);
        if (!image.WritePng(folder + name))
            return false;
    }
    return true;
}

// The light mask: a soft round glow, brightest in the middle, added over the logo.
bool LightMask(const std::string& folder)
{
    Image image(256, 256, {0, 0, 0, 255});
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
        {
            double dx = (x - 127.5) / 127.5, dy = (y - 127.5) / 127.5;
            double d = std::sqrt(dx * dx + dy * dy);
            double v = d >= 1.0 ? 0.0 : (1.0 - d) * (1.0 - d);
            image.Set(x, y, {Clamp(255 * v), Clamp(235 * v), Clamp(190 * v), 255});
        }
    return image.WritePng(folder + "/startup/tw-mask.png");
}

// The lobby's corner mark, 117 x 27: who carries the online games, in letters
// on clear so that it reads as a name and not as a button.
bool OnlineMark(const std::string& folder)
{
    Image image(117, 27, {0, 0, 0, 0});
    DrawTextCentred(image, "ONLINE PLAY BY", 58, 1, 1, {150, 160, 170, 255}, {0, 0, 0, 255});
    DrawTextCentred(image, "TARNWICK", 58, 11, 2, {236, 196, 96, 255}, {40, 26, 8, 255});
    return image.WritePng(folder + "/preplay/powered_by_tarnwick.png");
}

// The mouse cursor: an arrow with its tip at the top left pixel.
bool Cursor(const std::string& folder)
{
    Image image(32, 32, {0, 0, 0, 0});
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x <= y * 2 / 3; ++x)
        {
            bool edge = x == 0 || x == y * 2 / 3 || y == 21;
            image.Set(x, y, edge ? Rgba{0, 0, 0, 255} : Rgba{236, 224, 188, 255});
        }
    for (int y = 14; y < 28; ++y)
        for (int x = 5 + (y - 14) / 3; x < 9 + (y - 14) / 3; ++x)
            image.Set(x, y, x == 5 + (y - 14) / 3 || x == 8 + (y - 14) / 3 || y == 27 ? Rgba{0, 0, 0, 255}
                                                                                        : Rgba{236, 224, 188, 255});
    return image.WritePng(folder + "/cursor_default.png");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: logoart <user_interface folder>\n");
        return 2;
    }
    std::string folder = argv[1];
    bool ok = MakerLogo(folder) && LoaderPicture(folder) && LogoLoadingPicture(folder) && LogoFrames(folder) &&
              LightMask(folder) && Cursor(folder) && OnlineMark(folder);
    return ok ? 0 : 1;
}
