// effectart: draws the particle pictures of the world's effects (smoke, blood,
// the bullet streak, ricochet chips, the stun-hit stars, the bless and curse
// sparkles), the frames of a grenade's blast and of the fire bursting out of a
// blown-up building, and the soot a blast leaves, as DXT3 DDS files. Where the
// game asks for a ".tga" name, the texture manager reads the DDS twin drawn here.
//
// Usage: effectart <effect_textures folder>

#include "DdsWriter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
const int kSize = 64;

struct Rgba
{
    float r, g, b, a; // 0 to 1
};

uint8_t Byte(float v)
{
    return uint8_t(v <= 0.0f ? 0 : v >= 1.0f ? 255 : int(v * 255.0f + 0.5f));
}

uint32_t Hash(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// A little value noise, so puffs are not perfect discs.
float Noise(float x, float y)
{
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    const float fx = x - float(ix), fy = y - float(iy);
    auto corner = [](int cx, int cy) { return float(Hash(uint32_t(cx) * 73856093u ^ uint32_t(cy) * 19349663u) & 0xFFFF) / 65535.0f; };
    const float top = corner(ix, iy) * (1 - fx) + corner(ix + 1, iy) * fx;
    const float bottom = corner(ix, iy + 1) * (1 - fx) + corner(ix + 1, iy + 1) * fx;
    return top * (1 - fy) + bottom * fy;
}

// Draws a picture from a function of the point (-1 .. 1 on both axes).
bool Draw(const std::string& path, const std::function<Rgba(float, float)>& shade)
{
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            const float u = (float(x) + 0.5f) / kSize * 2.0f - 1.0f;
            const float v = (float(y) + 0.5f) / kSize * 2.0f - 1.0f;
            const Rgba c = shade(u, v);
            uint8_t* p = &pixels[(size_t(y) * kSize + size_t(x)) * 4];
            p[0] = Byte(c.r);
            p[1] = Byte(c.g);
            p[2] = Byte(c.b);
            p[3] = Byte(c.a);
        }
    }
    return DdsWriter::Write(path, kSize, kSize, pixels.data(), "effectart");
}

float Falloff(float d)
{
    return d >= 1.0f ? 0.0f : (1.0f - d * d) * (1.0f - d * d);
}

Rgba Smoke(float u, float v)
{
    const float d = std::sqrt(u * u + v * v);
    const float n = 0.6f + 0.4f * Noise(u * 4.0f + 9.0f, v * 4.0f + 3.0f);
    return {1.0f, 1.0f, 1.0f, Falloff(d) * n};
}

Rgba Blood(float u, float v)
{
    // A droplet, heavier below, with a darker rim.
    const float d = std::sqrt(u * u + (v - 0.1f) * (v - 0.1f) * 1.4f);
    const float n = 0.75f + 0.25f * Noise(u * 6.0f + 1.0f, v * 6.0f + 5.0f);
    const float core = 1.0f - 0.4f * d;
    return {0.9f * core, 0.08f * core, 0.06f * core, d < 0.85f ? n : Falloff((d - 0.85f) / 0.15f) * n};
}

Rgba Bullet(float u, float v)
{
    // A hot streak along u, brightest in its middle.
    const float across = std::fabs(v) * 6.0f;
    const float along = 1.0f - std::fabs(u);
    const float a = across >= 1.0f ? 0.0f : (1.0f - across) * along;
    return {1.0f, 0.92f, 0.6f + 0.4f * (1.0f - across), a};
}

Rgba Star(float u, float v, float r, float g, float b)
{
    // Four rays and a soft glow.
    const float d = std::sqrt(u * u + v * v);
    const float rays = std::fmax(Falloff(std::fabs(u) * 5.0f) * Falloff(std::fabs(v)),
                                 Falloff(std::fabs(v) * 5.0f) * Falloff(std::fabs(u)));
    const float glow = Falloff(d * 1.6f);
    const float a = std::fmin(1.0f, rays + glow);
    const float white = Falloff(d * 3.0f);
    return {r + (1 - r) * white, g + (1 - g) * white, b + (1 - b) * white, a};
}
Rgba Ricochet(float u, float v)
{
    // A white-hot chip with a short orange glow.
    const float d = std::sqrt(u * u + v * v);
    const float core = Falloff(d * 2.2f);
    const float glow = Falloff(d) * 0.6f;
    return {1.0f, 0.75f + 0.25f * core, 0.35f + 0.65f * core, std::fmin(1.0f, core + glow)};
}

