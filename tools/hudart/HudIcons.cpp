#include "HudIcons.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
struct Rgb
{
    uint8_t r, g, b;
};

const Rgb kCream{230, 235, 200};
const Rgb kWhite{250, 250, 250};
const Rgb kRed{200, 30, 30};
const Rgb kBrass{214, 172, 70};
const Rgb kBrassDark{150, 110, 40};
const Rgb kCopper{190, 100, 50};
const Rgb kSteel{170, 176, 184};
const Rgb kSteelDark{100, 106, 116};
const Rgb kGreen{60, 150, 70};
const Rgb kDarkGreen{30, 90, 40};
const Rgb kBrown{120, 74, 40};
const Rgb kGold{235, 190, 60};
const Rgb kSkin{222, 178, 140};

struct Point
{
    float x, y;
};

using Shape = std::function<bool(float, float)>;

// Paints shapes with 4 x 4 samples a pixel, each shape over what is already
// there, and finally lays a dark outline around the whole picture.
class Canvas
{
public:
    explicit Canvas(IconPicture& out) : mOut(out) {}

    void Fill(const Shape& inside, Rgb c, float opacity = 1.0f)
    {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
            {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        if (inside(float(x) + (float(sx) + 0.5f) / 4.0f, float(y) + (float(sy) + 0.5f) / 4.0f))
                            ++hits;
                if (hits > 0)
                    Blend(x, y, c, opacity * float(hits) / 16.0f);
            }
    }

