// hudart: draws the pictures of the game view's HUD: the mouse cursor, the
// nine frames of the move-to marker, the cursor's target icons, the function
// bar's icons and overlays, a 32 x 32 portrait for every character type
// that the interface art does not draw itself, the ammunition and resource
// bars' icons, the end-of-game banner's pictures and the pictures of the
// leader bar, the unit hub, the character info panel and the stats window,
// the information dialog, the telephone, the hero's face and eyes, the pause
// menu's frames and the sample city's splash picture, the chat line, the
// store manager's dialog, the arms dealer's shop and the sample mission's
// notice.
//
// Usage: hudart <data folder>

#include "DdsWriter.h"
#include "HudIcons.h"
#include "MinimapArt.h"
#include "PixelFont.h"
#include "PngWriter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
const char* const kTool = "hudart";

struct Colour
{
    uint8_t r, g, b, a;
};

class Image
{
public:
    Image(int width, int height) : mWidth(width), mHeight(height), mPixels(size_t(width) * height * 4, 0) {}

    void Put(int x, int y, Colour c)
    {
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
            return;
        uint8_t* p = &mPixels[(size_t(y) * mWidth + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }

    void Fill(int x0, int y0, int x1, int y1, Colour c)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                Put(x, y, c);
    }

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    const uint8_t* Data() const { return mPixels.data(); }
    uint8_t* Pixels() { return mPixels.data(); }

private:
    int mWidth;
    int mHeight;
    std::vector<uint8_t> mPixels;
};

uint32_t Hash(const std::string& text)
{
    uint32_t h = 2166136261u;
    for (char c : text)
    {
        h ^= uint8_t(c);
        h *= 16777619u;
    }
    return h;
}

void Letter(Image& image, const std::string& text, int x, int y, int scale, Colour colour)
{
    const uint8_t rgba[4] = {colour.r, colour.g, colour.b, colour.a};
    DrawPixelText(image.Pixels(), image.Width(), image.Height(), text, x, y, scale, rgba);
}

// The first letters of a name's words ("pick_up_body" gives "PUB"), at most three.
std::string Initials(const std::string& name)
{
    std::string out;
    bool start = true;
    for (char c : name)
    {
        if (c == '_' || c == ' ')
        {
            start = true;
            continue;
        }
        if (start && out.size() < 3)
            out += c;
        start = false;
    }
    if (out.size() < 2 && name.size() > 1)
        out += name[1];
    return out;
}

// A 32 x 32 plate of a colour drawn from the name with a light rim and the
// name's initials, so that every icon can be told apart at a glance.
Image Plate(const std::string& name, uint8_t alpha)
{
    Image image(32, 32);
    const uint32_t h = Hash(name);
    const Colour fill{uint8_t(60 + (h & 0x7F)), uint8_t(60 + ((h >> 8) & 0x7F)), uint8_t(60 + ((h >> 16) & 0x7F)),
                      alpha};
    image.Fill(1, 1, 31, 31, Colour{230, 235, 200, alpha});
    image.Fill(3, 3, 29, 29, fill);
    const std::string initials = Initials(name);
    // Two initials fit at twice the size, three only at the glyphs' own.
    const int scale = initials.size() <= 2 ? 2 : 1;
    Letter(image, initials, (32 - PixelTextWidth(initials, scale)) / 2, (32 - kPixelGlyphHeight * scale) / 2, scale,
           Colour{255, 255, 255, 255});
    return image;
}

bool WritePng(const std::string& path, const Image& image)
{
    return PngWriter::Write(path, image.Width(), image.Height(), image.Data(), kTool);
}

// An icon's pictogram; a name without one keeps its lettered plate.
bool WriteIcon(const std::string& path, const std::string& name, bool command)
{
    IconPicture picture;
    if (!DrawHudIcon(name, command, picture))
        return WritePng(path, Plate(name, 255));
    return PngWriter::Write(path, 32, 32, picture.pixels.data(), kTool);
}

bool WriteDds(const std::string& path, const Image& image)
{
    return DdsWriter::Write(path, image.Width(), image.Height(), image.Data(), kTool);
}

// The arrow: white with a black outline, its tip at the top-left corner.
Image Cursor()
{
    Image image(32, 32);
    for (int y = 0; y < 20; ++y)
    {
        const int width = y < 14 ? y * 2 / 3 + 1 : 10 - (y - 14);
        for (int x = 0; x <= width; ++x)
        {
            const bool edge = x == 0 || x == width || y == 19;
            image.Put(x, y, edge ? Colour{0, 0, 0, 255} : Colour{255, 255, 255, 255});
        }
    }
    return image;
}

// One frame of the marker: a ring that shrinks and fades over the nine frames.
Image MarkerFrame(int frame)
{
    Image image(64, 64);
    const float radius = 28.0f - 2.5f * float(frame);
    const uint8_t alpha = uint8_t(255 - frame * 22);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const float d = std::sqrt((x - 31.5f) * (x - 31.5f) + (y - 31.5f) * (y - 31.5f));
            if (std::fabs(d - radius) < 2.5f)
                image.Put(x, y, Colour{255, 255, 255, alpha});
        }
    return image;
}

