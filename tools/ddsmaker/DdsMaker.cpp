// Draws the main menu's pictures: the backdrop as a DXT3 DDS file (the texture
// manager reads a DDS twin before any PNG, and DXT3 keeps its alpha), and the
// button and strip images as PNG files; and the pavement noise of the street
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
    ok = WritePng(DrawStrip(328, {20, 120, 60, 0}, 110), folder + "/preplay/bg-green.png") && ok;
    ok = WritePng(DrawStrip(146, {20, 70, 140, 0}, 120), folder + "/preplay/bg-blue.png") && ok;
    ok = WritePng(DrawStrip(476, {10, 20, 40, 0}, 170), folder + "/chat/chat_bg.png") && ok;
    if (argc == 3)
        ok = WriteDxt3Dds(DrawPavementNoise(), argv[2]) && ok;
    return ok ? 0 : 1;
}