    void Rect(float x0, float y0, float x1, float y1, Rgb c)
    {
        Fill([=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, c);
    }

    void RoundRect(float x0, float y0, float x1, float y1, float r, Rgb c)
    {
        Fill(
            [=](float x, float y) {
                if (x < x0 || x >= x1 || y < y0 || y >= y1)
                    return false;
                const float cx = x < x0 + r ? x0 + r : (x > x1 - r ? x1 - r : x);
                const float cy = y < y0 + r ? y0 + r : (y > y1 - r ? y1 - r : y);
                return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
            },
            c);
    }

    void Ellipse(float cx, float cy, float rx, float ry, Rgb c)
    {
        Fill([=](float x, float y) { return ((x - cx) / rx) * ((x - cx) / rx) + ((y - cy) / ry) * ((y - cy) / ry) <= 1.0f; },
             c);
    }

    void Disc(float cx, float cy, float r, Rgb c) { Ellipse(cx, cy, r, r, c); }

    void Ring(float cx, float cy, float r0, float r1, Rgb c)
    {
        Fill(
            [=](float x, float y) {
                const float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                return d >= r0 * r0 && d <= r1 * r1;
            },
            c);
    }

    void Poly(const std::vector<Point>& p, Rgb c)
    {
        Fill(
            [p](float x, float y) {
                bool in = false;
                for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
                    if ((p[i].y > y) != (p[j].y > y) &&
                        x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
                        in = !in;
                return in;
            },
            c);
    }

    void Line(float x0, float y0, float x1, float y1, float width, Rgb c)
    {
        Fill(
            [=](float x, float y) {
                const float dx = x1 - x0, dy = y1 - y0;
                const float len = dx * dx + dy * dy;
                float t = len > 0.0f ? ((x - x0) * dx + (y - y0) * dy) / len : 0.0f;
                t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
                const float ex = x - (x0 + t * dx), ey = y - (y0 + t * dy);
                return ex * ex + ey * ey <= width * width * 0.25f;
            },
            c);
    }

    // A dark rim one pixel wide round everything drawn, so that the picture
    // stands out from a light street as well as from the night.
    void Outline()
    {
        std::vector<uint8_t> alpha(32 * 32);
        for (int i = 0; i < 32 * 32; ++i)
            alpha[size_t(i)] = mOut.pixels[size_t(i) * 4 + 3];
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
            {
                uint8_t* p = &mOut.pixels[(size_t(y) * 32 + x) * 4];
                if (p[3] >= 160)
                    continue;
                uint8_t near = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        const int nx = x + dx, ny = y + dy;
                        if (nx >= 0 && ny >= 0 && nx < 32 && ny < 32 && alpha[size_t(ny) * 32 + nx] > near)
                            near = alpha[size_t(ny) * 32 + nx];
                    }
                if (near < 128)
                    continue;
                // The rim goes under the edge's own half-covered colour.
                const float a = float(p[3]) / 255.0f;
                for (int k = 0; k < 3; ++k)
                    p[k] = uint8_t(float(p[k]) * a + 16.0f * (1.0f - a));
                p[3] = 235;
            }
    }

private:
    void Blend(int x, int y, Rgb c, float a)
    {
        uint8_t* p = &mOut.pixels[(size_t(y) * 32 + x) * 4];
        const float da = float(p[3]) / 255.0f;
        const float oa = a + da * (1.0f - a);
        if (oa <= 0.0f)
            return;
        const uint8_t src[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k)
            p[k] = uint8_t((float(src[k]) * a + float(p[k]) * da * (1.0f - a)) / oa + 0.5f);
        p[3] = uint8_t(oa * 255.0f + 0.5f);
    }

    IconPicture& mOut;
};

// ---- the family's stocks ---------------------------------------------------

// A banknote under a gold coin.
void Money(Canvas& c)
{
    c.RoundRect(2, 8, 26, 22, 2, Rgb{70, 140, 70});
    c.RoundRect(4, 10, 24, 20, 1, Rgb{110, 180, 100});
    c.Ellipse(14, 15, 4, 4, Rgb{70, 140, 70});
    c.Disc(22, 22, 8, kBrassDark);
    c.Disc(22, 22, 6.5f, kGold);
    c.Rect(21, 17, 23, 27, kBrassDark);
    c.Rect(19, 19, 25, 21, kBrassDark);
    c.Rect(19, 23, 25, 25, kBrassDark);
}

// A white case with a red cross.
void Medkit(Canvas& c)
{
    c.RoundRect(10, 4, 22, 10, 2, kSteelDark);
    c.RoundRect(12, 6, 20, 10, 1, Rgb{0, 0, 0});
    c.RoundRect(3, 8, 29, 28, 3, kWhite);
    c.Rect(13, 11, 19, 25, kRed);
    c.Rect(9, 15, 23, 21, kRed);
}

// Three sticks of dynamite tied together, the fuse lit.
void Dynamite(Canvas& c)
{
    for (int i = 0; i < 3; ++i)
        c.RoundRect(5.0f + 7.5f * float(i), 12, 11.0f + 7.5f * float(i), 30, 2, Rgb{190, 40, 30});
    c.Rect(4, 18, 26, 21, Rgb{60, 50, 40});
    c.Line(15, 12, 20, 5, 1.5f, Rgb{90, 80, 70});
    c.Disc(21, 4, 3, Rgb{255, 210, 60});
    c.Disc(21, 4, 1.5f, kWhite);
}

// A green bottle with a white skull on its label.
void Poison(Canvas& c)
{
    c.Rect(13, 2, 19, 6, Rgb{120, 90, 60});
    c.Rect(13.5f, 6, 18.5f, 11, Rgb{60, 140, 80});
    c.RoundRect(7, 10, 25, 30, 4, Rgb{60, 140, 80});
    c.Disc(16, 19, 5, kWhite);
    c.Rect(13, 22, 19, 26, kWhite);
    c.Disc(14, 19, 1.4f, Rgb{20, 20, 20});
    c.Disc(18, 19, 1.4f, Rgb{20, 20, 20});
}

// One cartridge standing: a brass case and a bullet of the grade's own shape.
// Normal: a round copper nose. Dum-dum: a flat, cut nose. Explosive: a red
// tip with a spark above it.
void Cartridge(Canvas& c, float x, int grade)
{
    c.Rect(x - 4, 15, x + 4, 29, kBrass);
    c.Rect(x - 4.5f, 27, x + 4.5f, 30, kBrassDark);
    c.Rect(x - 1, 16, x, 28, Rgb{240, 210, 120});
    if (grade == 0)
    {
        c.Rect(x - 4, 10, x + 4, 15, kCopper);
        c.Ellipse(x, 10, 4, 7, kCopper);
    }
    else if (grade == 1)
    {
        c.Rect(x - 4, 8, x + 4, 15, kCopper);
        c.Ellipse(x, 8, 4, 2, Rgb{120, 60, 30});
        c.Rect(x - 1.5f, 6.5f, x + 1.5f, 9.5f, Rgb{60, 30, 20});
    }
    else
    {
        c.Rect(x - 4, 11, x + 4, 15, kSteel);
        c.Ellipse(x, 11, 4, 6, kRed);
        c.Poly({{x, 0}, {x + 2, 3}, {x + 5, 2}, {x + 3, 5}, {x - 2, 5}, {x - 5, 2}, {x - 2, 3}}, Rgb{255, 200, 40});
    }
}

void Bullets(Canvas& c, int grade)
{
    Cartridge(c, 11, grade);
    Cartridge(c, 21, grade);
}

// A box of fine food: a crate with a ham and a bottle neck showing.
void Food(Canvas& c)
{
    c.Ellipse(12, 12, 7, 6, Rgb{200, 100, 90});
    c.Disc(10, 10, 2, Rgb{240, 200, 190});
    c.Rect(20, 3, 24, 14, Rgb{40, 90, 50});
    c.Rect(3, 14, 29, 29, Rgb{170, 120, 60});
    c.Rect(3, 18, 29, 20, kBrown);
    c.Rect(3, 24, 29, 26, kBrown);
}

void House(Canvas& c)
{
    c.Poly({{16, 3}, {30, 15}, {2, 15}}, Rgb{160, 50, 40});
    c.Rect(6, 15, 26, 29, Rgb{200, 180, 140});
    c.Rect(13, 20, 19, 29, kBrown);
    c.Rect(8, 17, 12, 21, Rgb{120, 170, 220});
    c.Rect(20, 17, 24, 21, Rgb{120, 170, 220});
}

// A bottle of liquor with a cream label.
void Liquor(Canvas& c)
{
    c.Rect(13, 2, 19, 5, Rgb{180, 40, 40});
    c.Rect(13.5f, 5, 18.5f, 12, Rgb{110, 60, 20});
    c.RoundRect(8, 11, 24, 30, 4, Rgb{110, 60, 20});
    c.Rect(9, 17, 23, 25, kCream);
    c.Rect(11, 20, 21, 22, Rgb{150, 40, 30});
}

// A gold ring with a blue stone.
void Jewel(Canvas& c)
{
    c.Ring(16, 20, 6.5f, 10, kGold);
    c.Poly({{16, 2}, {22, 7}, {16, 14}, {10, 7}}, Rgb{80, 160, 240});
    c.Poly({{16, 2}, {19, 7}, {16, 14}}, Rgb{170, 220, 255});
}

// A sack tied at the neck.
void Sack(Canvas& c)
{
    c.Ellipse(16, 21, 12, 9, Rgb{170, 140, 90});
    c.Poly({{10, 12}, {22, 12}, {20, 7}, {12, 7}}, Rgb{170, 140, 90});
    c.Rect(11, 11, 21, 13, kBrown);
    c.Poly({{12, 7}, {8, 2}, {16, 6}, {24, 2}, {20, 7}}, Rgb{150, 120, 80});
}

// A cog wheel with a spanner across it.
void SpareParts(Canvas& c)
{
    for (int i = 0; i < 8; ++i)
    {
        const float a = float(i) * 0.785398f;
        c.Line(14.0f + 6.0f * std::cos(a), 14.0f + 6.0f * std::sin(a), 14.0f + 11.0f * std::cos(a),
               14.0f + 11.0f * std::sin(a), 4.0f, kSteel);
    }
    c.Disc(14, 14, 8.5f, kSteel);
    c.Disc(14, 14, 3.5f, Rgb{0, 0, 0});
    c.Line(12, 28, 28, 12, 4, Rgb{200, 60, 40});
    c.Disc(28, 12, 4, Rgb{200, 60, 40});
    c.Disc(29.5f, 10.5f, 2, Rgb{0, 0, 0});
}

// An urn of the old kind, with handles.
void Antique(Canvas& c)
{
    c.Rect(11, 3, 21, 6, Rgb{200, 140, 70});
    c.Poly({{12, 6}, {20, 6}, {19, 11}, {13, 11}}, Rgb{200, 140, 70});
    c.Ellipse(16, 19, 10, 9, Rgb{200, 140, 70});
    c.Rect(12, 27, 20, 30, Rgb{160, 100, 50});
    c.Ring(6, 15, 2, 3.5f, Rgb{160, 100, 50});
    c.Ring(26, 15, 2, 3.5f, Rgb{160, 100, 50});
    c.Rect(7, 17, 25, 20, Rgb{60, 30, 20});
}

// A photograph of somebody who would rather not be seen.
void Photograph(Canvas& c)
{
    c.Rect(3, 6, 29, 27, kWhite);
    c.Rect(5, 8, 27, 24, Rgb{60, 70, 90});
    c.Disc(16, 13, 3.5f, kSkin);
    c.Ellipse(16, 23, 7, 6, Rgb{120, 40, 40});
    c.Rect(5, 24, 27, 25, Rgb{60, 70, 90});
    c.Rect(9, 11, 23, 14, Rgb{10, 10, 10});
}

// A dress on its hanger.
void Dress(Canvas& c)
{
    c.Line(16, 2, 16, 6, 1.5f, kSteel);
    c.Line(8, 9, 16, 5, 1.5f, kSteel);
    c.Line(24, 9, 16, 5, 1.5f, kSteel);
    c.Poly({{11, 7}, {21, 7}, {20, 15}, {28, 29}, {4, 29}, {12, 15}}, Rgb{200, 60, 140});
    c.Rect(11, 14, 21, 16, kGold);
}

// ---- the function bar ------------------------------------------------------

// A figure standing upright, or crouching on one knee.
void Figure(Canvas& c, float x, bool crouched, Rgb body)
{
    if (!crouched)
    {
        c.Disc(x, 6, 3.5f, kSkin);
        c.RoundRect(x - 4, 10, x + 4, 20, 2, body);
        c.Rect(x - 3.5f, 19, x - 0.5f, 30, Rgb{40, 40, 50});
        c.Rect(x + 0.5f, 19, x + 3.5f, 30, Rgb{40, 40, 50});
    }
    else
    {
        c.Disc(x, 12, 3.5f, kSkin);
        c.RoundRect(x - 4, 16, x + 4, 24, 2, body);
        c.Rect(x - 6, 23, x + 1, 26, Rgb{40, 40, 50});
        c.Rect(x - 6, 23, x - 3, 30, Rgb{40, 40, 50});
        c.Rect(x + 1, 22, x + 4, 30, Rgb{40, 40, 50});
    }
}

// A pistol seen from its side, muzzle to the right.
void Pistol(Canvas& c, float dx, float dy)
{
    c.Rect(4 + dx, 8 + dy, 26 + dx, 14 + dy, kSteel);
    c.Poly({{6 + dx, 14 + dy}, {13 + dx, 14 + dy}, {11 + dx, 26 + dy}, {4 + dx, 26 + dy}}, kSteelDark);
    c.Ring(14 + dx, 16 + dy, 1.5f, 3, kSteelDark);
    c.Rect(24 + dx, 6 + dy, 26 + dx, 8 + dy, kSteelDark);
}

// A hand grenade, the second weapon.
void Grenade(Canvas& c, float dx, float dy)
{
    c.Ellipse(16 + dx, 19 + dy, 8, 9.5f, Rgb{80, 110, 60});
    c.Rect(8 + dx, 18 + dy, 24 + dx, 19.5f + dy, Rgb{50, 70, 40});
    c.Rect(14 + dx, 6 + dy, 21 + dx, 11 + dy, kSteelDark);
    c.Ring(23 + dx, 7 + dy, 1.5f, 3, kSteel);
}

// The sights: red when the men fire at will, grey with a bar while they hold.
void Crosshair(Canvas& c, bool firing)
{
    const Rgb colour = firing ? Rgb{230, 40, 40} : Rgb{150, 150, 150};
    c.Ring(16, 16, 8.5f, 11, colour);
    c.Rect(15, 2, 17, 11, colour);
    c.Rect(15, 21, 17, 30, colour);
    c.Rect(2, 15, 11, 17, colour);
    c.Rect(21, 15, 30, 17, colour);
    c.Disc(16, 16, 2, colour);
    if (!firing)
        c.Line(6, 26, 26, 6, 3.5f, Rgb{230, 200, 40});
}

// A magazine with the arrow that goes round: load again.
void Reload(Canvas& c)
{
    c.Poly({{11, 9}, {19, 9}, {21, 28}, {13, 28}}, kSteelDark);
    c.Rect(12, 5, 18, 9, kBrass);
    c.Ellipse(15, 5, 3, 2, kCopper);
    for (int i = 0; i < 20; ++i)
    {
        const float a = 2.6f + float(i) * 0.17f;
        c.Disc(16.0f + 12.0f * std::cos(a), 16.0f + 12.0f * std::sin(a), 1.4f, Rgb{80, 200, 255});
    }
    c.Poly({{26, 3}, {30, 12}, {21, 10}}, Rgb{80, 200, 255});
}

// A door with a padlock on it.
void LockedDoor(Canvas& c)
{
    c.Rect(6, 3, 24, 30, kBrown);
    c.Rect(8, 5, 22, 16, Rgb{140, 90, 50});
    c.Rect(8, 18, 22, 28, Rgb{140, 90, 50});
    c.Ring(22, 17, 3, 5, kSteel);
    c.RoundRect(16, 18, 29, 29, 2, kGold);
    c.Disc(22.5f, 22.5f, 1.5f, Rgb{0, 0, 0});
    c.Rect(22, 23, 23, 26, Rgb{0, 0, 0});
}

// A striped mattress rolled out on the floor: the family digs in.
void Mattress(Canvas& c)
{
    c.RoundRect(2, 12, 30, 26, 4, Rgb{220, 215, 200});
    for (int i = 0; i < 4; ++i)
        c.Rect(6.0f + 6.0f * float(i), 12, 8.0f + 6.0f * float(i), 26, Rgb{80, 110, 170});
    c.Ellipse(9, 10, 6, 3.5f, kWhite);
}

// A sealed paper: the contract on someone's life, grey while it cannot be put out.
void Contract(Canvas& c, bool enabled)
{
    c.Poly({{6, 2}, {22, 2}, {27, 7}, {27, 30}, {6, 30}}, enabled ? kCream : Rgb{130, 130, 130});
    for (int i = 0; i < 4; ++i)
        c.Rect(9, 8.0f + 4.0f * float(i), 24, 9.5f + 4.0f * float(i), Rgb{90, 90, 90});
    c.Disc(20, 25, 5, enabled ? Rgb{190, 20, 20} : Rgb{90, 90, 90});
    c.Disc(20, 25, 2, enabled ? Rgb{120, 10, 10} : Rgb{60, 60, 60});
}

// A car with an arrow out of its door: everybody gets out.
void LeaveCar(Canvas& c)
{
    c.RoundRect(2, 13, 24, 24, 3, Rgb{60, 80, 150});
    c.Poly({{6, 13}, {9, 6}, {18, 6}, {21, 13}}, Rgb{60, 80, 150});
    c.Rect(10, 8, 17, 13, Rgb{170, 210, 240});
    c.Disc(7, 25, 3.5f, Rgb{30, 30, 30});
    c.Disc(19, 25, 3.5f, Rgb{30, 30, 30});
    c.Rect(20, 16, 27, 19, Rgb{80, 220, 80});
    c.Poly({{26, 12}, {31, 17.5f}, {26, 23}}, Rgb{80, 220, 80});
}

// An empty slot of the bar: a dark well with a faint rim and nothing in it.
void EmptySlot(Canvas& c)
{
    c.Rect(0, 0, 32, 32, Rgb{90, 90, 84});
    c.Rect(1, 1, 31, 31, Rgb{28, 28, 30});
}

// The plate behind a function-bar command: a dark button with a light rim.
void ButtonPlate(Canvas& c)
{
    c.RoundRect(0, 0, 32, 32, 2, kCream);
    c.RoundRect(3, 3, 29, 29, 2, Rgb{46, 42, 40});
}

// Two pictures split along the diagonal: the mixed state of a toggle.
void Split(IconPicture& out, void (*first)(Canvas&), void (*second)(Canvas&))
{
    IconPicture a, b;
    Canvas ca(a), cb(b);
    first(ca);
    second(cb);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const IconPicture& from = x + y < 32 ? a : b;
            for (int k = 0; k < 4; ++k)
                out.pixels[(size_t(y) * 32 + x) * 4 + k] = from.pixels[(size_t(y) * 32 + x) * 4 + k];
        }
    Canvas c(out);
    c.Line(31, 1, 1, 31, 1.5f, kCream);
}