// The function bar's overlays: a red bar across for "disabled", a clear
// picture for "empty".
Image Overlay(bool disabled)
{
    Image image(32, 32);
    if (disabled)
        for (int i = 2; i < 30; ++i)
            image.Fill(i - 2, i - 2, i + 2, i + 2, Colour{255, 0, 0, 200});
    return image;
}
} // namespace

// The frame that marks the chosen bullet grade: a light rim, clear inside.
Image GradeMarker()
{
    Image image(42, 46);
    image.Fill(0, 0, 42, 46, Colour{255, 255, 255, 255});
    image.Fill(3, 3, 39, 43, Colour{0, 0, 0, 0});
    return image;
}

// The large end-of-game picture: a dark plate with a coloured band and the
// word in big letters.
Image Banner(const std::string& word, Colour band)
{
    Image image(512, 128);
    image.Fill(0, 0, 512, 128, Colour{20, 20, 20, 230});
    image.Fill(0, 20, 512, 108, band);
    const int scale = 8;
    Letter(image, word, (512 - PixelTextWidth(word, scale)) / 2, 64 - kPixelGlyphHeight * scale / 2, scale,
           Colour{255, 255, 255, 255});
    return image;
}


// A panel behind a leader's portrait and bars: dark, with a cream rim and a
// lighter well where the portrait sits.
Image LeaderBackground(int width, int height, int wellHeight)
{
    Image image(width, height);
    image.Fill(0, 0, width, height, Colour{230, 235, 200, 255});
    image.Fill(2, 2, width - 2, height - 2, Colour{34, 30, 28, 235});
    image.Fill(4, 6, width - 4, 6 + wellHeight, Colour{60, 54, 50, 255});
    return image;
}

// A rim of the given colour and width, clear inside.
Image Rim(int width, int height, int thickness, Colour colour)
{
    Image image(width, height);
    image.Fill(0, 0, width, height, colour);
    image.Fill(thickness, thickness, width - thickness, height - thickness, Colour{0, 0, 0, 0});
    return image;
}

// Sixteen frames of a white five-pointed star turning a fifth of a turn,
// side by side, with a dark edge; the HUD tints it by level.
Image StarStrip()
{
    Image image(256, 16);
    const float kTwoPi = 6.2831853f;
    for (int frame = 0; frame < 16; ++frame)
    {
        const float turn = float(frame) / 16.0f * kTwoPi / 5.0f;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const float dx = float(x) - 7.5f, dy = float(y) - 7.5f;
                const float r = std::sqrt(dx * dx + dy * dy);
                const float a = std::atan2(dx, -dy) - turn;
                const float edge = 3.0f + 4.5f * std::pow(std::fabs(std::cos(2.5f * a)), 3.0f);
                if (r <= edge)
                    image.Put(16 * frame + x, y, Colour{255, 255, 255, 255});
                else if (r <= edge + 1.0f)
                    image.Put(16 * frame + x, y, Colour{40, 30, 10, 255});
            }
    }
    return image;
}

