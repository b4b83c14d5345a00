// Draws the eight pieces of the default window frame as PNG files: a dark
// steel border with a brass inner line and a soft inner shadow. Every piece is
// made from one profile across the border, so corners and edges meet cleanly
// and the edges tile along their length. Also the picture a savegame shows
// when its checkpoint names none: the city's skyline at dusk. And the panels,
// bars, arrows and buttons of the lobby, the campaign screen, the map pane,
// the savegame dialog and the hall of fame, the pictures of the profile
// screens (card borders, hero portraits, panels and shadows), the portraits of
// the super units, the credits' slides and the online chat's fields.
//
// Usage: uiart <output folder>

#include "PngWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

// Thickness of the border in pixels, and the length of one tile of an edge.
const int BORDER = 8;
const int EDGE_LENGTH = 32;
// Radius of the rounded outer corner.
const int CORNER_RADIUS = 3;

struct Rgba
{
    uint8_t r, g, b, a;
};
static_assert(sizeof(Rgba) == 4, "pixels are handed to the PNG writer as packed RGBA bytes");

// The colour at depth d into the border, 0 being the outer rim.
Rgba Profile(int d)
{
    static const Rgba profile[BORDER] = {
        {18, 20, 26, 255},  // outer rim
        {92, 100, 116, 255}, // lit bevel
        {72, 80, 96, 255},
        {60, 67, 80, 255},
        {50, 56, 68, 255},
        {182, 146, 74, 255}, // brass line
        {24, 26, 32, 255},  // inner rim
        {0, 0, 0, 90},      // shadow over the content
    };
    if (d < 0)
        d = 0;
    if (d >= BORDER)
        d = BORDER - 1;
    return profile[d];
}

class Image
{
public:
    Image(int width, int height) : mWidth(width), mHeight(height), mPixels(size_t(width) * size_t(height)) {}

    void Set(int x, int y, Rgba c) { mPixels[size_t(y) * size_t(mWidth) + size_t(x)] = c; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

    bool WritePng(const std::string& path) const
    {
        return PngWriter::Write(path, mWidth, mHeight, reinterpret_cast<const uint8_t*>(mPixels.data()), "uiart");
    }

private:
    int mWidth;
    int mHeight;
    std::vector<Rgba> mPixels;
};

// An edge: the depth runs across it, from the outside at coordinate 0 when
// outsideAtZero, else from the far side.
Image Edge(bool horizontal, bool outsideAtZero)
{
    Image image(horizontal ? EDGE_LENGTH : BORDER, horizontal ? BORDER : EDGE_LENGTH);
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
        {
            const int across = horizontal ? y : x;
            image.Set(x, y, Profile(outsideAtZero ? across : BORDER - 1 - across));
        }
    return image;
}

// A corner whose outer point is at (0, 0) after flipping by flipX, flipY.
Image Corner(bool flipX, bool flipY)
{
    Image image(BORDER, BORDER);
    for (int y = 0; y < BORDER; ++y)
        for (int x = 0; x < BORDER; ++x)
        {
            const int cx = flipX ? BORDER - 1 - x : x;
            const int cy = flipY ? BORDER - 1 - y : y;
            Rgba c = Profile(cx < cy ? cx : cy);
            const int dx = CORNER_RADIUS - cx;
            const int dy = CORNER_RADIUS - cy;
            if (dx > 0 && dy > 0 && dx * dx + dy * dy > CORNER_RADIUS * CORNER_RADIUS)
                c = Rgba{0, 0, 0, 0};
            image.Set(x, y, c);
        }
    return image;
}

// A night skyline, 128 x 96: a dusk sky, blocks of houses with lit windows
// and the brass line of the window frame around it. The houses come from a
// fixed generator, so every build draws the same picture.
Image Skyline()
{
    const int width = 128;
    const int height = 96;
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const int t = y * 255 / (height - 1);
            image.Set(x, y, Rgba{uint8_t(20 + t / 4), uint8_t(24 + t / 6), uint8_t(60 + t / 5), 255});
        }
    uint32_t state = 0x5A7E5A7Eu;
    auto next = [&state](int below) {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % uint32_t(below));
    };
    int x = 0;
    while (x < width)
    {
        const int houseWidth = 10 + next(14);
        const int top = 28 + next(40);
        for (int yy = top; yy < height; ++yy)
            for (int xx = x; xx < x + houseWidth && xx < width; ++xx)
            {
                const bool window = (xx - x) % 4 == 2 && (yy - top) % 5 == 2 && xx < x + houseWidth - 1;
                const bool lit = window && ((xx * 7 + yy * 13) % 3 != 0);
                image.Set(xx, yy, lit ? Rgba{236, 196, 96, 255} : Rgba{14, 14, 20, 255});
            }
        x += houseWidth + 1;
    }
    for (int i = 0; i < width; ++i)
    {
        image.Set(i, 0, Profile(5));
        image.Set(i, height - 1, Profile(5));
    }
    for (int i = 0; i < height; ++i)
    {
        image.Set(0, i, Profile(5));
        image.Set(width - 1, i, Profile(5));
    }
    return image;
}