// A skull: the kills.
void Skull(Canvas& c)
{
    c.Ellipse(16, 13, 10, 10, kWhite);
    c.Rect(11, 20, 21, 28, kWhite);
    c.Disc(12, 14, 3, Rgb{20, 20, 20});
    c.Disc(20, 14, 3, Rgb{20, 20, 20});
    c.Poly({{16, 17}, {18, 21}, {14, 21}}, Rgb{20, 20, 20});
    c.Rect(13.5f, 24, 14.5f, 28, Rgb{20, 20, 20});
    c.Rect(17.5f, 24, 18.5f, 28, Rgb{20, 20, 20});
}

// A gold star: the skill.
void Star(Canvas& c)
{
    std::vector<Point> p;
    for (int i = 0; i < 10; ++i)
    {
        const float a = -1.5708f + float(i) * 0.628318f;
        const float r = (i % 2) == 0 ? 14.0f : 6.0f;
        p.push_back({16.0f + r * std::cos(a), 17.0f + r * std::sin(a)});
    }
    c.Poly(p, kGold);
}

// A long rifle cartridge, a red shotgun shell, a rocket.
void RifleRound(Canvas& c)
{
    c.Rect(12, 12, 20, 30, kBrass);
    c.Poly({{12, 12}, {20, 12}, {18, 8}, {14, 8}}, kBrass);
    c.Rect(14, 3, 18, 8, kCopper);
    c.Ellipse(16, 3, 2, 3, kCopper);
}

