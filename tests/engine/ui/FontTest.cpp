/*
 * Checks bitmap fonts from the bytes of their files to the quads they draw. The fixture writes two
 * small made-up fonts, FontManager loads them by path, and a recording renderer keeps the draws,
 * which Quads and Layout turn back into glyph numbers, pixel positions and lines of text. Drawing
 * follows a fixed order: BeginText empties the batch, DrawText or DrawTextWrapped fills it,
 * FlushText sends it to the renderer. VxfFile has a test of its own that writes and reads back,
 * and the last test draws with the real OpenGL renderer and inspects the pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/File.h"
#include "engine/render/Matrix.h"
#include "engine/render/RendererFactory.h"
#include "engine/render/TextureManager.h"
#include "engine/render/Vec3f.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontManager.h"
#include "engine/ui/VxfFile.h"
#include "tests/engine/render/RecordingRenderer.h"
#include "tests/support/GlScreenshot.h"
#include "tests/support/TempFolder.h"

namespace
{

// A power of two, so index / 512 is exact in a float and dividing by it again gives the index
// back. It leaves room for indexes up to 511; the fonts here go up to 256.
const float kUvPerGlyph = 1.0f / 512.0f;

// A small font: glyphs 32 to 126 present, letters 5 pixels wide, space 3,
// underscore 7 (the advance of absent glyphs), 'W' 9; the rest absent with
// advance 2. Each glyph's left u is its index / 512, so drawn quads tell which
// glyph they show.
VxfFile TestVxf()
{
    VxfFile vxf;
    vxf.mWidth = 8;
    vxf.mHeight = 4;
    vxf.mSpaceWidth = 3.0f;
    vxf.mLineHeight = 10.0f;
    // One alpha byte for each of the 8 x 4 pixels. The offsets and file sizes in the tests below
    // count on these 32 bytes.
    vxf.mAlpha.assign(32, 255);
    vxf.mGlyphs.resize(VxfFile::kBaseGlyphs);
    for (int i = 0; i < VxfFile::kBaseGlyphs; ++i)
    {
        VxfFile::Glyph& glyph = vxf.mGlyphs[size_t(i)];
        glyph.left = float(i) * kUvPerGlyph;
        glyph.right = float(i + 1) * kUvPerGlyph;
        glyph.top = 0.25f;
        glyph.bottom = 0.75f;
        glyph.present = i >= 32 && i <= 126;
        // Space, underscore and 'W' are present glyphs too, so they have to be picked out before
        // the general width of 5. The present flag must be set before this line reads it.
        glyph.advance = i == ' ' ? 3.0f : i == '_' ? 7.0f : i == 'W' ? 9.0f : glyph.present ? 5.0f : 2.0f;
    }
    return vxf;
}

// The same with a character map: a -> 'A' (then 'B': later entries win), b, c,
// & and x -> themselves, 233 -> 256 (6 wide). Glyph 0, the space of mapped
// fonts, is 4 wide.
VxfFile MappedVxf()
{
    VxfFile vxf = TestVxf();
    // Glyph 0 is still marked absent here; it only gets a width that no other glyph has, so a
    // measured space can be told apart.
    vxf.mGlyphs[0].advance = 4.0f;
    // The copy keeps the present flag and the vertical texture range of 'a'. Its u range continues
    // the series, so a drawn quad decodes to 256, the index push_back gives it.
    VxfFile::Glyph extra = vxf.mGlyphs['a'];
    extra.left = 256 * kUvPerGlyph;
    extra.right = 257 * kUvPerGlyph;
    extra.advance = 6.0f;
    vxf.mGlyphs.push_back(extra);
    vxf.mHasExtra = true;
    // Seven entries; the file size test counts them at 4 bytes each. The second entry for 'a' has
    // to come after the first, since the tests expect 'a' to show glyph 'B'. Space, newline and
    // 'z' are left out on purpose of the lookups that expect them missing.
    vxf.mCharacterMap = {{'a', 'A'}, {'b', 'b'}, {'c', 'c'}, {'&', '&'}, {'x', 'x'}, {233, 256}, {'a', 'B'}};
    return vxf;
}

std::string Bytes(const VxfFile& vxf)
{
    std::vector<uint8_t> bytes = vxf.Serialize();
    // Built from a range of iterators, so zero bytes inside the font do not end the string.
    return std::string(bytes.begin(), bytes.end());
}

// A font held by an object of static duration, as the game's dialogs hold
// theirs. This file's objects are made before the engine library's, so this
// one is destroyed after them when the program ends through exit().
struct LateHolder
{
    ~LateHolder()
    {
        // The pointer is set only inside the exit test's child process. In the test program itself
        // it stays null, and the destructor neither releases nor prints anything.
        if (mFont == nullptr)
            return;
        FontManager::ReleaseFont(mFont);
        // This goes to stderr because that is the stream EXPECT_EXIT matches its pattern against.
        std::fprintf(stderr, "released late, %d fonts loaded\n", FontManager::GetLoadedFontCount());
    }
    Font* mFont = nullptr;
};
LateHolder gLateHolder;

// One drawn glyph: its index, the top left corner in pixels with y running down, and the colour of
// its first vertex.
struct Quad
{
    int glyph;
    int x, y;
    VX::RenderColor colour;
};

class FontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Loading a font needs the texture manager, so it comes first here, and TearDown releases
        // the fonts before taking it away.
        VX::TextureManager::Initialize();
        // Base path and text scale belong to FontManager as a whole and outlive a test. One test
        // below changes the path and another the scale, so both are set anew each time.
        FontManager::SetBasePath("data/fonts/ansi");
        FontManager::SetTextScale(1.0f);
        TestSupport::WriteFile("data/fonts/ansi/Test/10.vxf", Bytes(TestVxf()));
        TestSupport::WriteFile("data/fonts/ansi/Mapped/10.vxf", Bytes(MappedVxf()));
    }
    void TearDown() override
    {
        for (Font* font : mFonts)
            FontManager::ReleaseFont(font);
        FontManager::SetTextScale(1.0f);
        VX::TextureManager::Deinitialize();
    }

    // Fonts fetched here are released by TearDown. A test that releases a font itself must call
    // FontManager::GetFont instead, or the font would be released twice. A failed load gives null
    // and is not kept.
    Font* Get(const std::string& name)
    {
        Font* font = FontManager::GetFont(name, 10, false, false);
        if (font)
            mFonts.push_back(font);
        return font;
    }

    // Every quad drawn since the last call, in pixels.
    std::vector<Quad> Quads()
    {
        std::vector<Quad> quads;
        // A quad is six vertices, and the first is its top left corner, so reading vertex v of
        // each group is enough for the position.
        for (const RecordedDraw& draw : mRenderer.mDraws)
            for (size_t v = 0; v + 6 <= draw.positions.size(); v += 6)
            {
                Quad quad;
                // Texture coordinates come in pairs, so v * 2 is the u of vertex v. For 'a' it is
                // 97 / 512, which gives back 97.
                quad.glyph = int(std::lround(draw.texCoords[v * 2] / kUvPerGlyph));
                // Undoes the mapping to the range -1 to 1. On a screen 640 wide, pixel 10 was
                // drawn at -0.96875, and (-0.96875 + 1) * 640 / 2 is 10 again; rounding takes up
                // the float error. For y the sign is turned, since normalised y points up.
                quad.x = int(std::lround((draw.positions[v].x + 1.0f) * mRenderer.mScreenWidth / 2.0f));
                quad.y = int(std::lround((1.0f - draw.positions[v].y) * mRenderer.mScreenHeight / 2.0f));
                quad.colour = draw.colours[v];
                quads.push_back(quad);
            }
        // Emptying the record makes the next call see new draws only. A test that counts mDraws
        // itself must therefore do so before calling this.
        mRenderer.mDraws.clear();
        return quads;
    }

    // The drawn glyphs as text, a line break wherever a quad starts a lower line.
    std::string Layout()
    {
        std::string text;
        // No line yet: the first quad must not put a line break in front of the text.
        int lineY = -1;
        for (const Quad& quad : Quads())
        {
            if (lineY >= 0 && quad.y > lineY)
                text += '\n';
            lineY = quad.y;
            // Spaces show up in the result because they are drawn as quads as well. With an
            // outline set, the offset copies would appear as extra letters, so this is meant for
            // fonts without one.
            text += char(quad.glyph);
        }
        return text;
    }

    TestSupport::TempFolder mFolder{"fonts"};
    // TearDown runs before the members are destroyed, so the fonts give back their textures while
    // this renderer still exists.
    RecordingRenderer mRenderer;
    std::vector<Font*> mFonts;
};

TEST_F(FontTest, BuildsThePathFromNameStyleAndSizeWithoutSpaces)
{
    // The style words are joined to the name, Bold before Italic, and form the folder; the size
    // alone is the file name.
    struct Case
    {
        const char* name;
        int size;
        bool bold, italic;
        const char* path;
    } cases[] = {
        {"Palatino Linotype", 28, false, false, "data/fonts/ansi/PalatinoLinotype/28.vxf"},
        {"Impact", 20, false, false, "data/fonts/ansi/Impact/20.vxf"},
        {"Arial", 16, true, false, "data/fonts/ansi/ArialBold/16.vxf"},
        {"Times New Roman", 15, true, true, "data/fonts/ansi/TimesNewRomanBoldItalic/15.vxf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontManager::GetFontPath(c.name, c.size, c.bold, c.italic), c.path);
    // Spaces are dropped from the whole path, the base path included, not just from the font's
    // name.
    FontManager::SetBasePath("my fonts");
    EXPECT_EQ(FontManager::GetFontPath("Impact", 20, false, false), "myfonts/Impact/20.vxf");
}

TEST_F(FontTest, RequestsShareOneLoadAndTextureUntilTheLastRelease)
{
    // Fetched without the Get helper, because the releases below are part of the test and TearDown
    // must not repeat them.
    Font* first = FontManager::GetFont("Test", 10, false, false);
    ASSERT_NE(first, nullptr);
    // Kept in a variable because first is released before the comparison with the third font.
    const int firstId = first->GetId();
    // The registry compares paths ignoring case, so this never reads a file.
    Font* second = FontManager::GetFont("TEST", 10, false, false);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // The two requests give two Font objects, but texture, id and name come from the one load they
    // share.
    EXPECT_EQ(first->GetTexture(), second->GetTexture());
    EXPECT_EQ(first->GetId(), second->GetId());
    EXPECT_EQ(first->GetName(), "data/fonts/ansi/Test/10.vxf");
    EXPECT_EQ(FontManager::GetLoadedFontCount(), 1);
    EXPECT_EQ(mRenderer.mCreated.size(), 1u);

    // White pixels carrying the font's alpha.
    const RecordingTexture* texture = mRenderer.mCreated[0];
    EXPECT_EQ(texture->mWidth, 8);
    // Alpha is 255 throughout in the test font, so each of the four bytes of a pixel must be 255,
    // and their order does not matter for this check.
    EXPECT_EQ(texture->mData[0] | texture->mData[1] << 8 | texture->mData[2] << 16 | texture->mData[3] << 24,
              int(0xFFFFFFFFu));

    // The outline belongs to the single Font object, so setting it on one holder's font must leave
    // the other's as it was: width 0, and a colour that is opaque.
    second->SetOutline(3, VX::RenderColor(255, 0, 0, 255));
    EXPECT_EQ(first->GetOutlineWidth(), 0);
    EXPECT_EQ(first->GetOutlineColour().a, 255);

    // The first release only drops one of two holders, so texture and count stay. The second is
    // the last one and frees both.
    FontManager::ReleaseFont(first);
    EXPECT_TRUE(mRenderer.IsLive(texture));
    EXPECT_EQ(FontManager::GetLoadedFontCount(), 1);
    FontManager::ReleaseFont(second);
    EXPECT_FALSE(mRenderer.IsLive(texture));
    EXPECT_EQ(FontManager::GetLoadedFontCount(), 0);
    // Releasing null has to be allowed and do nothing.
    FontManager::ReleaseFont(nullptr);

    // A new load gets a new id.
    Font* third = Get("Test");
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third->GetId(), firstId);
    EXPECT_EQ(mRenderer.mCreated.size(), 2u);
}

// The X library ends the program with exit() when the display goes away; the
// dialogs' fonts are then released after everything the engine's files hold.
TEST_F(FontTest, AFontReleasedAfterTheProgramsEndBeganFindsItsRegistry)
{
    // The block runs in a child process. There exit(0) runs the static destructors, gLateHolder's
    // among them, and the message shows that the release still found the registry and brought the
    // count to 0. A failed load leaves through _Exit(2) instead, which runs no destructors, so it
    // shows as a wrong exit code.
    EXPECT_EXIT(
        {
            gLateHolder.mFont = FontManager::GetFont("Test", 10, false, false);
            if (gLateHolder.mFont == nullptr)
                std::_Exit(2);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "released late, 0 fonts loaded");
}

TEST_F(FontTest, BrokenFilesAreRefusedWithTheirMessage)
{
    std::string good = Bytes(TestVxf());
    std::string mapped = Bytes(MappedVxf());
    // Overwrites four bytes with a number, lowest byte first. The string is taken by value, so the
    // good font stays whole for the next case and calls can be nested to change two fields. The
    // cases below use offset 4 for the image's width and 8 for its height.
    auto patched = [](std::string bytes, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = char(value >> (8 * i));
        return bytes;
    };
    // The optional part starts right after the header and the 32 alpha bytes, with the number of
    // extra glyphs.
    const size_t extraAt = size_t(VxfFile::kHeaderSize) + 32;
    // Behind the 4-byte count and the one extra glyph of 24 bytes stands the number of map
    // entries. The font has seven, so a count of 8 runs one entry past the end.
    const size_t mapAt = extraAt + 4 + 24;
    // The overflow case sets width and height to 0x10000 each. Their product is 2 to the power of
    // 32, which is 0 when cut to 32 bits, so a size check in 32 bits would take the image for an
    // empty one. The negative extra count is similar: 0x80000000 times 24 bytes also comes to 0 in
    // 32 bits.
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"wrong magic", "VXF2" + good.substr(4), "not a valid VXF1 font"},
        {"empty", "", "not a valid VXF1 font"},
        {"cut in the glyph table", good.substr(0, 1000), "not a valid VXF1 font"},
        {"cut in the image", good.substr(0, good.size() - 1), "not a valid VXF1 font"},
        {"image larger than the file", patched(good, 4, 1000), "not a valid VXF1 font"},
        {"image size overflowing 32 bits", patched(patched(good, 4, 0x10000), 8, 0x10000), "not a valid VXF1 font"},
        {"zero width", patched(good, 4, 0), "not a valid VXF1 font"},
        {"negative height", patched(good, 8, 0xFFFFFFFFu), "not a valid VXF1 font"},
        {"extra glyphs past the end", patched(mapped, extraAt, 2), "not a valid VXF1 font"},
        {"negative extra count", patched(mapped, extraAt, 0x80000000u), "not a valid VXF1 font"},
        {"map past the end", patched(mapped, mapAt, 8), "not a valid VXF1 font"},
    };
    for (const Case& c : cases)
    {
        // Each case overwrites the same file. That works only because a refused font leaves
        // nothing in the registry that the next request could be given.
        TestSupport::WriteFile("data/fonts/ansi/Broken/10.vxf", c.bytes);
        testing::internal::CaptureStdout();
        EXPECT_EQ(Get("Broken"), nullptr) << c.what;
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(output.find("Error loading font 'data/fonts/ansi/Broken/10.vxf' - " + std::string(c.message)),
                  std::string::npos)
            << c.what << ": " << output;
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(Get("Nowhere"), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "Error loading font 'data/fonts/ansi/Nowhere/10.vxf' - file not found"),
              std::string::npos);
    // The refused files must not have reached the renderer: a file is judged before a texture is
    // made from it.
    EXPECT_TRUE(mRenderer.mCreated.empty());
    EXPECT_EQ(FontManager::GetLoadedFontCount(), 0);

    // Without a texture manager no texture can be made.
    VX::TextureManager::Deinitialize();
    testing::internal::CaptureStdout();
    // The file itself is good here, so the message has to be the one about the texture.
    EXPECT_EQ(Get("Test"), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("could not create texture"), std::string::npos);
    // TearDown deinitialises the manager again, so the test puts it back.
    VX::TextureManager::Initialize();
}

TEST_F(FontTest, OptionalPartDecidesWhetherTheFontIsMapped)
{
    Font* plain = Get("Test");
    Font* mapped = Get("Mapped");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(mapped, nullptr);
    EXPECT_FALSE(plain->IsMapped());
    EXPECT_EQ(plain->GetGlyphCount(), 256);
    EXPECT_TRUE(mapped->IsMapped());
    EXPECT_EQ(mapped->GetGlyphCount(), 257);
    // The map holds 'a' twice, and the later entry, glyph 'B', is the one in force.
    EXPECT_EQ(mapped->GetGlyphList("a"), std::vector<int>{'B'});
}

TEST_F(FontTest, MeasuresWidthsHeightsAndFittingLengths)
{
    Font* font = Get("Test");
    ASSERT_NE(font, nullptr);
    // 5 + 5 + 3 + 5: three letters and the narrower space.
    EXPECT_FLOAT_EQ(font->GetTextWidth("ab c"), 18.0f);
    EXPECT_FLOAT_EQ(font->GetTextWidth("a\x80"), 7.0f); // an absent glyph measures with its own advance
    // The text is 15 + 3 + 15 = 33 pixels wide, so a width of 30 makes two lines, but only when
    // wrapping is asked for.
    EXPECT_FLOAT_EQ(font->GetTextHeight("aaa bbb", 30, false), 10.0f);
    EXPECT_FLOAT_EQ(font->GetTextHeight("aaa bbb", 30, true), 20.0f);
    // Indexes on either side of the table, which runs from 0 to 255, measure 2 pixels, as an
    // absent glyph does.
    EXPECT_FLOAT_EQ(font->GetGlyphAdvance(-1), 2.0f);
    EXPECT_FLOAT_EQ(font->GetGlyphAdvance(256), 2.0f);

    // Without a map a character is taken while the width before it is still below the limit, so
    // the last one may run past it: at 12 the third 'a' starts at 10 and counts, at 10 it does
    // not. The break position lies behind the last space, 4 in "aaa bbb"; it is the full length
    // for a text that fits, and -1 at width 0.
    struct Case
    {
        const char* text;
        int width;
        int fitting;
        int breakAt;
    } cases[] = {
        {"aaaa", 12, 3, 1},    {"aaaa", 10, 2, 1}, {"aaaa", 0, 0, -1},
        {"aaa bbb", 30, 7, 4}, {"aa", 100, 2, 2},  {"", 10, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(font->GetFittingLength(c.text, c.width), c.fitting) << c.text << " " << c.width;
        EXPECT_EQ(font->ClipText(c.text, c.width), std::string(c.text).substr(0, size_t(c.fitting)));
        EXPECT_EQ(font->FindBreak(c.text, c.width), c.breakAt) << c.text << " " << c.width;
    }

    // The font was loaded at scale 1, so the scale has to be applied when measuring, not when
    // loading: (5 + 5) * 2 and 10 * 2 both give 20.
    FontManager::SetTextScale(2.0f);
    EXPECT_FLOAT_EQ(font->GetTextWidth("ab"), 20.0f);
    EXPECT_FLOAT_EQ(font->GetTextHeight("ab", 100, false), 20.0f);
    EXPECT_FLOAT_EQ(font->GetFontHeight(), 20.0f);
}

TEST_F(FontTest, MappedFontsFitWholeBytePrefixes)
{
    Font* font = Get("Mapped");
    ASSERT_NE(font, nullptr);
    // Here a character counts only if it fits whole, unlike in a font without a map, where the
    // third one would still be taken at 10.
    EXPECT_EQ(font->GetFittingLength("abc", 12), 2); // 5 + 5
    // The result counts bytes, not characters: one for b and six for the escape. The widths 5 + 6
    // fill the 11 pixels exactly, which still fits.
    EXPECT_EQ(font->GetFittingLength("b&#233;", 11), 7);
    // Dropping the semicolon leaves an unfinished escape, which measures nothing.
    EXPECT_EQ(font->GetFittingLength("b&#233;", 10), 6);
}

TEST_F(FontTest, BreaksLinesAtSpacesAndInsideWordsTooWideForALine)
{
    Font* font = Get("Test");
    ASSERT_NE(font, nullptr);
    // At width 20 four letters fit exactly. In "aa W" at 12 the space ends at 13 but stays on the
    // first line, and only the W moves. At 8 the second 'a' would end at 10 and moves down, "a "
    // fills its line exactly, and the W, 9 wide, gets a line of its own although it is too wide
    // for that as well.
    struct Case
    {
        const char* text;
        int width;
        const char* layout;
    } cases[] = {
        {"aaa bbb", 100, "aaa bbb"},
        {"aaa bbb", 30, "aaa \nbbb"},           // the word that does not fit moves whole
        {"aaaaaaaa", 20, "aaaa\naaaa"},          // a word alone is broken before the glyph that does not fit
        {"aaaaa bbbbbb", 20, "aaaa\na \nbbbb\nbb"}, // a moved word that is still too wide breaks too
        {"aa\nbb", 100, "aa\nbb"},
        {"aa\\nbb", 100, "aa\nbb"},              // backslash n is a line break
        {"W", 5, "W"},                           // no empty line above a glyph wider than the line
        {"aa W", 12, "aa \nW"},
        {"aa W", 8, "a\na \nW"},
    };
    for (const Case& c : cases)
    {
        font->BeginText();
        font->DrawTextWrapped(0, 0, c.width, c.text, VX::RenderColor(255, 255, 255, 255));
        font->FlushText();
        EXPECT_EQ(Layout(), c.layout) << c.text << " at " << c.width;
        // The measured height must agree with the lines really drawn, so the expected number is
        // counted from the layout: one line more than there are breaks, 10 pixels each.
        int lines = 1;
        for (const char* p = c.layout; *p; ++p)
            lines += *p == '\n';
        EXPECT_FLOAT_EQ(font->GetTextHeight(c.text, c.width, true), float(lines * 10)) << c.text;
    }

    font->BeginText();
    // The result is the pen's way from the start to the end of the text: 15 for "bbb" on the last
    // line, not the 18 of "aaa ", and 10 for one line down, not the full height of 20. The start
    // at 100, 50 is not part of it.
    VX::Vec2f size = font->DrawTextWrapped(100, 50, 30, "aaa bbb", VX::RenderColor(0, 0, 0, 255));
    EXPECT_FLOAT_EQ(size.x, 15.0f);
    EXPECT_FLOAT_EQ(size.y, 10.0f);
}

TEST_F(FontTest, DrawsQuadsAtThePenInNormalisedScreenCoordinates)
{
    Font* font = Get("Test");
    ASSERT_NE(font, nullptr);
    VX::RenderColor colour(1, 2, 3, 4);
    font->BeginText();
    // DrawText returns the width it moved the pen, here the 5 pixels of one letter.
    EXPECT_FLOAT_EQ(font->DrawText(10, 20, "a", colour), 5.0f);
    font->FlushText();
    ASSERT_EQ(mRenderer.mDraws.size(), 1u);
    const RecordedDraw& draw = mRenderer.mDraws[0];
    EXPECT_EQ(draw.texture, font->GetTexture());
    ASSERT_EQ(draw.positions.size(), 6u);
    // The recorded screen is 640 x 480 and maps to -1 to 1. The glyph spans pixels 10 to 15 across
    // and 20 to 30 down, so left is 20 / 640 - 1 = -0.96875, and top is larger than bottom because
    // y points up.
    const float left = 10 * 2.0f / 640 - 1, right = 15 * 2.0f / 640 - 1;
    const float top = 1 - 20 * 2.0f / 480, bottom = 1 - 30 * 2.0f / 480;
    // Two triangles: top left, bottom left, bottom right, then bottom right, top right, top left.
    // The Quads helper relies on the first vertex being the top left one.
    const float xs[6] = {left, left, right, right, right, left};
    const float ys[6] = {top, bottom, bottom, bottom, top, top};
    const float u0 = 'a' * kUvPerGlyph, u1 = ('a' + 1) * kUvPerGlyph;
    const float us[6] = {u0, u0, u1, u1, u1, u0};
    const float vs[6] = {0.25f, 0.75f, 0.75f, 0.75f, 0.25f, 0.25f};
    for (int v = 0; v < 6; ++v)
    {
        EXPECT_FLOAT_EQ(draw.positions[size_t(v)].x, xs[v]);
        EXPECT_FLOAT_EQ(draw.positions[size_t(v)].y, ys[v]);
        EXPECT_FLOAT_EQ(draw.positions[size_t(v)].z, 0.0f);
        EXPECT_FLOAT_EQ(draw.texCoords[size_t(v) * 2], us[v]);
        EXPECT_FLOAT_EQ(draw.texCoords[size_t(v) * 2 + 1], vs[v]);
        EXPECT_EQ(int(draw.colours[size_t(v)]), int(colour));
    }

    // Flushing does not empty the batch; BeginText does.
    font->FlushText();
    EXPECT_EQ(mRenderer.mDraws.size(), 2u);
    font->BeginText();
    // An empty batch must not cause a draw, so the count stays at 2.
    font->FlushText();
    EXPECT_EQ(mRenderer.mDraws.size(), 2u);
}

TEST_F(FontTest, AbsentGlyphsOfUnmappedFontsAdvanceByTheUnderscore)
{
    Font* font = Get("Test");
    ASSERT_NE(font, nullptr);
    font->BeginText();
    // The literal is split because a hex escape takes in as many hex digits as follow, and the
    // second 'a' is one. Drawing gives the absent glyph the underscore's 7 pixels, 5 + 7 + 5 = 17,
    // while GetTextWidth counts its own advance of 2.
    EXPECT_FLOAT_EQ(font->DrawText(0, 0, "a\x80" "a", VX::RenderColor(9, 9, 9, 255)), 17.0f);
    font->FlushText();
    std::vector<Quad> quads = Quads();
    // The absent glyph moves the pen but draws nothing, so the second quad is the last letter, at
    // 5 + 7.
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[1].x, 12);
}

TEST_F(FontTest, OutlinesDrawOffsetCopiesFirstInTheOutlineColour)
{
    Font* font = Get("Test");
    ASSERT_NE(font, nullptr);
    // The outline reaches width / 2 pixels, rounded down, to each side, and one copy is drawn for
    // each offset in that square. Reaches of 0, 1 and 2 give 1, 3 x 3 and 5 x 5 quads, the text
    // itself included; a width of 1 therefore draws no outline.
    const int copies[6] = {1, 1, 9, 9, 25, 25};
    for (int width = 0; width < 6; ++width)
    {
        font->SetOutline(width, VX::RenderColor(255, 0, 0, 255));
        font->BeginText();
        font->DrawText(50, 50, "a", VX::RenderColor(0, 0, 255, 255));
        font->FlushText();
        std::vector<Quad> quads = Quads();
        ASSERT_EQ(int(quads.size()), copies[width]) << width;
        int reach = 0;
        // Leaves out the last quad, which is the text itself and has to come last to lie on top of
        // its outline.
        for (size_t i = 0; i + 1 < quads.size(); ++i)
        {
            EXPECT_EQ(quads[i].colour.r, 255);
            reach = std::max(reach, std::max(std::abs(quads[i].x - 50), std::abs(quads[i].y - 50)));
        }
        EXPECT_EQ(reach, width / 2);
        EXPECT_EQ(quads.back().colour.b, 255);
        EXPECT_EQ(quads.back().x, 50);
    }
}

TEST_F(FontTest, MappedFontsReadEscapesAndWarnAboutMissingCharacters)
{
    // Turns on the warning that the end of this test looks for, and is written before the font is
    // loaded.
    TestSupport::WriteFile("config/system.ini", "[Fonts]\nWarnMissing=1\n");
    Font* font = Get("Mapped");
    ASSERT_NE(font, nullptr);
    // An escape that is closed but not valid gives a single glyph 0, while one that is never
    // closed gives nothing. The space is not in the map and becomes glyph 0, and the newline stays
    // 10. 65633 is 65536 + 97, so cut to 16 bits it would wrongly show as an 'a'.
    struct Case
    {
        const char* text;
        std::vector<int> glyphs;
    } cases[] = {
        {"ab&#233;c", {'B', 'b', 256, 'c'}},
        {"ab&#23", {'B', 'b'}},            // unfinished: nothing
        {"a&x", {'B', '&', 'x'}},            // an ampersand alone is itself
        {"a b\n", {'B', 0, 'b', 10}},
        {"&#99;", {'c'}},
        {"&#;", {0}},
        {"&#00000000000000000000099;", {0}}, // too long to be a character code
        {"&#65633;", {0}},                    // past 16 bits: not read as 97
        {"&#9a;", {0}},
    };
    for (const Case& c : cases)
    {
        // Some of these texts may print warnings. They are caught and dropped, as only the glyphs
        // matter here.
        testing::internal::CaptureStdout();
        EXPECT_EQ(font->GetGlyphList(c.text), c.glyphs) << c.text;
        testing::internal::GetCapturedStdout();
    }

    testing::internal::CaptureStdout();
    font->BeginText();
    font->DrawText(0, 0, "ab&#233;c", VX::RenderColor(1, 1, 1, 255));
    font->FlushText();
    EXPECT_EQ(Quads().size(), 4u);
    // The characters of this text are in the map, so nothing may be printed even with the warning
    // on.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    testing::internal::CaptureStdout();
    // 'z' has no entry: it falls back to glyph 0, and the warning names its code, 122.
    EXPECT_EQ(font->GetGlyphList("z"), std::vector<int>{0});
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "Unicode Warning: Character not found '122' in typeface 'data/fonts/ansi/Mapped/10.vxf'."),
              std::string::npos);
}

TEST_F(FontTest, LongTextsAreDrawnInSeveralBatches)
{
    Font* font = Get("Test");
    ASSERT_NE(font, nullptr);
    font->BeginText();
    font->DrawText(0, 0, std::string(5335, 'a'), VX::RenderColor(1, 1, 1, 255));
    font->FlushText();
    ASSERT_EQ(mRenderer.mDraws.size(), 2u);
    // Where the text is split is left open. The sum shows that no glyph is lost or drawn twice at
    // the border: 5335 * 6 = 32010 vertices.
    EXPECT_EQ(mRenderer.mDraws[0].positions.size() + mRenderer.mDraws[1].positions.size(), 5335u * 6);
}

TEST(VxfFileTest, WhatIsWrittenReadsBackFieldForField)
{
    VxfFile written = MappedVxf();
    std::vector<uint8_t> bytes = written.Serialize();
    // Behind header and image come the count of extra glyphs, one glyph of 24 bytes, the count of
    // map entries and seven entries of 4 bytes, 60 bytes in all.
    EXPECT_EQ(bytes.size(), size_t(VxfFile::kHeaderSize) + 32 + 4 + 24 + 4 + 7 * 4);
    VX::File file(bytes.data(), int(bytes.size()), false, false);
    VxfFile read;
    ASSERT_EQ(read.Read(file), VxfFile::VXF_OK);
    EXPECT_EQ(read.mWidth, 8);
    EXPECT_EQ(read.mHeight, 4);
    EXPECT_EQ(read.mGlyphs.size(), 257u);
    EXPECT_FLOAT_EQ(read.mGlyphs[256].advance, 6.0f);
    EXPECT_FLOAT_EQ(read.mGlyphs['a'].left, 'a' * kUvPerGlyph);
    EXPECT_EQ(read.mAlpha, written.mAlpha);
    EXPECT_EQ(read.mCharacterMap, written.mCharacterMap);

    std::vector<uint8_t> plain = TestVxf().Serialize();
    // A font without the optional part ends with its image; not even a count of zero is written.
    EXPECT_EQ(plain.size(), size_t(VxfFile::kHeaderSize) + 32);
}

// Draws a textured quad and a line of text with the OpenGL module and the baked
// console font, then reads the frame back. Needs a display (xvfb-run -a);
// skipped without one.
TEST(FontScreenshotTest, TextLandsInsideItsMeasuredRectangleAndTheQuadShowsItsTexture)
{
    if (!TestSupport::GlScreenshot::HaveDisplay())
        GTEST_SKIP() << "no X display (run under xvfb-run -a)";
    TestSupport::GlScreenshot shot("screenshot");
    ASSERT_TRUE(shot.Start());

    VX::TextureManager::Initialize();
    // This test uses a font from the game's own data instead of the made-up ones, so it needs the
    // path to the game folder.
    FontManager::SetBasePath(std::string(TARNWICK_GAME_DIR) + "/data/fonts/ansi");
    FontManager::SetTextScale(1.0f);
    Font* font = FontManager::GetFont("Impact", 20, false, false);
    ASSERT_NE(font, nullptr);
    // Opaque red in the order alpha, red, green, blue. Text and background are told from it by
    // their green.
    const uint32_t red[16] = {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u,
                              0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u,
                              0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u};
    VX::Texture* texture = VX::gTextureManager->CreateTexture(const_cast<uint32_t*>(red), VX::TDF_ARGB, 4, 4, "");
    ASSERT_NE(texture, nullptr);

    int width = 0, height = 0;
    gRenderer->GetScreenSize(&width, &height);
    ASSERT_GT(width, 200);
    ASSERT_GT(height, 100);
    ASSERT_TRUE(gRenderer->BeginFrame());
    gRenderer->Clear(3, VX::RenderColor(0, 0, 0, 0));
    // With identity matrices the positions below reach the screen as they are, already normalised.
    VX::Matrix identity;
    gRenderer->SetRenderState(0, 0);
    gRenderer->SetMatrix(&identity, Renderer::MATRIX_PROJECTION);
    gRenderer->SetMatrix(&identity, Renderer::MATRIX_WORLD);

    // The quad: pixels 10 to 49 in both directions.
    auto nx = [&](float px) { return px * 2.0f / float(width) - 1.0f; };
    // Pixel 0 is the top row and maps to 1, the last edge to -1, so y is turned round where x is
    // not.
    auto ny = [&](float py) { return 1.0f - py * 2.0f / float(height); };
    const VX::Vec3f quad[6] = {{nx(10), ny(10), 0}, {nx(10), ny(50), 0}, {nx(50), ny(50), 0},
                               {nx(50), ny(50), 0}, {nx(50), ny(10), 0}, {nx(10), ny(10), 0}};
    const float uv[12] = {0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0};
    const VX::RenderColor white[6] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255},
                                      {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
    gRenderer->SetTexture(texture, 0);
    gRenderer->DrawTriangles(quad, uv, white, 2);

    const std::string text = "Tarnwick 1234";
    // The text starts at 70, clear of the quad, which ends at 49, so the two can be judged
    // separately.
    const int textX = 70, textY = 20;
    font->BeginText();
    font->DrawText(textX, textY, text, VX::RenderColor(255, 255, 255, 255));
    font->FlushText();
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4);
    // The pixels are read before EndFrame, while the frame just drawn is still there to be read.
    shot.ReadPixels(width, height, pixels.data());
    gRenderer->EndFrame();

    // The rows are stored from the bottom up, so y is turned to count from the top as the drawing
    // does.
    auto at = [&](int x, int y) { return &pixels[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4]; };
    // The middle of the quad, away from its edges. The limits leave some room instead of asking
    // for exact values.
    const unsigned char* centre = at(30, 30);
    EXPECT_GT(centre[0], 200);
    EXPECT_LT(centre[1], 50);
    EXPECT_LT(centre[2], 50);

    // Rounded up, so that a pixel the text covers only in part still counts as inside.
    const int right = textX + int(std::ceil(font->GetTextWidth(text)));
    const int bottom = textY + int(std::ceil(font->GetFontHeight()));
    int inside = 0, outside = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned char* p = at(x, y);
            if (p[1] < 64) // neither text nor background shows green: the red quad or black
                continue;
            bool inText = x >= textX && x < right && y >= textY && y < bottom;
            (inText ? inside : outside)++;
        }
    // Without this lower limit a frame with no text at all would pass the check for stray pixels.
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);

    // Font and texture go before the manager that made their textures, and the renderer is shut
    // down last. The base path is put back because it outlives the test.
    FontManager::ReleaseFont(font);
    VX::gTextureManager->DestroyTexture(texture);
    VX::TextureManager::Deinitialize();
    FontManager::SetBasePath("data/fonts/ansi");
    shot.Finish();
}

} // namespace
