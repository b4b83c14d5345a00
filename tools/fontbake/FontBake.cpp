// fontbake: bakes the game's bitmap fonts (.vxf) from TrueType faces.
//
//   fontbake <faces list> <TrueType folder> <output folder>
//
// Each line of the list reads "Face Name | file.ttf | size size ..." with an
// optional "| width N": the glyphs drawn N percent as wide as the face draws
// them, for a face that stands in for a narrower one. Every size
// becomes <output>/<FaceName>/<size>.vxf: the 256 Windows-1252 characters of an
// ANSI font, each in a cell one advance wide and one line high, so that the
// game's quads (advance x line height) show the glyph texel for pixel.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ui/VxfFile.h"

namespace
{

// Unicode of the Windows-1252 bytes 0x80 to 0x9F; 0 where the code page has none.
const unsigned kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The console draws byte 1 as its caret.
const unsigned kCaretCharacter = '_';

// Gives the Unicode character to draw for a byte from 0 to 255, or 0 for none. From 0xA0 up,
// Windows-1252 and Unicode agree, so the byte is its own code point; 0x80 goes through the table
// and becomes 0x20AC, the euro sign.
unsigned CharacterOf(int byte)
{
    if (byte == 1)
        return kCaretCharacter;
    if (byte < 32 || byte == 127)
        return 0;
    if (byte >= 0x80 && byte < 0xA0)
        return kCp1252High[byte - 0x80];
    return unsigned(byte);
}

struct Face
{
    std::string name;
    std::string file;
    std::vector<int> sizes;
    int widthPercent = 100;
};

// Strips '\r' too, so a list with CRLF line ends reads the same. Text of nothing but blanks gives
// an empty string.
std::string Trim(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t\r");
    size_t last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

bool ReadFaces(const std::string& path, std::vector<Face>& faces)
{
    std::ifstream in(path);
    if (!in)
    {
        std::fprintf(stderr, "fontbake: cannot read %s\n", path.c_str());
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        size_t bar1 = line.find('|');
        // A missing first bar carries over into bar2, so the one test below covers both.
        size_t bar2 = bar1 == std::string::npos ? bar1 : line.find('|', bar1 + 1);
        if (bar2 == std::string::npos)
        {
            std::fprintf(stderr, "fontbake: %s:%d: expected 'Face | file.ttf | sizes'\n", path.c_str(), number);
            return false;
        }
        Face face;
        face.name = Trim(line.substr(0, bar1));
        // "Sans | sans.ttf | 12" has its bars at 5 and 16, so this takes 10 characters from 6 on,
        // and Trim drops the blank at either end.
        face.file = Trim(line.substr(bar1 + 1, bar2 - bar1 - 1));
        size_t bar3 = line.find('|', bar2 + 1);
        if (bar3 != std::string::npos)
        {
            std::istringstream option(line.substr(bar3 + 1));
            std::string word;
            if (!(option >> word >> face.widthPercent) || word != "width" || face.widthPercent < 50 ||
                face.widthPercent > 150)
            {
                std::fprintf(stderr, "fontbake: %s:%d: expected 'width N' with N from 50 to 150\n", path.c_str(),
                             number);
                return false;
            }
        }
        std::istringstream sizes(line.substr(bar2 + 1, bar3 == std::string::npos ? std::string::npos : bar3 - bar2 - 1));
        int size = 0;
        while (sizes >> size)
        {
            if (size < 4 || size > 200)
            {
                std::fprintf(stderr, "fontbake: %s:%d: size %d out of range\n", path.c_str(), number, size);
                return false;
            }
            face.sizes.push_back(size);
        }
        if (face.name.empty() || face.file.empty() || face.sizes.empty())
        {
            std::fprintf(stderr, "fontbake: %s:%d: incomplete line\n", path.c_str(), number);
            return false;
        }
        faces.push_back(face);
    }
    return true;
}

struct Cell
{
    int x = 0, y = 0, advance = 0;
};

// Fills vxf with one size of a face in three passes: measure the advances, lay out the cells,
// render into them. The atlas height is known only after the layout, so no texel can be written
// earlier. The pixel size is set anew on each call, which lets one FT_Face serve all its sizes.
bool Bake(FT_Face face, int size, int widthPercent, VxfFile& vxf)
{
    // Rounds to the nearest pixel: size 15 at 90 percent gives (1350 + 50) / 100 = 14. The height
    // passed to FreeType stays the full size.
    const int width = std::max(1, (size * widthPercent + 50) / 100);
    if (FT_Set_Pixel_Sizes(face, FT_UInt(width), FT_UInt(size)))
        return false;
    // FreeType gives these metrics in 1/64 pixel, so 960 means 15 pixels. The ascender places the
    // baseline within the cell.
    const int ascender = int(std::lround(face->size->metrics.ascender / 64.0));
    const int lineHeight = std::max(1, int(std::lround(face->size->metrics.height / 64.0)));

    // Advances first: they decide the atlas layout.
    std::vector<Cell> cells(VxfFile::kBaseGlyphs);
    std::vector<bool> present(VxfFile::kBaseGlyphs, false);
    for (int byte = 0; byte < VxfFile::kBaseGlyphs; ++byte)
    {
        unsigned character = CharacterOf(byte);
        // FreeType would load its missing-glyph picture for a character the face lacks, so such
        // bytes stay absent. The space is let through regardless; mSpaceWidth is taken from it.
        if (!character || (character != ' ' && !FT_Get_Char_Index(face, character)))
            continue;
        if (FT_Load_Char(face, character, FT_LOAD_DEFAULT))
            continue;
        present[size_t(byte)] = true;
        // Adding 32, half a pixel, before the shift rounds to nearest: 480 (7.5 pixels) becomes
        // 512 >> 6 = 8.
        cells[size_t(byte)].advance = std::max(1, int((face->glyph->advance.x + 32) >> 6));
    }

    // Rows of cells with a blank texel between neighbours, so filtering never
    // pulls in the next glyph; power-of-two sizes suit every renderer.
    const int atlasWidth = size > 16 ? 512 : 256;
    int x = 0;
    int y = 0;
    for (int byte = 0; byte < VxfFile::kBaseGlyphs; ++byte)
    {
        if (!present[size_t(byte)])
            continue;
        Cell& cell = cells[size_t(byte)];
        // x is the blank column before the next cell, hence the added 1. With advances of 10 in
        // 256 texels, the cell after x 242 fills columns 243 to 252; x is then 253, and 264 is too
        // wide, so a new row starts.
        if (x + cell.advance + 1 > atlasWidth)
        {
            x = 0;
            y += lineHeight + 1;
        }
        cell.x = x + 1;
        cell.y = y + 1;
        x += cell.advance + 1;
    }
    int height = 1;
    // The 2 stands for the blank rows above and below the last row of cells. With y at 96 and a
    // line height of 15, 113 rows are needed and the height becomes 128.
    while (height < y + lineHeight + 2)
        height *= 2;

    vxf.mWidth = atlasWidth;
    vxf.mHeight = height;
    vxf.mLineHeight = float(lineHeight);
    vxf.mAlpha.assign(size_t(atlasWidth) * size_t(height), 0);
    vxf.mGlyphs.assign(VxfFile::kBaseGlyphs, VxfFile::Glyph());
    vxf.mHasExtra = false;
    vxf.mCharacterMap.clear();

    for (int byte = 0; byte < VxfFile::kBaseGlyphs; ++byte)
    {
        if (!present[size_t(byte)])
            continue;
        const Cell& cell = cells[size_t(byte)];
        VxfFile::Glyph& glyph = vxf.mGlyphs[size_t(byte)];
        // Set before rendering, so a glyph that has no ink or fails to render still keeps its
        // advance and a blank cell.
        glyph.present = 1;
        glyph.advance = float(cell.advance);
        glyph.left = float(cell.x) / float(atlasWidth);
        glyph.top = float(cell.y) / float(height);
        glyph.right = float(cell.x + cell.advance) / float(atlasWidth);
        glyph.bottom = float(cell.y + lineHeight) / float(height);

        // Each load overwrites the face's single glyph slot, and the first pass kept only the
        // advances, so the glyph is loaded again.
        if (FT_Load_Char(face, CharacterOf(byte), FT_LOAD_RENDER))
            continue;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
            continue;
        const int left = face->glyph->bitmap_left;
        // bitmap_top counts up from the baseline, cell rows count down from the top: an ascender
        // of 15 and a bitmap_top of 11 put the first row of ink at cell row 4.
        const int top = ascender - face->glyph->bitmap_top;
        // Ink outside the cell is cut off: the game draws exactly the cell.
        for (int row = 0; row < int(bitmap.rows); ++row)
        {
            int cy = top + row;
            if (cy < 0 || cy >= lineHeight)
                continue;
            for (int column = 0; column < int(bitmap.width); ++column)
            {
                int cx = left + column;
                if (cx < 0 || cx >= cell.advance)
                    continue;
                // Bitmap rows lie pitch bytes apart, which can be more than the width.
                uint8_t value = bitmap.buffer[row * bitmap.pitch + column];
                vxf.mAlpha[size_t(cell.y + cy) * size_t(atlasWidth) + size_t(cell.x + cx)] = value;
            }
        }
    }
    vxf.mSpaceWidth = vxf.mGlyphs[' '].advance;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: fontbake <faces list> <TrueType folder> <output folder>\n");
        return 2;
    }
    std::vector<Face> faces;
    if (!ReadFaces(argv[1], faces))
        return 1;

    FT_Library library;
    if (FT_Init_FreeType(&library))
    {
        std::fprintf(stderr, "fontbake: FreeType did not start\n");
        return 1;
    }
    // A face that can't be opened, or a size that can't be baked, is counted and the others are
    // still tried; the exit code is then 1.
    int failures = 0;
    for (const Face& face : faces)
    {
        std::string ttf = std::string(argv[2]) + "/" + face.file;
        FT_Face ftFace;
        if (FT_New_Face(library, ttf.c_str(), 0, &ftFace))
        {
            std::fprintf(stderr, "fontbake: cannot open %s\n", ttf.c_str());
            ++failures;
            continue;
        }
        std::string folder = face.name;
        folder.erase(std::remove(folder.begin(), folder.end(), ' '), folder.end());
        std::filesystem::path out = std::filesystem::path(argv[3]) / folder;
        std::error_code error;
        std::filesystem::create_directories(out, error);
        for (int size : face.sizes)
        {
            VxfFile vxf;
            std::string path = (out / (std::to_string(size) + ".vxf")).string();
            // A failed bake skips Write, so a half-filled font isn't written.
            if (!Bake(ftFace, size, face.widthPercent, vxf) || !vxf.Write(path))
            {
                std::fprintf(stderr, "fontbake: could not bake %s\n", path.c_str());
                ++failures;
            }
        }
        // The face belongs to the library, so it is released before FT_Done_FreeType.
        FT_Done_Face(ftFace);
    }
    FT_Done_FreeType(library);
    return failures ? 1 : 0;
}