void Shell(Canvas& c)
{
    c.Rect(10, 4, 22, 23, Rgb{190, 40, 40});
    c.Rect(9, 23, 23, 30, kBrass);
    c.Rect(10, 8, 22, 10, Rgb{140, 20, 20});
}

void Rocket(Canvas& c)
{
    c.Rect(12, 9, 20, 24, Rgb{90, 110, 70});
    c.Ellipse(16, 9, 4, 7, Rgb{200, 60, 40});
    c.Poly({{12, 20}, {7, 30}, {12, 27}}, kSteelDark);
    c.Poly({{20, 20}, {25, 30}, {20, 27}}, kSteelDark);
    c.Poly({{13, 24}, {19, 24}, {16, 31}}, Rgb{255, 180, 40});
}

// A grey plate with a question mark, for a name the HUD asks for that has no
// picture of its own.
void Unknown(Canvas& c)
{
    c.RoundRect(3, 3, 29, 29, 4, Rgb{110, 110, 110});
    c.Ring(16, 12, 3.5f, 6.5f, kWhite);
    c.Rect(9, 8, 13, 14, Rgb{110, 110, 110});
    c.Rect(14.5f, 17, 17.5f, 22, kWhite);
    c.Disc(16, 25.5f, 2, kWhite);
}

// ---- the character portraits -----------------------------------------------

