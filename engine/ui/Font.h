#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderColor.h"
#include "engine/render/Vec2f.h"

namespace VX
{
class Texture;
}

// A bitmap font loaded from a .vxf file: measures text, breaks it into lines
// for a width and draws it as textured quads batched into one renderer call,
// optionally with an outline. Copies handed out by FontManager share the
// loaded glyph data and texture; each copy has its own outline.
//
// Drawing protocol: BeginText, then any number of DrawText / DrawTextWrapped
// with the same font, then FlushText.
class Font
{
public:
    // Glyph data shared by every copy of one loaded font.
    struct GlyphData
    {
        std::vector<float> rects;     // left u, top v, right u, bottom v per glyph
        std::vector<uint8_t> present; // non-zero when the glyph exists
        std::vector<float> advances;  // pixels
        std::map<uint16_t, uint16_t> characterMap; // character code -> glyph; empty when unmapped
    };

    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    void SetOutline(int width, const VX::RenderColor& colour);
    int GetOutlineWidth() const { return mOutlineWidth; }
    const VX::RenderColor& GetOutlineColour() const { return mOutlineColour; }

    void BeginText();
    // One line with the top-left corner of its first glyph at (x, y); returns the drawn width.
    float DrawText(int x, int y, const std::string& text, VX::RenderColor colour);
    // The text broken into lines for width; returns (width of the last line,
    // height added by line breaks).
    VX::Vec2f DrawTextWrapped(int x, int y, int width, const std::string& text, VX::RenderColor colour);
    void FlushText();

    float GetTextWidth(const std::string& text);
    float GetTextHeight(const std::string& text, int width, bool wrap);
    int GetFittingLength(const std::string& text, int width);
    std::string ClipText(const std::string& text, int width);
    int FindBreak(const std::string& text, int width);
    float GetGlyphAdvance(int glyph) const;

    // Unscaled line height and space width, as stored in the file.
    float GetLineHeight() const { return mLineHeight; }
    float GetSpaceWidth() const { return mSpaceWidth; }
    // Line height times the text scale: the height of one drawn line.
    float GetFontHeight() const;
    const std::string& GetName() const { return mName; }
    VX::Texture* GetTexture() const { return mTexture; }
    int GetId() const { return mId; }
    int GetGlyphCount() const { return mGlyphCount; }
    bool IsMapped() const;

    // Glyph indices of a text: bytes as they stand in an unmapped font, else
    // through the character map with "&#NNN;" escapes.
    std::vector<int> GetGlyphList(const std::string& text) const;

private:
    friend class FontManager;

    std::vector<int> BreakLines(const std::vector<int>& glyphs, int width) const;
    // Returns the pen's travel (x, y) from the start.
    // breakLines: glyph 10 moves the pen to the start of the next line.
    VX::Vec2f DrawGlyphList(const std::vector<int>& glyphs, float x, float y, VX::RenderColor colour, bool breakLines);
    VX::Vec2f DrawWithOutline(int x, int y, const std::vector<int>& glyphs, VX::RenderColor colour, bool breakLines);
    void DrawGlyph(int glyph, int px, int py, VX::RenderColor colour, float& pen);
    int MapCharacter(int code) const;

    std::string mName;
    VX::Texture* mTexture = nullptr;
    float mLineHeight = 0.0f;
    float mSpaceWidth = 0.0f;
    std::shared_ptr<const GlyphData> mGlyphs;
    int mScreenWidth = 0;
    int mScreenHeight = 0;
    int mOutlineWidth = 0;
    VX::RenderColor mOutlineColour;
    int mId = -1;
    int mGlyphCount = 0;
};
