#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace VX
{
class File;
}

// The .vxf bitmap font format, read by the game and written by the font baker:
// "VXF1", image width and height (int32), space width and line height (float),
// 256 glyph records of 24 bytes, the alpha image (one byte per pixel), then
// optionally the extra glyph count, the extra glyph records, the character map
// size and the map entries (16-bit code, 16-bit glyph). Little-endian.
class VxfFile
{
public:
    struct Glyph
    {
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f; // texture coordinates
        int32_t present = 0;
        float advance = 0.0f; // pixels
    };

    enum EReadResult
    {
        VXF_OK,
        VXF_NOT_VXF // wrong magic, or sizes and counts the file cannot hold
    };

    static const int kBaseGlyphs = 256;
    static const int kHeaderSize = 20 + kBaseGlyphs * 24;

    int mWidth = 0;
    int mHeight = 0;
    float mSpaceWidth = 0.0f;
    float mLineHeight = 0.0f;
    std::vector<Glyph> mGlyphs;     // 256 + extra glyphs
    std::vector<uint8_t> mAlpha;    // mWidth * mHeight
    bool mHasExtra = false;         // the optional part is present
    std::vector<std::pair<uint16_t, uint16_t>> mCharacterMap; // in file order

    // Reads from the file's current position to its end.
    EReadResult Read(VX::File& file);
    std::vector<uint8_t> Serialize() const;
    bool Write(const std::string& path) const;
};