struct Look
{
    Rgb coat;
    Rgb hair;
    int hat;      // 0 none, 1 fedora, 2 peaked cap, 3 hard hat
    bool woman;
    Rgb collar;
};

const Rgb kNavy{40, 60, 130};
const Rgb kBlack{30, 30, 34};
const Rgb kDarkHair{50, 36, 28};

// The portraits tell the kinds apart by coat, hat and hair: the law in blue
// with caps, the family's men in dark suits and hats, the women with long
// hair, the priests with the white collar.
Look LookOf(const std::string& type)
{
    static const std::map<std::string, Look> kLooks = {
        {"GUNMAN", {kBlack, kDarkHair, 1, false, Rgb{200, 40, 40}}},
        {"HENCHMAN", {Rgb{80, 70, 60}, kDarkHair, 1, false, kCream}},
        {"FAMILYHENCHMAN", {Rgb{80, 70, 60}, kDarkHair, 1, false, kCream}},
        {"BOUNCER", {Rgb{60, 60, 60}, kBlack, 0, false, kBlack}},
        {"HOODLUM", {Rgb{120, 90, 50}, kDarkHair, 2, false, Rgb{120, 90, 50}}},
        {"HOODLUMLEADER", {Rgb{150, 60, 40}, kDarkHair, 1, false, kGold}},
        {"STREETGIRL", {Rgb{200, 60, 140}, Rgb{230, 200, 80}, 0, true, Rgb{200, 60, 140}}},
        {"PROSTITUTE", {Rgb{200, 60, 140}, Rgb{230, 200, 80}, 0, true, Rgb{200, 60, 140}}},
        {"SEDUCTRESS", {Rgb{160, 20, 40}, Rgb{30, 20, 20}, 0, true, Rgb{160, 20, 40}}},
        {"GIRLSEDUCTRESS", {Rgb{160, 20, 40}, Rgb{30, 20, 20}, 0, true, Rgb{160, 20, 40}}},
        {"DANCER", {Rgb{220, 100, 180}, Rgb{120, 50, 30}, 0, true, kGold}},
        {"RECEPTIONIST", {Rgb{90, 120, 160}, Rgb{120, 60, 30}, 0, true, kWhite}},
        {"CIVILIAN_FEMALE", {Rgb{120, 160, 110}, Rgb{120, 70, 40}, 0, true, Rgb{120, 160, 110}}},
        {"SPOUSE", {Rgb{170, 120, 200}, Rgb{100, 60, 30}, 0, true, kWhite}},
        {"SPOUSESEDUCTIVE", {Rgb{160, 20, 40}, Rgb{30, 20, 20}, 0, true, kGold}},
        {"SPOUSEINTELLECTUAL", {Rgb{70, 90, 120}, Rgb{120, 60, 30}, 0, true, kWhite}},
        {"SPOUSESPORTY", {Rgb{60, 160, 200}, Rgb{230, 200, 80}, 0, true, kWhite}},
        {"STREETCOP", {kNavy, kDarkHair, 2, false, kGold}},
        {"FAKECOP", {kNavy, kDarkHair, 2, false, kGold}},
        {"CHIEFOFPOLICE", {kNavy, Rgb{150, 150, 150}, 2, false, kGold}},
        {"FBIAGENT", {kBlack, kDarkHair, 0, false, kWhite}},
        {"SECURITYGUARD", {Rgb{90, 90, 60}, kDarkHair, 2, false, kGold}},
        {"PRIEST", {kBlack, Rgb{150, 150, 150}, 0, false, kWhite}},
        {"BLACKPRIEST", {kBlack, kBlack, 0, false, kWhite}},
        {"LAWYER", {Rgb{60, 70, 90}, Rgb{150, 150, 150}, 0, false, kWhite}},
        {"BOYLAWYER", {Rgb{60, 70, 90}, kDarkHair, 0, false, kWhite}},
        {"CONSTRUCTIONWORKER", {Rgb{220, 140, 30}, kDarkHair, 3, false, Rgb{220, 140, 30}}},
        {"NPCSTOREMANAGER", {kWhite, kDarkHair, 0, false, Rgb{40, 90, 150}}},
        {"HEAVYSTOREMANAGER", {kWhite, kBlack, 0, false, Rgb{150, 40, 40}}},
        {"NEWSPAPERBOY", {Rgb{150, 110, 60}, Rgb{160, 90, 40}, 2, false, Rgb{150, 110, 60}}},
        {"DISTILLER", {Rgb{120, 80, 50}, kDarkHair, 0, false, kCream}},
        {"CROUPIER", {kBlack, kDarkHair, 0, false, Rgb{180, 20, 20}}},
        {"LOANSHARK", {Rgb{70, 100, 70}, kDarkHair, 1, false, kGold}},
        {"COLLECTER", {Rgb{90, 80, 70}, kDarkHair, 1, false, kCream}},
        {"NINJA", {kBlack, kBlack, 0, false, kBlack}},
        {"PELNO", {Rgb{60, 30, 30}, kDarkHair, 1, false, kWhite}},
        {"PELNO_1", {Rgb{30, 40, 70}, kDarkHair, 1, false, kWhite}},
        {"PELNO_2", {Rgb{40, 60, 40}, kDarkHair, 1, false, kWhite}},
        {"NPCBOSS", {Rgb{90, 30, 60}, Rgb{150, 150, 150}, 1, false, kGold}},
    };
    const auto found = kLooks.find(type);
    if (found != kLooks.end())
        return found->second;
    // The bosses of the other families wear their family's colour; everyone
    // else is a passer-by in a coat of a colour drawn from the name.
    uint32_t h = 2166136261u;
    for (char ch : type)
        h = (h ^ uint8_t(ch)) * 16777619u;
    const Rgb coat{uint8_t(60 + (h & 0x7F)), uint8_t(60 + ((h >> 8) & 0x7F)), uint8_t(60 + ((h >> 16) & 0x7F))};
    const bool boss = type.size() > 4 && type.compare(type.size() - 4, 4, "BOSS") == 0;
    return Look{coat, kDarkHair, boss ? 1 : 0, false, boss ? kGold : coat};
}

