// Draws the main menu's pictures: the backdrop as a DXT3 DDS file (the texture
// manager reads a DDS twin before any PNG, and DXT3 keeps its alpha), and the
// button and strip images as PNG files; the map editor's loading picture, bars,
// status strip and file-menu frame; and the pavement noise of the street
// dirt, a DXT3 DDS twin of the ".tga" name the city asks for.
//
// Usage: ddsmaker <user_interface folder> [<pavement noise .dds>]

#include "DdsWriter.h"
#include "PngWriter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>


namespace
{

struct Rgba
{
    uint8_t r, g, b, a;
};

class Image
{
public:
    Image(int width, int height) : mWidth(width), mHeight(height), mPixels(size_t(width) * size_t(height) * 4, 0) {}

    void Set(int x, int y, Rgba c)
    {
        uint8_t* p = &mPixels[(size_t(y) * size_t(mWidth) + size_t(x)) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    const uint8_t* Data() const { return mPixels.data(); }

private:
    int mWidth;
    int mHeight;
    std::vector<uint8_t> mPixels; // RGBA bytes, rows top to bottom
};

bool WriteDxt3Dds(const Image& image, const std::string& path)
{
    return DdsWriter::Write(path, image.Width(), image.Height(), image.Data(), "ddsmaker");
}

bool WritePng(const Image& image, const std::string& path)
{
    return PngWriter::Write(path, image.Width(), image.Height(), image.Data(), "ddsmaker");
}

uint8_t Clamp(float v)
{
    return uint8_t(v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v));
}

// A small integer hash for the skyline's windows, so the picture is the same
// on every build.
uint32_t Hash(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Night over the city: a dusk sky over a skyline of towers with lit windows,
// darkened towards the edges.
Image DrawBackdrop()
{
    const int w = 1024, h = 768;
    Image image(w, h);
    std::vector<int> roof(w);
    for (int x = 0; x < w; ++x)
    {
        int tower = x / 37;
        int height = 170 + int(Hash(uint32_t(tower) * 7 + 3) % 260);
        if (Hash(uint32_t(tower)) % 5 == 0)
            height += 90; // a few high-rises
        roof[size_t(x)] = h - height;
    }
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            float fy = float(y) / float(h);
            float dx = (float(x) - w * 0.5f) / (w * 0.5f);
            float dy = (float(y) - h * 0.45f) / (h * 0.6f);
            float vignette = 1.0f - 0.55f * (dx * dx + dy * dy);
            Rgba c;
            if (y < roof[size_t(x)])
            {
                // Sky: deep blue at the top warming to a dim amber haze.
                float r = 12 + 70 * fy * fy, g = 16 + 36 * fy * fy, b = 40 + 24 * fy;
                c = {Clamp(r * vignette), Clamp(g * vignette), Clamp(b * vignette), 255};
            }
            else
            {
                int tower = x / 37;
                bool gap = x % 37 < 3;
                float base = gap ? 6.0f : 14.0f + float(Hash(uint32_t(tower) + 11) % 10);
                c = {Clamp(base * vignette), Clamp(base * vignette), Clamp((base + 6) * vignette), 255};
                int wx = (x % 37) - 6, wy = y - roof[size_t(x)] - 10;
                if (!gap && wx >= 0 && wx < 26 && wy >= 0 && (wx % 7) < 4 && (wy % 12) < 6)
                {
                    uint32_t window = Hash(uint32_t(tower * 977 + (wx / 7) * 31 + (wy / 12)));
                    if (window % 3 == 0)
                        c = {Clamp(210 * vignette), Clamp(170 * vignette), Clamp(90 * vignette), 255};
                }
            }
            image.Set(x, y, c);
        }
    }
    return image;
}

// A menu button: a dark steel plate with a thin rim; the lit variant has a
// brighter rim and a cool glow.
Image DrawButton(bool lit)
{
    const int w = 128, h = 32;
    Image image(w, h);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            bool rim = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            float shade = 44.0f - float(y) * 0.8f;
            Rgba c{Clamp(shade), Clamp(shade + 4), Clamp(shade + 12), 215};
            if (lit)
                c = {Clamp(shade + 10), Clamp(shade + 40), Clamp(shade + 60), 230};
            if (rim)
                c = lit ? Rgba{120, 220, 255, 255} : Rgba{90, 100, 120, 255};
            image.Set(x, y, c);
        }
    }
    return image;
}

// A strip across the screen: a vertical band of colour fading out at both
// ends; the widgets stretch it to the screen's width.
Image DrawStrip(int height, Rgba colour, int alpha)
{
    Image image(8, height);
    for (int y = 0; y < height; ++y)
    {
        float edge = std::fmin(float(y), float(height - 1 - y)) / 24.0f;
        float fade = edge > 1.0f ? 1.0f : edge;
        for (int x = 0; x < 8; ++x)
            image.Set(x, y, {colour.r, colour.g, colour.b, Clamp(float(alpha) * fade)});
    }
    return image;
}