// A plain panel: a vertical gradient from top to bottom inside a frame of the
// border profile, `frame` pixels wide (0 for none). Light panels stay light so
// that the colour a widget gives them tints them.
Image Panel(int width, int height, Rgba top, Rgba bottom, int frame)
{
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const int t = height > 1 ? y * 255 / (height - 1) : 0;
            Rgba c{uint8_t(top.r + (bottom.r - top.r) * t / 255), uint8_t(top.g + (bottom.g - top.g) * t / 255),
                   uint8_t(top.b + (bottom.b - top.b) * t / 255), uint8_t(top.a + (bottom.a - top.a) * t / 255)};
            const int edge = std::min(std::min(x, y), std::min(width - 1 - x, height - 1 - y));
            if (edge < frame)
                c = Profile(edge * BORDER / frame);
            image.Set(x, y, c);
        }
    return image;
}

// An arrow of the map pane, pointing left or right, white on clear so that
// the button's colour shows.
Image Arrow(bool left)
{
    const int width = 24;
    const int height = 63;
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const int dy = y < height / 2 ? height / 2 - y : y - height / 2;
            const int reach = (left ? x : width - 1 - x) * (height / 2) / (width - 1);
            const bool inside = dy <= reach && x > 1 && x < width - 2;
            image.Set(x, y, inside ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 0});
        }
    return image;
}

// The accept button: a white tick on a ring, clear around it.
Image Tick()
{
    const int size = 32;
    Image image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const int dx = x - 16;
            const int dy = y - 16;
            const int d2 = dx * dx + dy * dy;
            Rgba c{0, 0, 0, 0};
            if (d2 <= 15 * 15)
                c = Rgba{60, 60, 60, 200};
            if (d2 <= 15 * 15 && d2 >= 12 * 12)
                c = Rgba{255, 255, 255, 255};
            // The tick: a short stroke down to (13, 22), a long one up to (23, 10).
            const bool shortStroke = x >= 8 && x <= 13 && y - (x + 9) >= -2 && y - (x + 9) <= 1;
            const bool longStroke = x >= 13 && x <= 23 && (y + (x * 6) / 5) >= 36 && (y + (x * 6) / 5) <= 39;
            if (shortStroke || longStroke)
                c = Rgba{255, 255, 255, 255};
            image.Set(x, y, c);
        }
    return image;
}

// The server list's mark of a game with a password, 18 x 9: a brass key
// lying on its side, its bow on the left, clear around it.
Image Key()
{
    Image image(18, 9);
    const Rgba brass{214, 176, 84, 255};
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 18; ++x)
        {
            const int dx = x - 4;
            const int dy = y - 4;
            const int d2 = dx * dx + dy * dy;
            const bool bow = d2 <= 16 && d2 >= 4;
            const bool shaft = x >= 8 && x <= 16 && y >= 3 && y <= 4;
            const bool bits = (x == 13 || x == 16) && y >= 5 && y <= 7;
            image.Set(x, y, bow || shaft || bits ? brass : Rgba{0, 0, 0, 0});
        }
    return image;
}