void Portrait(Canvas& c, const Look& look)
{
    // A cream rim round a dark backdrop, as every slot of the HUD has.
    c.Rect(0, 0, 32, 32, kCream);
    c.Rect(2, 2, 30, 30, Rgb{70, 66, 62});
    if (look.woman)
        c.RoundRect(7, 5, 25, 25, 6, look.hair);
    c.Ellipse(16, 32, 14, 9, look.coat);
    c.Poly({{13, 23}, {19, 23}, {16, 30}}, look.collar);
    c.Rect(13.5f, 17, 18.5f, 23, kSkin);
    c.Ellipse(16, 13, 6, 7, kSkin);
    c.Disc(13.5f, 13, 1, Rgb{30, 20, 20});
    c.Disc(18.5f, 13, 1, Rgb{30, 20, 20});
    if (!look.woman && look.hat == 0)
        c.Ellipse(16, 7, 6.5f, 3, look.hair);
    if (look.hat == 1)
    {
        c.Ellipse(16, 8, 10, 2, kBlack);
        c.RoundRect(10, 1, 22, 8, 2, kBlack);
        c.Rect(10, 6, 22, 7.5f, Rgb{120, 30, 30});
    }
    else if (look.hat == 2)
    {
        c.RoundRect(9, 2, 23, 8, 2, look.coat);
        c.Rect(9, 7, 25, 9, kBlack);
        c.Disc(16, 5, 1.5f, kGold);
    }
    else if (look.hat == 3)
    {
        c.Ellipse(16, 7, 8, 5, Rgb{240, 200, 40});
        c.Rect(6, 7, 26, 9, Rgb{240, 200, 40});
    }
}

// The grave of a man the family lost.
void Grave(Canvas& c)
{
    c.Rect(0, 0, 32, 32, Rgb{20, 20, 24});
    c.RoundRect(8, 4, 24, 28, 7, Rgb{150, 150, 150});
    c.Rect(8, 12, 24, 28, Rgb{150, 150, 150});
    c.Rect(15, 8, 17, 20, Rgb{60, 60, 60});
    c.Rect(12, 11, 20, 13, Rgb{60, 60, 60});
    c.Rect(4, 27, 28, 30, Rgb{60, 90, 50});
}
} // namespace

// ---- the pointer's badges ----------------------------------------------------

// A speech bubble with three dots: a word with someone.
void Bubble(Canvas& c)
{
    c.RoundRect(3, 4, 29, 21, 5, kWhite);
    c.Poly({{8, 20}, {15, 20}, {6, 28}}, kWhite);
    for (int i = 0; i < 3; ++i)
        c.Disc(10.0f + 6.0f * float(i), 12.5f, 1.8f, Rgb{60, 60, 70});
}

// A red bar across what is drawn: not possible here.
void Refused(Canvas& c)
{
    c.Line(4, 28, 28, 4, 4, kRed);
}