// Sixteen frames of a coin spinning about its upright axis.
Image CoinStrip()
{
    Image image(256, 16);
    for (int frame = 0; frame < 16; ++frame)
    {
        const float half = 0.5f + 6.5f * std::fabs(std::cos(float(frame) / 16.0f * 3.14159265f));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const float dx = (float(x) - 7.5f) / half, dy = (float(y) - 7.5f) / 7.0f;
                const float d = dx * dx + dy * dy;
                if (d <= 0.55f)
                    image.Put(16 * frame + x, y, Colour{255, 255, 255, 255});
                else if (d <= 1.0f)
                    image.Put(16 * frame + x, y, Colour{190, 190, 190, 255});
            }
    }
    return image;
}

// Over the capo's portrait while he is busy with his wife: a dark veil and
// a red bar across.
Image DoNotDisturb()
{
    Image image(87, 83);
    image.Fill(0, 0, 87, 83, Colour{0, 0, 0, 150});
    image.Fill(6, 36, 81, 47, Colour{200, 20, 20, 230});
    return image;
}

// A small status icon: a round plate of a colour drawn from the name and its
// first letter in white.
Image StatusIcon(const std::string& name)
{
    Image image(12, 12);
    const uint32_t h = Hash(name);
    const Colour fill{uint8_t(70 + (h & 0x7F)), uint8_t(70 + ((h >> 8) & 0x7F)), uint8_t(70 + ((h >> 16) & 0x7F)), 255};
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
        {
            const float dx = float(x) - 5.5f, dy = float(y) - 5.5f;
            if (dx * dx + dy * dy <= 33.0f)
                image.Put(x, y, fill);
        }
    Letter(image, name.substr(0, 1), (12 - kPixelGlyphWidth) / 2, (12 - kPixelGlyphHeight) / 2, 1,
           Colour{255, 255, 255, 255});
    return image;
}

// A piece of the stats window's frame: dark with a light blue line along the
// outer edge (top, bottom) or along both sides (the middle).
Image StatsPiece(int height, int edge)
{
    Image image(600, height);
    image.Fill(0, 0, 600, height, Colour{20, 22, 26, 235});
    image.Fill(0, 0, 2, height, Colour{0, 210, 255, 255});
    image.Fill(598, 0, 600, height, Colour{0, 210, 255, 255});
    if (edge < 0)
        image.Fill(0, 0, 600, 2, Colour{0, 210, 255, 255});
    if (edge > 0)
        image.Fill(0, height - 2, 600, height, Colour{0, 210, 255, 255});
    return image;
}


// The information dialog: a dark panel with a cream rim, a black well where
// the speaker's picture goes and a lighter band under the text.
Image DialogBackground()
{
    Image image(512, 256);
    image.Fill(0, 0, 512, 256, Colour{230, 235, 200, 255});
    image.Fill(3, 3, 509, 253, Colour{38, 32, 28, 240});
    image.Fill(10, 20, 194, 213, Colour{120, 100, 70, 255});
    image.Fill(13, 23, 191, 210, Colour{0, 0, 0, 255});
    image.Fill(218, 30, 502, 196, Colour{52, 44, 38, 240});
    return image;
}

// A dialog button: a grey bar with a light top edge and a dark bottom edge.
Image DialogButton()
{
    Image image(140, 28);
    for (int y = 0; y < 28; ++y)
    {
        const uint8_t v = uint8_t(110 - y * 2);
        image.Fill(0, y, 140, y + 1, Colour{v, v, v, 255});
    }
    image.Fill(0, 0, 140, 2, Colour{200, 200, 200, 255});
    image.Fill(0, 26, 140, 28, Colour{20, 20, 20, 255});
    return image;
}