// A rounded panel: fill inside a border line, transparent outside the corners.
Image RoundPanel(int width, int height, Rgba fill, Rgba line, int lineWidth, int radius)
{
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const int dx = x < radius ? radius - x : (x >= width - radius ? x - (width - 1 - radius) : 0);
            const int dy = y < radius ? radius - y : (y >= height - radius ? y - (height - 1 - radius) : 0);
            if (dx * dx + dy * dy > radius * radius)
            {
                image.Set(x, y, Rgba{0, 0, 0, 0});
                continue;
            }
            const int edge = std::min(std::min(x, y), std::min(width - 1 - x, height - 1 - y));
            image.Set(x, y, edge < lineWidth ? line : fill);
        }
    return image;
}

// A soft shadow: black, darkest in the middle, fading to nothing at the rim.
Image Shadow(int width, int height, int soft, int darkest)
{
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const int edge = std::min(std::min(x, y), std::min(width - 1 - x, height - 1 - y));
            const int a = edge >= soft ? darkest : darkest * edge / soft;
            image.Set(x, y, Rgba{0, 0, 0, uint8_t(a)});
        }
    return image;
}

// A white cross for the cards' close button.
Image Cross(int size)
{
    Image image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const bool on = std::abs(x - y) <= 1 || std::abs(x + y - (size - 1)) <= 1;
            const bool rim = x == 0 || y == 0 || x == size - 1 || y == size - 1;
            image.Set(x, y, on || rim ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 0});
        }
    return image;
}

// A head-and-shoulders silhouette on a coloured ground, with a hat band of
// the second colour: the portraits of heroes and super units.
Image Portrait(int size, Rgba ground, Rgba band, bool hat)
{
    Image image(size, size);
    const float s = float(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float fx = (float(x) + 0.5f) / s - 0.5f;
            const float fy = (float(y) + 0.5f) / s;
            const int shade = 40 + y * 60 / size;
            Rgba c{uint8_t(ground.r * shade / 100), uint8_t(ground.g * shade / 100), uint8_t(ground.b * shade / 100), 255};
            const float hx = fx, hy = fy - 0.42f;
            const bool head = hx * hx + hy * hy * 0.8f < 0.028f;
            const bool shoulders = fy > 0.68f && fx * fx < (fy - 0.6f) * 0.55f;
            const bool brim = hat && fy > 0.25f && fy < 0.3f && fx * fx < 0.06f;
            const bool crown = hat && fy > 0.12f && fy <= 0.25f && fx * fx < 0.022f;
            if (head || shoulders)
                c = Rgba{24, 22, 26, 255};
            if (brim || crown)
                c = Rgba{16, 14, 18, 255};
            if (hat && fy > 0.21f && fy <= 0.25f && fx * fx < 0.022f)
                c = band;
            if (x == 0 || y == 0 || x == size - 1 || y == size - 1)
                c = Rgba{182, 146, 74, 255};
            image.Set(x, y, c);
        }
    return image;
}

// A horizontal bar for the difficulty: grey (tinted by the screen), lighter
// along its middle.
Image Bar(int width, int height)
{
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const int edge = std::min(std::min(x, y), std::min(width - 1 - x, height - 1 - y));
            // Dark enough that the light-blue caption stays readable on the
            // green, orange or red the bar is tinted with.
            const uint8_t v = edge == 0 ? 60 : uint8_t(120 - std::abs(y - height / 2) * 5);
            image.Set(x, y, Rgba{v, v, v, 255});
        }
    return image;
}