// A wooden crate.
void Crate(Canvas& c)
{
    c.Rect(5, 9, 27, 28, kBrown);
    c.Rect(7, 11, 25, 26, Rgb{160, 110, 60});
    c.Line(7, 11, 25, 26, 2.5f, kBrown);
    c.Line(25, 11, 7, 26, 2.5f, kBrown);
}

// A car seen from its side.
void Car(Canvas& c, Rgb body)
{
    c.RoundRect(2, 14, 30, 24, 3, body);
    c.Poly({{8, 14}, {11, 7}, {21, 7}, {24, 14}}, body);
    c.Rect(12, 9, 20, 14, Rgb{170, 210, 240});
    c.Disc(8, 25, 3.5f, Rgb{30, 30, 30});
    c.Disc(24, 25, 3.5f, Rgb{30, 30, 30});
}

// A green arrow pointing the way, for a walk to a place.
void Arrow(Canvas& c)
{
    c.Rect(4, 13, 20, 19, Rgb{80, 220, 80});
    c.Poly({{18, 6}, {29, 16}, {18, 26}}, Rgb{80, 220, 80});
}

// A lock pick at a keyhole.
void Keyhole(Canvas& c)
{
    c.Disc(14, 12, 6, kBrass);
    c.Poly({{11, 14}, {17, 14}, {19, 27}, {9, 27}}, kBrass);
    c.Disc(14, 12, 2.5f, Rgb{20, 20, 20});
    c.Rect(13, 13, 15, 22, Rgb{20, 20, 20});
    c.Line(18, 20, 30, 8, 2, kSteel);
}

// A pair of rings: a wedding.
void Rings(Canvas& c)
{
    c.Ring(12, 18, 5, 7.5f, kGold);
    c.Ring(20, 14, 5, 7.5f, kGold);
    c.Disc(20, 6, 2.5f, Rgb{180, 230, 255});
}

// A pair of dice.
void Dice(Canvas& c)
{
    c.RoundRect(3, 8, 16, 21, 2, kWhite);
    c.RoundRect(15, 13, 29, 27, 2, kCream);
    c.Disc(9.5f, 14.5f, 1.6f, Rgb{20, 20, 20});
    for (const Point& p : std::vector<Point>{{18.5f, 16.5f}, {22, 20}, {25.5f, 23.5f}})
        c.Disc(p.x, p.y, 1.6f, Rgb{20, 20, 20});
}

// A spanner: a man sent to work.
void Spanner(Canvas& c)
{
    c.Line(8, 24, 22, 10, 4, kSteel);
    c.Ring(23, 9, 2.5f, 6, kSteel);
}

// A cross on a priest's stole: a blessing.
void Blessing(Canvas& c)
{
    c.Rect(13, 3, 19, 29, kGold);
    c.Rect(6, 9, 26, 15, kGold);
}

// A desk with a chair: a leader goes into his office.
void Desk(Canvas& c)
{
    c.Rect(3, 14, 29, 18, kBrown);
    c.Rect(4, 18, 7, 29, kBrown);
    c.Rect(25, 18, 28, 29, kBrown);
    c.Rect(16, 10, 26, 14, kWhite);
    c.Rect(9, 8, 13, 14, Rgb{40, 40, 40});
    c.Disc(11, 7, 2.5f, Rgb{40, 40, 40});
}

bool DrawTargetIcon(const std::string& action, IconPicture& out)
{
    out = IconPicture();
    Canvas c(out);
    static const std::map<std::string, void (*)(Canvas&)> kBadges = {
        {"talk", Bubble},
        {"notalk", [](Canvas& k) { Bubble(k); Refused(k); }},
        {"attack", [](Canvas& k) { Crosshair(k, true); }},
        {"noattack", [](Canvas& k) { Crosshair(k, true); Refused(k); }},
        {"inoffice", Desk},
        {"collect", Money},
        {"pickupmoney", Money},
        {"delivermoney", [](Canvas& k) { Money(k); Arrow(k); }},
        {"bribe", [](Canvas& k) { Money(k); Bubble(k); }},
        {"hire", [](Canvas& k) {
             Figure(k, 11, false, Rgb{60, 150, 70});
             k.Rect(19, 13, 31, 17, kGold);
             k.Rect(23, 9, 27, 21, kGold);
         }},
        {"mate", [](Canvas& k) { Figure(k, 10, false, Rgb{120, 40, 40}); Figure(k, 22, false, Rgb{170, 60, 130}); }},
        {"marry", Rings},
        {"engage", [](Canvas& k) { Rings(k); Bubble(k); }},
        {"fortify", LockedDoor},
        {"bodyguard", [](Canvas& k) { Figure(k, 16, false, Rgb{40, 60, 130}); Blessing(k); }},
        {"follow", [](Canvas& k) { Figure(k, 10, false, Rgb{120, 40, 40}); Arrow(k); }},
        {"goto", Arrow},
        {"placec4", Dynamite},
        {"placetimebomb", Dynamite},
        {"placecarbomb", [](Canvas& k) { Car(k, Rgb{60, 80, 150}); Dynamite(k); }},
        {"disarmbomb", [](Canvas& k) { Dynamite(k); Refused(k); }},
        {"pickupbody", [](Canvas& k) { Figure(k, 16, true, Rgb{90, 90, 90}); Arrow(k); }},
        {"dropbody", [](Canvas& k) { Figure(k, 16, true, Rgb{90, 90, 90}); }},
        {"impersonate", [](Canvas& k) { Figure(k, 16, false, Rgb{40, 60, 130}); }},
        {"picklock", Keyhole},
        {"steal", Sack},
        {"pickupcrate", Crate},
        {"heal", Medkit},
        {"bless", Blessing},
        {"getblessing", [](Canvas& k) { Blessing(k); Figure(k, 24, false, Rgb{120, 40, 40}); }},
        {"work", Spanner},
        {"entervehicle", [](Canvas& k) { Car(k, Rgb{60, 80, 150}); }},
        {"steal_car", [](Canvas& k) { Car(k, Rgb{150, 60, 40}); Keyhole(k); }},
        {"grabmole", [](Canvas& k) { Figure(k, 16, false, Rgb{90, 90, 90}); Bubble(k); }},
        {"gamble", Dice},
        {"putoutcontract", [](Canvas& k) { Contract(k, true); }},
        {"default", Unknown},
    };
    const auto badge = kBadges.find(action);
    if (badge == kBadges.end())
        return false;
    badge->second(c);
    c.Outline();
    return true;
}