// Speckled grime: grey blotches of a few pixels over fine grain, wrapping at
// the edges so the tiled texture shows no seams.
Image DrawPavementNoise()
{
    const int size = 128;
    Image image(size, size);
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            uint32_t blotch = Hash(uint32_t((x / 4) % (size / 4)) * 131 + uint32_t((y / 4) % (size / 4)) * 7919);
            uint32_t grain = Hash(uint32_t(x) * 92821 + uint32_t(y) * 68917 + 5);
            float grey = 120.0f + float(blotch % 70) - 35.0f + float(grain % 40) - 20.0f;
            image.Set(x, y, {Clamp(grey), Clamp(grey), Clamp(grey * 0.96f), 255});
        }
    }
    return image;
}

// The map editor's loading picture: a drafting sheet with a street grid, blocks
// and a ruler band, in the blue of a blueprint.
Image DrawEditorPicture()
{
    const int w = 512, h = 256;
    Image image(w, h);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            bool street = (x % 64) < 10 || (y % 64) < 10;
            bool fine = (x % 16) == 0 || (y % 16) == 0;
            bool block = !street && Hash(uint32_t(x / 64) * 53 + uint32_t(y / 64) * 7) % 3 != 0 && (x % 64) > 14 &&
                         (y % 64) > 14 && (x % 64) < 60 && (y % 64) < 60;
            bool rim = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
            Rgba c{18, 44, 92, 255};
            if (fine)
                c = {32, 66, 122, 255};
            if (street)
                c = {70, 110, 170, 255};
            if (block)
                c = {150, 185, 225, 255};
            if (rim)
                c = {220, 235, 250, 255};
            image.Set(x, y, c);
        }
    }
    return image;
}

// A bar's steel gradient of the given height, darkest at the far edge from the
// screen's middle; the widgets stretch it across the screen.
void DrawBarGradient(Image& image, int top, int height, bool darkAtTop)
{
    for (int y = 0; y < height; ++y)
    {
        float f = float(y) / float(height > 1 ? height - 1 : 1);
        if (!darkAtTop)
            f = 1.0f - f;
        float shade = 30.0f + 40.0f * f;
        bool rim = darkAtTop ? y == height - 1 : y == 0;
        Rgba c = rim ? Rgba{140, 160, 180, 255} : Rgba{Clamp(shade), Clamp(shade + 8), Clamp(shade + 18), 255};
        for (int x = 0; x < image.Width(); ++x)
            image.Set(x, top + y, c);
    }
}

// The editor's two bars in one image: rows 0 to 47 the mode bar at the top of
// the screen, rows 48 to 182 the main panel at the bottom.
Image DrawEditorBars()
{
    Image image(4, 183);
    DrawBarGradient(image, 0, 48, true);
    DrawBarGradient(image, 48, 135, false);
    return image;
}

// A dark plate with a light rim, for the editor's status strip and file menu.
Image DrawEditorFrame(int width, int height, int usedWidth, int usedHeight)
{
    Image image(width, height);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            bool rim = x == 0 || y == 0 || x == usedWidth - 1 || y == usedHeight - 1;
            float shade = 22.0f + 10.0f * float(y) / float(usedHeight);
            Rgba c = rim ? Rgba{110, 130, 150, 255} : Rgba{Clamp(shade), Clamp(shade + 6), Clamp(shade + 14), 230};
            image.Set(x, y, c);
        }
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3)
    {
        std::fprintf(stderr, "usage: ddsmaker <user_interface folder> [<pavement noise .dds>]\n");
        return 2;
    }
    std::string folder = argv[1];
    bool ok = WriteDxt3Dds(DrawBackdrop(), folder + "/menu/bg.dds");
    ok = WritePng(DrawButton(false), folder + "/preplay/Main_Button_Normal.png") && ok;
    ok = WritePng(DrawButton(true), folder + "/preplay/Main_Button_Over.png") && ok;
    // The screens' strips only shade the skyline behind them: a strong
    // colour would lay a band across the city.
    ok = WritePng(DrawStrip(328, {8, 30, 22, 0}, 120), folder + "/preplay/bg-green.png") && ok;
    ok = WritePng(DrawStrip(146, {8, 18, 40, 0}, 120), folder + "/preplay/bg-blue.png") && ok;
    ok = WritePng(DrawStrip(476, {10, 20, 40, 0}, 170), folder + "/chat/chat_bg.png") && ok;
    ok = WritePng(DrawEditorPicture(), folder + "/menu/editor.png") && ok;
    ok = WritePng(DrawEditorBars(), folder + "/editor/topbottom2.png") && ok;
    ok = WriteDxt3Dds(DrawEditorFrame(1024, 32, 896, 18), folder + "/editor/statusframe.dds") && ok;
    ok = WriteDxt3Dds(DrawEditorFrame(256, 64, 141, 42), folder + "/editor/filemenuframe.dds") && ok;
    if (argc == 3)
        ok = WriteDxt3Dds(DrawPavementNoise(), argv[2]) && ok;
    return ok ? 0 : 1;
}