// The telephone on the desk: a dark red body, a black dial and the handset
// on its cradle; the shaking frames lift the handset's ends in turn. Off, it
// is grey with a red bar across.
Image Telephone(int frame, bool off)
{
    Image image(128, 128);
    const Colour body = off ? Colour{90, 90, 90, 255} : Colour{150, 20, 20, 255};
    const Colour dark = off ? Colour{50, 50, 50, 255} : Colour{70, 10, 10, 255};
    image.Fill(24, 64, 104, 120, dark);
    image.Fill(28, 60, 100, 116, body);
    for (int y = -14; y <= 14; ++y)
        for (int x = -14; x <= 14; ++x)
            if (x * x + y * y <= 196)
                image.Put(64 + x, 88 + y, (x * x + y * y > 121) ? Colour{230, 235, 200, 255} : Colour{10, 10, 10, 255});
    const int left = frame == 1 ? 8 : 0;
    const int right = frame == 2 ? 8 : 0;
    image.Fill(16, 36 - left, 36, 58 - left, dark);
    image.Fill(92, 36 - right, 112, 58 - right, dark);
    image.Fill(30, 40 - (left + right) / 2, 98, 50 - (left + right) / 2, body);
    if (off)
        for (int i = 0; i < 128; ++i)
            image.Fill(i, 124 - i - 3, i + 1, 124 - i + 3, Colour{220, 20, 20, 255});
    return image;
}

// The hero's face at his desk, 128 x 128: dark hair, the face, a moustache
// and a collar; the eyes are separate pictures laid over (41, 32) and (61, 32).
Image HeroFace()
{
    Image image(128, 128);
    image.Fill(0, 0, 128, 128, Colour{40, 34, 30, 255});
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
        {
            const float dx = (x - 59.0f) / 34.0f, dy = (y - 52.0f) / 44.0f;
            if (dx * dx + dy * dy <= 1.0f)
                image.Put(x, y, Colour{214, 170, 134, 255});
        }
    image.Fill(24, 6, 94, 22, Colour{30, 24, 20, 255});
    image.Fill(44, 66, 76, 72, Colour{50, 36, 28, 255});
    image.Fill(20, 100, 100, 128, Colour{30, 30, 36, 255});
    image.Fill(52, 100, 66, 128, Colour{230, 235, 200, 255});
    return image;
}

// One eye, 16 x 16: open (1), half shut (2), shut (3) or glancing aside (4).
Image Eye(int kind)
{
    Image image(16, 16);
    image.Fill(0, 0, 16, 16, Colour{214, 170, 134, 255});
    if (kind == 3)
    {
        image.Fill(2, 8, 14, 10, Colour{60, 40, 30, 255});
        return image;
    }
    const int top = kind == 2 ? 7 : 4;
    image.Fill(2, top, 14, 12, Colour{245, 245, 240, 255});
    const int pupil = kind == 4 ? 9 : 6;
    image.Fill(pupil, top, pupil + 4, 12, Colour{50, 80, 40, 255});
    image.Fill(2, top - 1, 14, top, Colour{60, 40, 30, 255});
    return image;
}

// A pause-menu frame: dark, half clear, with a light blue rim.
Image PauseFrame(int width, int height)
{
    Image image(width, height);
    image.Fill(0, 0, width, height, Colour{0, 210, 255, 255});
    image.Fill(2, 2, width - 2, height - 2, Colour{16, 20, 28, 220});
    return image;
}