// A slide of the credits: a city by night under a sky of the given colours,
// with a moon; every seed gives another street.
Image Slide(int size, Rgba top, Rgba bottom, uint32_t seed)
{
    Image image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const int t = y * 255 / (size - 1);
            image.Set(x, y, Rgba{uint8_t((top.r * (255 - t) + bottom.r * t) / 255),
                                 uint8_t((top.g * (255 - t) + bottom.g * t) / 255),
                                 uint8_t((top.b * (255 - t) + bottom.b * t) / 255), 255});
        }
    const int mx = size * 3 / 4, my = size / 5, mr = size / 14;
    for (int y = my - mr; y <= my + mr; ++y)
        for (int x = mx - mr; x <= mx + mr; ++x)
            if ((x - mx) * (x - mx) + (y - my) * (y - my) <= mr * mr)
                image.Set(x, y, Rgba{236, 226, 190, 255});
    uint32_t state = seed;
    auto next = [&state](int below) {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % uint32_t(below));
    };
    int x = 0;
    while (x < size)
    {
        const int houseWidth = size / 16 + next(size / 10);
        const int top = size / 3 + next(size / 3);
        for (int yy = top; yy < size; ++yy)
            for (int xx = x; xx < x + houseWidth && xx < size; ++xx)
            {
                const bool window = (xx - x) % 8 >= 3 && (xx - x) % 8 <= 5 && (yy - top) % 12 >= 4 &&
                                    (yy - top) % 12 <= 8 && xx < x + houseWidth - 3;
                const bool lit = window && ((xx / 8 * 7 + yy / 12 * 13) % 3 != 0);
                image.Set(xx, yy, lit ? Rgba{236, 196, 96, 255} : Rgba{14, 14, 20, 255});
            }
        x += houseWidth + 2;
    }
    return image;
}

// An option panel's face: a vertical dusk gradient inside a one-pixel rim, with a
// second, darker rim just inside it.
Image RimmedPanel(int width, int height, Rgba top, Rgba bottom, Rgba rim)
{
    Image image(width, height);
    for (int y = 0; y < height; ++y)
    {
        const int t = height > 1 ? y * 255 / (height - 1) : 0;
        Rgba c{uint8_t(top.r + (bottom.r - top.r) * t / 255), uint8_t(top.g + (bottom.g - top.g) * t / 255),
               uint8_t(top.b + (bottom.b - top.b) * t / 255), uint8_t(top.a + (bottom.a - top.a) * t / 255)};
        for (int x = 0; x < width; ++x)
        {
            const bool outer = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            const bool inner = x == 1 || y == 1 || x == width - 2 || y == height - 2;
            image.Set(x, y, outer ? rim : inner ? Rgba{0, 0, 0, 200} : c);
        }
    }
    return image;
}

// A light frame round a dark field, for a panel tinted by its widget: the
// frame takes the tint, the field stays dark so that captions in the tint's
// colour read on it.
Image FramedField(int width, int height, int frame)
{
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const int edge = std::min(std::min(x, y), std::min(width - 1 - x, height - 1 - y));
            const int t = height > 1 ? y * 255 / (height - 1) : 0;
            const Rgba field{uint8_t(60 - 24 * t / 255), uint8_t(66 - 26 * t / 255), uint8_t(80 - 30 * t / 255), 240};
            image.Set(x, y, edge < frame ? Rgba{255, 255, 255, 255} : edge == frame ? Rgba{0, 0, 0, 220} : field);
        }
    return image;
}

// The green bar between rows: bright in the middle two lines.
Image GreenBar(int width, int height)
{
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const bool core = y > 0 && y < height - 1;
            image.Set(x, y, core ? Rgba{0, 220, 0, 255} : Rgba{0, 110, 0, 160});
        }
    return image;
}

// A scroll arrow: a green triangle on a dark square, pointing up or down.
Image ScrollArrow(bool up)
{
    const int width = 20;
    const int height = 23;
    Image image = RimmedPanel(width, height, Rgba{30, 34, 40, 255}, Rgba{16, 18, 22, 255}, Rgba{0, 120, 0, 255});
    for (int row = 0; row < 8; ++row)
    {
        const int y = up ? 7 + row : 15 - row;
        for (int x = 10 - row; x <= 9 + row; ++x)
            image.Set(x, y, Rgba{0, 230, 0, 255});
    }
    return image;
}