bool DrawHudIcon(const std::string& name, bool command, IconPicture& out)
{
    out = IconPicture();
    Canvas c(out);
    // Pictograms that stand free on the HUD and get the dark outline.
    static const std::map<std::string, void (*)(Canvas&)> kFree = {
        {"money", Money},
        {"money_icon", Money},
        {"medkit", Medkit},
        {"timebomb", Dynamite},
        {"ammo_explosive", Dynamite},
        {"cyanide", Poison},
        {"bullethi", [](Canvas& k) { Bullets(k, 0); }},
        {"bulletmid", [](Canvas& k) { Bullets(k, 1); }},
        {"bulletlo", [](Canvas& k) { Bullets(k, 2); }},
        {"ammo_bullets", [](Canvas& k) { Cartridge(k, 16, 0); }},
        {"ammo_rifle", RifleRound},
        {"ammo_shells", Shell},
        {"ammo_rocket", Rocket},
        {"kill", Skull},
        {"skill", Star},
        {"Q_food", Food},
        {"housing", House},
        {"jewellery", Jewel},
        {"stolen_goods", Sack},
        {"Spare_parts", SpareParts},
        {"antiques", Antique},
        {"information", Photograph},
        {"exp_cloth", Dress},
        {"liquor", Liquor},
        {"default", Unknown},
    };
    // The function bar's commands, each on a button plate.
    static const std::map<std::string, void (*)(Canvas&)> kCommands = {
        {"med_kit", Medkit},
        {"reload", Reload},
        {"sit", [](Canvas& k) { Figure(k, 16, true, Rgb{120, 40, 40}); }},
        {"stand", [](Canvas& k) { Figure(k, 16, false, Rgb{120, 40, 40}); }},
        {"primaryattack", [](Canvas& k) { Pistol(k, 0, 0); }},
        {"secondaryattack", [](Canvas& k) { Grenade(k, 0, 0); }},
        {"attack", [](Canvas& k) { Crosshair(k, true); }},
        {"hold_fire", [](Canvas& k) { Crosshair(k, false); }},
        {"lock_door", LockedDoor},
        {"liquor", Liquor},
        {"matresses", Mattress},
        {"contract", [](Canvas& k) { Contract(k, true); }},
        {"contract_disabled", [](Canvas& k) { Contract(k, false); }},
        {"vehicle_leave_all", LeaveCar},
    };
    static const std::map<std::string, std::pair<void (*)(Canvas&), void (*)(Canvas&)>> kMixed = {
        {"sit_slash_stand",
         {[](Canvas& k) { Figure(k, 16, false, Rgb{120, 40, 40}); }, [](Canvas& k) { Figure(k, 16, true, Rgb{120, 40, 40}); }}},
        {"primary_slash_secondaryattack",
         {[](Canvas& k) { Pistol(k, -2, -3); }, [](Canvas& k) { Grenade(k, 3, 2); }}},
        {"attack_hold", {[](Canvas& k) { Crosshair(k, true); }, [](Canvas& k) { Crosshair(k, false); }}},
    };

    if (command)
    {
        if (name == "frame")
        {
            EmptySlot(c);
            return true;
        }
        const auto single = kCommands.find(name);
        const auto mixed = kMixed.find(name);
        if (single == kCommands.end() && mixed == kMixed.end())
            return false;
        IconPicture icon;
        if (single != kCommands.end())
        {
            Canvas ic(icon);
            single->second(ic);
            ic.Outline();
        }
        else
        {
            Split(icon, mixed->second.first, mixed->second.second);
            Canvas ic(icon);
            ic.Outline();
        }
        ButtonPlate(c);
        // The command over its plate.
        for (size_t i = 0; i < out.pixels.size(); i += 4)
        {
            const float a = float(icon.pixels[i + 3]) / 255.0f;
            for (int k = 0; k < 3; ++k)
                out.pixels[i + k] = uint8_t(float(icon.pixels[i + k]) * a + float(out.pixels[i + k]) * (1.0f - a));
        }
        return true;
    }
    if (name == "rip")
    {
        Grave(c);
        return true;
    }
    const auto free = kFree.find(name);
    if (free != kFree.end())
    {
        free->second(c);
        c.Outline();
        return true;
    }
    // Every other name is a character type's portrait, upper case.
    bool upper = !name.empty();
    for (char ch : name)
        upper = upper && ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_');
    if (!upper)
        return false;
    Portrait(c, LookOf(name));
    return true;
}