// A city's splash: a sky from its top colour down to its horizon colour over
// a skyline of lit windows, the roofs drawn from the city's name.
Image CitySplash(const char* city, Colour top, Colour horizon)
{
    Image image(1024, 768);
    for (int y = 0; y < 768; ++y)
    {
        const float t = y / 767.0f;
        image.Fill(0, y, 1024, y + 1,
                   Colour{uint8_t(top.r + (horizon.r - top.r) * t), uint8_t(top.g + (horizon.g - top.g) * t),
                          uint8_t(top.b + (horizon.b - top.b) * t), 255});
    }
    uint32_t h = Hash(city);
    for (int x = 0; x < 1024;)
    {
        h = h * 1664525u + 1013904223u;
        const int width = 40 + int(h >> 26);
        const int height = 140 + int((h >> 12) & 255);
        image.Fill(x, 768 - height, x + width - 4, 768, Colour{18, 16, 22, 255});
        for (int wy = 768 - height + 12; wy < 750; wy += 22)
            for (int wx = x + 6; wx < x + width - 12; wx += 14)
                if (((h >> ((wx + wy) & 15)) & 3) == 0)
                    image.Fill(wx, wy, wx + 6, wy + 9, Colour{230, 200, 110, 255});
        x += width;
    }
    return image;
}

// A dark panel with a rim of the given colour and thickness.
Image Panel(int width, int height, Colour fill, Colour rim, int thickness)
{
    Image image(width, height);
    image.Fill(0, 0, width, height, rim);
    image.Fill(thickness, thickness, width - thickness, height - thickness, fill);
    return image;
}

// A picture button of the store manager's dialog: a card of its colour with
// its words in capitals, one word to a line.
Image DealCard(const std::vector<std::string>& words, Colour card)
{
    Image image = Panel(151, 206, card, Colour{230, 235, 200, 255}, 4);
    // Seven letters ("SQUEEZE") fit the card's width at three pixels a cell.
    const int scale = 3;
    const int line = (kPixelGlyphHeight + 4) * scale;
    int y = 103 - int(words.size()) * line / 2;
    for (const std::string& word : words)
    {
        Letter(image, word, (151 - PixelTextWidth(word, scale)) / 2, y, scale, Colour{255, 255, 255, 255});
        y += line;
    }
    return image;
}

// The mark of a family that is out of the game: a red cross on black.
Image OutMark()
{
    Image image(32, 32);
    image.Fill(0, 0, 32, 32, Colour{0, 0, 0, 220});
    for (int i = 4; i < 28; ++i)
        for (int t = -2; t <= 2; ++t)
        {
            image.Put(i + t, i, Colour{220, 30, 30, 255});
            image.Put(31 - i + t, i, Colour{220, 30, 30, 255});
        }
    return image;
}