Rgba StunHit(float u, float v)
{
    // Three yellow stars in a row; the quad is four times wider than high, so
    // the stars are drawn narrow here to come out round.
    const float cell = (u + 1.0f) * 1.5f;
    const float local = (cell - std::floor(cell) - 0.5f) * 2.0f * 4.0f / 3.0f;
    const Rgba star = Star(local, v, 1.0f, 0.9f, 0.15f);
    return {star.r, star.g, star.b, star.a};
}
// One frame of a fireball at phase t (0 just lit, 1 gone): a white-hot core
// that swells and cools through yellow and orange into thin grey smoke.
// seed varies the billows between the two burst sequences.
Rgba Fireball(float u, float v, float t, float seed)
{
    const float d = std::sqrt(u * u + v * v);
    const float radius = 0.35f + 0.6f * std::sqrt(t);
    const float billow = 0.75f + 0.25f * Noise(u * 5.0f + seed + t * 3.0f, v * 5.0f - seed);
    const float edge = d / (radius * billow);
    if (edge >= 1.0f)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    const float heat = (1.0f - t) * (1.0f - edge * 0.7f);
    const float r = std::fmin(1.0f, 0.35f + 1.6f * heat);
    const float g = std::fmin(1.0f, 0.3f + 1.2f * heat * heat);
    const float b = std::fmin(1.0f, 0.28f + 0.9f * heat * heat * heat);
    const float alpha = Falloff(edge) * (t < 0.7f ? 1.0f : (1.0f - t) / 0.3f);
    return {r, g, b, alpha};
}

Rgba Soot(float u, float v)
{
    // A dark splash, ragged at its rim.
    const float d = std::sqrt(u * u + v * v) / (0.8f + 0.2f * Noise(u * 6.0f + 2.0f, v * 6.0f + 7.0f));
    return {0.05f, 0.04f, 0.04f, Falloff(d) * 0.9f};
}

bool DrawSequence(const std::string& format, int count, float seed)
{
    bool ok = true;
    for (int i = 0; i < count; ++i)
    {
        char number[16];
        std::snprintf(number, sizeof number, "%02d", i);
        std::string name = format;
        name.replace(name.find("%02d"), 4, number);
        const float t = float(i) / float(count - 1);
        ok = Draw(name, [t, seed](float u, float v) { return Fireball(u, v, t, seed); }) && ok;
    }
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: effectart <effect_textures folder>\n");
        return 2;
    }
    const std::string particles = std::string(argv[1]) + "/particles/";
    bool ok = Draw(particles + "emission_0000.dds", Smoke);
    ok = Draw(particles + "blood.dds", Blood) && ok;
    ok = Draw(particles + "bullet.dds", Bullet) && ok;
    ok = Draw(particles + "ricochet.dds", Ricochet) && ok;
    ok = Draw(particles + "STUNHIT.dds", StunHit) && ok;
    ok = Draw(particles + "Bless/Bless.dds", [](float u, float v) { return Star(u, v, 1.0f, 0.85f, 0.3f); }) && ok;
    ok = Draw(particles + "Curse/Curse.dds", [](float u, float v) { return Star(u, v, 0.55f, 0.2f, 0.8f); }) && ok;
    const std::string effects = std::string(argv[1]) + "/";
    ok = DrawSequence(effects + "grenade/grenade_%02d.dds", 20, 0.0f) && ok;
    ok = DrawSequence(effects + "Shop_explosion/Shop_explosion_%02d.dds", 32, 11.0f) && ok;
    ok = DrawSequence(effects + "Shop_explosion_01/Shop_explosion_%02d.dds", 35, 23.0f) && ok;
    ok = Draw(effects + "Grenade_soot/Grenade_soot_64.dds", Soot) && ok;
    return ok ? 0 : 1;
}