// The hall of shame's picture: a grey headstone with a dark cross under a
// blood-red dusk, the grave of every record nobody wants.
Image Headstone(int width, int height)
{
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const int t = y * 255 / (height - 1);
            image.Set(x, y, Rgba{uint8_t(110 - 80 * t / 255), uint8_t(20 - 10 * t / 255), uint8_t(24 - 12 * t / 255),
                                 235});
        }
    const int left = width / 6, right = width - 1 - width / 6;
    const int top = height / 5, ground = height - height / 8;
    const int cx = width / 2, radius = (right - left) / 2;
    for (int y = top; y < ground; ++y)
        for (int x = left; x <= right; ++x)
        {
            // A rounded top above a straight shaft.
            const int dy = top + radius - y;
            if (dy > 0 && (x - cx) * (x - cx) + dy * dy > radius * radius)
                continue;
            const bool rim = x - left < 2 || right - x < 2;
            image.Set(x, y, rim ? Rgba{80, 84, 92, 255} : Rgba{140, 144, 150, 255});
        }
    const int crossTop = top + radius / 2, crossBottom = top + radius * 3;
    for (int y = crossTop; y < crossBottom && y < ground; ++y)
        for (int x = cx - 2; x <= cx + 2; ++x)
            image.Set(x, y, Rgba{30, 30, 36, 255});
    for (int y = crossTop + radius / 2; y < crossTop + radius / 2 + 5; ++y)
        for (int x = cx - radius / 2; x <= cx + radius / 2; ++x)
            image.Set(x, y, Rgba{30, 30, 36, 255});
    for (int y = ground; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.Set(x, y, Rgba{28, 34, 22, 255});
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: uiart <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    struct Piece
    {
        const char* name;
        Image image;
    };
    const Piece pieces[] = {
        {"DefaultWindow-Top2.png", Edge(true, true)},
        {"DefaultWindow-Bottom2.png", Edge(true, false)},
        {"DefaultWindow-Left2.png", Edge(false, true)},
        {"DefaultWindow-Right2.png", Edge(false, false)},
        {"DefaultWindow-Corner-TopLeft2.png", Corner(false, false)},
        {"DefaultWindow-Corner-TopRight2.png", Corner(true, false)},
        {"DefaultWindow-Corner-BottomLeft2.png", Corner(false, true)},
        {"DefaultWindow-Corner-BottomRight2.png", Corner(true, true)},
    };
    for (const Piece& piece : pieces)
        if (!piece.image.WritePng(folder + "/" + piece.name))
            return 1;
    if (!Skyline().WritePng(folder + "/SavegameDialog/SaveGameImages/savegame_file_dummy.png"))
        return 1;

    // The lobby, the campaign screen, the map pane and the savegame dialog.
    const Rgba light{235, 235, 235, 255};
    const Rgba lighter{255, 255, 255, 255};
    const Rgba dusk{24, 28, 40, 235};
    const Rgba night{10, 12, 18, 235};
    const Piece lobby[] = {
        {"preplay/multiplayer/createmp_rightwindow.png", Panel(256, 128, lighter, light, 4)},
        {"preplay/multiplayer/createmp_centerwindow.png", Panel(256, 128, dusk, night, 4)},
        {"preplay/map/mappic.png", Panel(256, 128, Rgba{90, 90, 96, 255}, Rgba{50, 50, 56, 255}, 4)},
        {"preplay/Player_Name_Bck_Over_left.png", Panel(15, 16, lighter, light, 1)},
        {"preplay/Player_Name_Bck_Over_center.png", Panel(70, 16, lighter, light, 1)},
        {"preplay/Player_Name_Bck_Over_right.png", Panel(23, 16, lighter, light, 1)},
        {"preplay/button_accept.png", Tick()},
        {"preplay/arrowleft.png", Arrow(true)},
        {"preplay/arrowright.png", Arrow(false)},
        {"preplay/profileview/profileborder.png", Panel(256, 128, dusk, night, 4)},
        // A mid grey: the difficulty's colour tints it dark enough for the
        // light-blue and white captions on it.
        {"preplay/singleplayer/campaignselect_standard.png",
         Panel(203, 30, Rgba{120, 120, 120, 255}, Rgba{80, 80, 80, 255}, 2)},
        {"SavegameDialog/savegame_greenbg.png", Panel(782, 275, Rgba{10, 40, 14, 235}, Rgba{4, 16, 6, 235}, 6)},
        {"SavegameDialog/savegame_bluebg.png", Panel(782, 275, Rgba{8, 30, 44, 235}, Rgba{4, 12, 20, 235}, 6)},
        {"SavegameDialog/savegame_whitebar.png", Panel(589, 26, lighter, light, 1)},
        {"SavegameDialog/savegame_greenbutton.png", Panel(111, 28, Rgba{20, 70, 26, 255}, Rgba{8, 36, 12, 255}, 2)},
        {"SavegameDialog/savegame_bluebutton.png", Panel(111, 28, Rgba{16, 56, 76, 255}, Rgba{6, 24, 36, 255}, 2)},
    };
    for (const Piece& piece : lobby)
        if (!piece.image.WritePng(folder + "/" + piece.name))
            return 1;

    const Rgba clearDark{10, 14, 22, 200};
    const Rgba brass = Profile(5);
    const std::string view = folder + "/preplay/profileview/";
    const Piece profilePieces[] = {
        // The card borders are white where the screen tints them.
        {"profilebordermouseover.png", RoundPanel(256, 128, Rgba{26, 34, 48, 210}, Rgba{255, 255, 255, 255}, 3, 8)},
        {"profilehighlightborder.png", RoundPanel(256, 128, Rgba{40, 56, 74, 230}, Rgba{255, 255, 255, 255}, 4, 8)},
        {"pic_pelno.png", Portrait(64, Rgba{150, 110, 60, 255}, Rgba{200, 40, 30, 255}, true)},
        {"pic_tusky.png", Portrait(64, Rgba{90, 120, 150, 255}, Rgba{230, 230, 230, 255}, false)},
        {"pic_dorsio.png", Portrait(64, Rgba{80, 140, 90, 255}, Rgba{40, 40, 40, 255}, true)},
        {"pic_tevaro.png", Portrait(64, Rgba{140, 80, 130, 255}, Rgba{182, 146, 74, 255}, true)},
        {"profileclosewindow2.png", Cross(16)},
        {"inputfield.png", RoundPanel(230, 28, Rgba{8, 12, 18, 235}, brass, 2, 4)},
        {"inputfieldTransparent.png", Shadow(256, 59, 12, 150)},
        {"UnlockedCharactersTransparent.png", Shadow(256, 178, 14, 150)},
        {"UnlockedCharactersBackground.png", RoundPanel(230, 152, clearDark, brass, 2, 6)},
        {"HeroTransparentBG.png", Shadow(512, 254, 16, 150)},
        {"HeroBackground.png", RoundPanel(230, 234, Rgba{30, 30, 38, 255}, brass, 3, 6)},
        {"HeroTextBackground.png", RoundPanel(252, 234, clearDark, brass, 2, 6)},
        {"toggledifficulty.png", Bar(149, 16)},
    };
    for (const Piece& piece : profilePieces)
        if (!piece.image.WritePng(view + piece.name))
            return 1;
    // The super units' portraits, by character type name.
    struct Unit
    {
        const char* name;
        Rgba ground, band;
        bool hat;
    };
    const Unit units[] = {
        {"SNIPER", {70, 110, 70, 255}, {20, 20, 20, 255}, true},
        {"STOREMANAGER", {150, 130, 80, 255}, {90, 60, 30, 255}, false},
        {"THIEF", {60, 60, 90, 255}, {20, 20, 20, 255}, true},
        {"INFILTRATOR", {90, 90, 100, 255}, {200, 200, 200, 255}, true},
        {"ASSASSIN", {120, 30, 30, 255}, {10, 10, 10, 255}, true},
        {"BOMBER", {170, 110, 30, 255}, {220, 60, 20, 255}, false},
        {"SUPERBOUNCER", {80, 80, 80, 255}, {230, 230, 230, 255}, false},
        {"BODYGUARD", {40, 60, 110, 255}, {182, 146, 74, 255}, true},
        {"SUPERNINJA", {30, 30, 40, 255}, {200, 30, 30, 255}, false},
        {"BLACKWIDOW", {110, 40, 110, 255}, {10, 10, 10, 255}, true},
        {"BAZOOKAUNIT", {100, 110, 60, 255}, {60, 70, 30, 255}, true},
        {"BUSINESSMAN", {60, 110, 130, 255}, {182, 146, 74, 255}, true},
    };
    for (const Unit& unit : units)
        if (!Portrait(32, unit.ground, unit.band, unit.hat)
                 .WritePng(folder + "/functionbar/Character_Icons_32x32/" + unit.name + ".png"))
            return 1;

    // The credits' slides, shown in the order of their names.
    if (!Slide(512, Rgba{12, 16, 48, 255}, Rgba{120, 60, 70, 255}, 0x1A2B3C4Du).WritePng(folder + "/credits/slide01.png") ||
        !Slide(512, Rgba{6, 10, 24, 255}, Rgba{40, 70, 110, 255}, 0x0BADCAFEu).WritePng(folder + "/credits/slide02.png"))
        return 1;
    // The option screens and the scrolling lists of the front end.
    const Piece screens[] = {
        {"Options/options_background.png",
         RimmedPanel(782, 256, Rgba{22, 26, 34, 235}, Rgba{8, 10, 14, 235}, Profile(5))},
        {"Options/options_genericfield.png",
         RimmedPanel(599, 26, Rgba{34, 40, 50, 220}, Rgba{18, 22, 28, 220}, Rgba{0, 96, 0, 255})},
        {"Options/options_button.png", RimmedPanel(111, 28, Rgba{40, 46, 40, 255}, Rgba{14, 18, 14, 255}, Rgba{0, 200, 0, 255})},
        {"Options/options_4pixelsgreenbar.png", GreenBar(601, 4)},
        {"preplay/joingame/scrollbg.png", RimmedPanel(20, 267, Rgba{12, 14, 18, 255}, Rgba{24, 28, 34, 255}, Rgba{0, 96, 0, 255})},
        {"preplay/joingame/arrowup.png", ScrollArrow(true)},
        {"preplay/joingame/arrowdown.png", ScrollArrow(false)},
    };
    for (const Piece& piece : screens)
        if (!piece.image.WritePng(folder + "/" + piece.name))
            return 1;
    // The server browser, its progress box and the create-game panel; light
    // pictures are tinted by the colour their widget gives them.
    const Rgba browserRim{0, 120, 170, 255};
    const Piece browser[] = {
        {"preplay/joingame/serverlist_bg.png", RimmedPanel(768, 267, dusk, night, browserRim)},
        {"preplay/joingame/buttonsbg.png", RimmedPanel(315, 128, dusk, night, browserRim)},
        {"preplay/joingame/serverinfo.png", RimmedPanel(447, 128, dusk, night, browserRim)},
        {"preplay/joingame/updatingbg.png", RimmedPanel(256, 99, Rgba{16, 20, 30, 245}, night, Rgba{0, 200, 0, 255})},
        {"preplay/joingame/key.png", Key()},
        {"preplay/multiplayer/createmp_leftwindow.png", FramedField(212, 128, 4)},
        {"preplay/multiplayer/createmp_smallbutton.png",
         RimmedPanel(85, 23, Rgba{34, 40, 50, 255}, Rgba{14, 16, 22, 255}, Rgba{0, 160, 0, 255})},
        {"preplay/Player_Name_Bck_Over.png", Panel(116, 16, lighter, light, 1)},
    };
    for (const Piece& piece : browser)
        if (!piece.image.WritePng(folder + "/" + piece.name))
            return 1;
    // The hall of fame's boxes and the hall of shame's picture.
    const Piece hiscore[] = {
        {"preplay/hiscore/Hiscore_back2.png", RimmedPanel(369, 128, dusk, night, Rgba{0, 120, 170, 255})},
        {"preplay/hiscore/killsnskillsback2.png", RimmedPanel(369, 256, dusk, night, Rgba{0, 120, 170, 255})},
        {"preplay/hiscore/shame.png", Headstone(89, 214)},
    };
    for (const Piece& piece : hiscore)
        if (!piece.image.WritePng(folder + "/" + piece.name))
            return 1;
    // The online chat's fields: the lines, the nicks and the input line.
    const Piece chat[] = {
        {"chat/chat_textfield.png", RimmedPanel(628, 391, dusk, night, browserRim)},
        {"chat/chat_handlesfield.png", RimmedPanel(128, 391, dusk, night, browserRim)},
        {"chat/chat_inputfield.png", RimmedPanel(767, 27, Rgba{16, 20, 30, 245}, night, Rgba{0, 200, 0, 255})},
    };
    for (const Piece& piece : chat)
        if (!piece.image.WritePng(folder + "/" + piece.name))
            return 1;
    return 0;
}