// The picture of the sample mission's notice: night over the docks, a band
// of water and the lit warehouses, with room for the text below.
Image DocksAtNight()
{
    Image image(1024, 768);
    for (int y = 0; y < 768; ++y)
    {
        const uint8_t shade = uint8_t(10 + y * 40 / 768);
        image.Fill(0, y, 1024, y + 1, Colour{shade, uint8_t(shade + 4), uint8_t(shade + 30), 255});
    }
    image.Fill(0, 430, 1024, 520, Colour{15, 40, 70, 255});
    for (int k = 0; k < 6; ++k)
    {
        const int x = 60 + k * 160;
        image.Fill(x, 300, x + 120, 430, Colour{50, 44, 40, 255});
        image.Fill(x + 20, 340, x + 44, 364, Colour{255, 200, 90, 255});
        image.Fill(x + 76, 340, x + 100, 364, Colour{255, 200, 90, 255});
    }
    return image;
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <data folder>\n", kTool);
        return 2;
    }
    const std::string data = argv[1];
    const std::string ui = data + "/user_interface/";
    bool ok = WriteDds(ui + "cursor_default.dds", Cursor());
    for (int frame = 0; frame < 9; ++frame)
    {
        char name[64];
        std::snprintf(name, sizeof name, "/effect_textures/move_to/move_to_%2.2d.dds", frame);
        ok = WriteDds(data + name, MarkerFrame(frame)) && ok;
    }

    const char* const targetIcons[] = {
        "putoutcontract", "notalk",        "talk",         "attack",     "inoffice",    "collect",
        "mate",           "fortify",       "bodyguard",    "placec4",    "placetimebomb", "pickupbody",
        "dropbody",       "impersonate",   "picklock",     "steal",      "pickupmoney", "delivermoney",
        "disarmbomb",     "pickupcrate",   "hire",         "bribe",      "follow",      "goto",
        "marry",          "engage",        "bless",        "heal",       "work",        "getblessing",
        "entervehicle",   "steal_car",     "placecarbomb", "grabmole",   "gamble",      "noattack",
        "default"};
    for (const char* icon : targetIcons)
    {
        IconPicture badge;
        ok = (DrawTargetIcon(icon, badge)
                  ? PngWriter::Write(ui + "targeticons/" + icon + ".png", 32, 32, badge.pixels.data(), kTool)
                  : WritePng(ui + "targeticons/" + icon + ".png", Plate(icon, 230))) &&
             ok;
    }

    const char* const barIcons[] = {"med_kit",   "reload",     "sit",     "stand",    "sit_slash_stand",
                                    "primaryattack", "secondaryattack", "primary_slash_secondaryattack",
                                    "attack",    "hold_fire",  "attack_hold", "lock_door", "frame",
                                    "liquor",    "matresses",  "contract",    "contract_disabled",
                                    "vehicle_leave_all"};
    for (const char* icon : barIcons)
        ok = WriteIcon(ui + "functionbar/" + icon + ".png", icon, true) && ok;
    ok = WritePng(ui + "functionbar/overlays/disabled.png", Overlay(true)) && ok;
    ok = WritePng(ui + "functionbar/overlays/empty.png", Overlay(false)) && ok;

    // The super units' portraits come from the interface art; every other
    // type gets a plate here.
    const char* const portraits[] = {
        "GUNMAN", "HENCHMAN", "BOUNCER", "STREETGIRL", "NPCSTOREMANAGER", "PELNO", "PELNO_1", "PELNO_2",
        "FAMILYHENCHMAN", "LAWYER", "SEDUCTRESS", "NPCBOSS", "CHIEFOFPOLICE", "CONSTRUCTIONWORKER", "HOODLUM",
        "HOODLUMLEADER", "STREETCOP", "FBIAGENT", "PRIEST", "CIVILIAN_FEMALE", "CIVILIAN_MALE", "PROSPECT",
        "NEWSPAPERBOY", "SPOUSE", "BOYLAWYER", "GIRLSEDUCTRESS", "BOYENFORCER", "DISTILLER", "CROUPIER", "DANCER",
        "LOANSHARK", "COLLECTER", "NINJA", "TEVARO", "TUSKY", "DORSIO", "BLACKBOSS", "CHINESEBOSS",
        "COLUMBIANBOSS", "JAPANESEBOSS", "JEWISHBOSS", "RUSSIANBOSS", "SICILIANBOSS", "SPOUSESEDUCTIVE",
        "SPOUSEINTELLECTUAL", "SPOUSESPORTY", "BLACKPRIEST", "RECEPTIONIST", "HEAVYSTOREMANAGER", "PROSTITUTE",
        "SECURITYGUARD", "FAKECOP", "rip", "default"};
    for (const char* portrait : portraits)
        ok = WriteIcon(ui + "functionbar/Character_Icons_32x32/" + portrait + ".png", portrait, false) && ok;

    const char* const ammoIcons[] = {"money", "medkit", "timebomb", "cyanide", "bullethi", "bulletmid", "bulletlo",
                                     "default"};
    for (const char* icon : ammoIcons)
        ok = WriteIcon(ui + "ammobar/" + icon + ".png", icon, false) && ok;
    ok = WritePng(ui + "ammobar/ammomarker.png", GradeMarker()) && ok;
    const char* const resourceIcons[] = {"Q_food",      "housing",  "liquor",      "jewellery", "stolen_goods",
                                         "Spare_parts", "antiques", "information", "exp_cloth", "default"};
    for (const char* icon : resourceIcons)
        ok = WriteIcon(ui + "resourcebar/" + icon + ".png", icon, false) && ok;
    ok = WritePng(ui + "winlose/winlarge.png", Banner("WIN", Colour{40, 150, 40, 255})) && ok;
    ok = WritePng(ui + "winlose/loselarge.png", Banner("LOST", Colour{170, 30, 30, 255})) && ok;
    ok = DrawMinimapArt(ui + "minimap/", kTool) && ok;

    // The leader bar, the unit hub and the character info panel.
    const std::string leader = ui + "leaderbar/";
    ok = WritePng(leader + "boss_background.png", LeaderBackground(96, 128, 84)) && ok;
    ok = WritePng(leader + "child_background.png", LeaderBackground(92, 116, 72)) && ok;
    Image indicator(8, 8);
    indicator.Fill(0, 0, 8, 8, Colour{255, 255, 255, 255});
    ok = WritePng(leader + "indicator.png", indicator) && ok;
    ok = WriteDds(leader + "staranim.dds", StarStrip()) && ok;
    ok = WritePng(leader + "coinanimation.png", CoinStrip()) && ok;
    ok = WritePng(leader + "donotdisturb.png", DoNotDisturb()) && ok;
    ok = WritePng(leader + "boss_selected.png", Rim(88, 86, 2, Colour{0, 210, 255, 255})) && ok;
    ok = WritePng(leader + "child_selected.png", Rim(87, 72, 2, Colour{0, 210, 255, 255})) && ok;
    ok = WritePng(ui + "selectionhub/frame.png", Rim(32, 32, 2, Colour{230, 235, 200, 255})) && ok;
    const char* const statuses[] = {"Moving",    "Working",       "Attacking",       "Idling",   "Dead",
                                    "Patroling", "Following",     "Talking",         "Fortifying", "Driving",
                                    "Skimming",  "Healing",       "Cursing",         "Blessing", "Carrying body",
                                    "Picking pockets", "Robbing", "Deployed",        "Bodyguarding", "default"};
    for (const char* status : statuses)
        ok = WritePng(leader + "statusicons/" + status + ".png", StatusIcon(status)) && ok;
    // One folder holds the panel's pictures and its ammunition icons; the
    // game asks for it in two letter cases.
    const std::string info = ui + "characterinfo/";
    const char* const infoIcons[] = {"money_icon", "kill", "skill", "ammo_bullets", "ammo_explosive",
                                     "ammo_rifle", "ammo_rocket", "ammo_shells", "default"};
    for (const char* icon : infoIcons)
        ok = WriteIcon(info + icon + ".png", icon, false) && ok;
    // The stats window's frame.
    ok = WritePng(ui + "stats/Top_Window.png", StatsPiece(40, -1)) && ok;
    ok = WritePng(ui + "stats/middle_window.png", StatsPiece(1, 0)) && ok;
    ok = WritePng(ui + "stats/bottom_window.png", StatsPiece(40, 1)) && ok;

    // The information dialog, the telephone and the hero's face with his eyes.
    const std::string phone = ui + "TelePhoneView/";
    ok = WritePng(phone + "DialogBackgroundNew.png", DialogBackground()) && ok;
    ok = WritePng(phone + "buttonnew.png", DialogButton()) && ok;
    for (int frame = 0; frame < 3; ++frame)
        ok = WriteDds(phone + "Phone_0" + std::to_string(frame) + ".dds", Telephone(frame, false)) && ok;
    ok = WriteDds(phone + "PhoneOFF.dds", Telephone(0, true)) && ok;
    ok = WritePng(phone + "lorvanzo.png", HeroFace()) && ok;
    for (int kind = 1; kind <= 4; ++kind)
    {
        ok = WritePng(phone + "lorvanzoparts/l" + std::to_string(kind) + ".png", Eye(kind)) && ok;
        ok = WritePng(phone + "lorvanzoparts/r" + std::to_string(kind) + ".png", Eye(kind)) && ok;
    }
    // The pause menu's frames and the sample city's splash.
    ok = WritePng(ui + "InGameLobby/frame.png", PauseFrame(163, 214)) && ok;
    ok = WritePng(ui + "InGameLobby/singleplayer_frame.png", PauseFrame(602, 222)) && ok;
    // The sample city at dusk, the quayside at dawn, the twin wards at night.
    ok = WritePng(ui + "splashscreens/samplecity.png",
                  CitySplash("samplecity", Colour{30, 20, 60, 255}, Colour{190, 90, 80, 255})) && ok;
    ok = WritePng(ui + "splashscreens/quayside.png",
                  CitySplash("quayside", Colour{70, 110, 160, 255}, Colour{240, 190, 120, 255})) && ok;
    ok = WritePng(ui + "splashscreens/twinwards.png",
                  CitySplash("twinwards", Colour{5, 8, 30, 255}, Colour{40, 50, 110, 255})) && ok;
    ok = WritePng(ui + "stats/deadplayer.png", OutMark()) && ok;

    // The chat line.
    ok = WritePng(ui + "preplay/chatbar.png", Panel(499, 32, Colour{16, 18, 24, 220}, Colour{0, 210, 255, 255}, 2)) &&
         ok;

    // The store manager's dialog: its background and the six cards.
    const std::string dialogs = ui + "dialogs/";
    ok = WritePng(dialogs + "Dialog_NPC_Background.png",
                  Panel(512, 256, Colour{40, 30, 24, 240}, Colour{230, 235, 200, 255}, 3)) &&
         ok;
    ok = WritePng(dialogs + "Dialog_NPC_Extort.png", DealCard({"SQUEEZE", "HIM"}, Colour{150, 40, 30, 255})) && ok;
    ok = WritePng(dialogs + "Dialog_NPC_AlreadyExtorted.png", DealCard({"PAID", "UP"}, Colour{70, 70, 70, 255})) &&
         ok;
    ok = WritePng(dialogs + "Dialog_NPC_NotPossibleExtort.png", DealCard({"NO", "DEAL"}, Colour{50, 50, 50, 255})) &&
         ok;
    ok = WritePng(dialogs + "Dialog_NPC_TakeOver.png", DealCard({"BUY", "SHOP"}, Colour{30, 110, 50, 255})) && ok;
    ok = WritePng(dialogs + "Dialog_NPC_RETakeOver.png", DealCard({"BUY", "LAND"}, Colour{30, 90, 110, 255})) && ok;
    // The arms dealer's card buys his shop, not a gun from him.
    ok = WritePng(dialogs + "Dialog_NPC_ADTakeOver.png", DealCard({"BUY", "GUN", "SHOP"}, Colour{110, 80, 20, 255})) &&
         ok;

    // The arms dealer's shop.
    const std::string shop = ui + "buy_weapons/";
    ok = WritePng(shop + "background.png", Panel(512, 454, Colour{28, 26, 30, 240}, Colour{255, 150, 0, 255}, 3)) &&
         ok;
    ok = WritePng(shop + "lrgbutton.png", Panel(188, 28, Colour{60, 20, 20, 255}, Colour{230, 235, 200, 255}, 2)) &&
         ok;
    ok = WritePng(shop + "smlbutton.png", Panel(101, 28, Colour{20, 60, 20, 255}, Colour{230, 235, 200, 255}, 2)) &&
         ok;
    ok = WritePng(shop + "weaponmarker.png", Rim(156, 157, 3, Colour{255, 255, 0, 255})) && ok;

    // The sample mission's notice.
    ok = WritePng(ui + "splash/docks_at_night.png", DocksAtNight()) && ok;
    return ok ? 0 : 1;
}
