/*
 * Turns a string into glyph numbers, measures and wraps them, and draws them as textured quads.
 * Text to be drawn goes through GetGlyphList and, when wrapped, through BreakLines, which marks
 * line ends inside the same list. DrawWithOutline draws that list once per outline offset and then
 * once for the face, while DrawGlyph appends six vertices per quad to the batch arrays. BeginText
 * must come first, since it empties those arrays and reads the screen size that DrawGlyph needs;
 * FlushText hands the batch to the renderer.
 */
#include "engine/ui/Font.h"

#include <cctype>

#include "engine/core/System.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureManager.h"
#include "engine/render/Vec3f.h"
#include "engine/ui/FontManager.h"

namespace
{

// The text batch is shared by every font: one font's text is batched and
// flushed before another font draws.
std::vector<VX::Vec3f> gBatchPositions;
// Two floats (u, v) per vertex here and one colour per vertex below; both must grow in step with
// the positions, because FlushText passes a single triangle count for all three.
std::vector<float> gBatchTexCoords;
std::vector<VX::RenderColor> gBatchColours;

// Flushing at this many vertices keeps each draw call within what every
// renderer takes in one go.
const size_t kMaxBatchVertices = 31999;

// The newline's character code, which also stands in glyph lists as the line-break marker that
// DrawGlyphList and GetTextHeight look for.
const int kLineBreak = 10;
// "&#" escapes longer than this are not character codes we could map (16 bits).
const size_t kMaxEscapeDigits = 5;

} // namespace

Font::Font() : mOutlineColour(0, 0, 0, 255) {}

// A copy made by FontManager holds the texture that CopyTexture returned to it, so each Font gives
// back its own. Without a texture manager nothing is given back.
Font::~Font()
{
    if (mTexture && VX::gTextureManager)
        VX::gTextureManager->DestroyTexture(mTexture);
}

void Font::SetOutline(int width, const VX::RenderColor& colour)
{
    mOutlineWidth = width;
    mOutlineColour = colour;
}

bool Font::IsMapped() const
{
    return mGlyphs && !mGlyphs->characterMap.empty();
}

float Font::GetFontHeight() const
{
    return FontManager::GetTextScale() * mLineHeight;
}

// A glyph number outside the font takes the advance of glyph 0, the same fallback DrawGlyph uses.
// A font without glyph data measures 0.
float Font::GetGlyphAdvance(int glyph) const
{
    if (!mGlyphs || mGlyphs->advances.empty())
        return 0.0f;
    if (glyph < 0 || glyph >= mGlyphCount || glyph >= int(mGlyphs->advances.size()))
        glyph = 0;
    return FontManager::GetTextScale() * mGlyphs->advances[size_t(glyph)];
}

// Needs glyph data, so callers check IsMapped first, and a code of at most 0xFFFF, because the
// map's key has 16 bits. Codes up to 32 other than the line break give glyph 0, so a space becomes
// 0 here; BreakLines relies on that to find word ends in a mapped font.
int Font::MapCharacter(int code) const
{
    if (code == kLineBreak)
        return kLineBreak;
    if (code <= 32)
        return 0;
    auto found = mGlyphs->characterMap.find(uint16_t(code));
    if (found != mGlyphs->characterMap.end())
        return found->second;
    if (FontManager::GetWarnMissing())
        VX::System::CPrint("Unicode Warning: Character not found '%d' in typeface '%s'.", code, mName.c_str());
    return 0;
}

// A font without glyph data counts as unmapped, so its text comes back as plain byte values.
std::vector<int> Font::GetGlyphList(const std::string& text) const
{
    std::vector<int> glyphs;
    glyphs.reserve(text.size());
    if (!IsMapped())
    {
        for (unsigned char c : text)
            glyphs.push_back(c);
        return glyphs;
    }

    for (size_t i = 0; i < text.size(); ++i)
    {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c != '&' || i + 1 >= text.size() || text[i + 1] != '#')
        {
            glyphs.push_back(MapCharacter(c));
            continue;
        }
        // The search runs to the end of the text, so everything up to the next ';' belongs to this
        // escape. If there is none, the loop ends and the text after the "&#" is dropped too.
        size_t end = text.find(';', i + 2);
        if (end == std::string::npos)
            break; // an unfinished escape gives nothing
        size_t digits = end - (i + 2);
        // The length limit also keeps code from overflowing: five digits reach 99999 at most,
        // which the 0xFFFF test below then rejects.
        bool valid = digits <= kMaxEscapeDigits;
        int code = 0;
        for (size_t d = i + 2; valid && d < end; ++d)
        {
            if (!std::isdigit(static_cast<unsigned char>(text[d])))
                valid = false;
            else
                code = code * 10 + (text[d] - '0');
        }
        // Chat text reaches this: a run that is no character code we know draws
        // the missing-character glyph instead of being read as some other code.
        if (!valid || code > 0xFFFF)
            glyphs.push_back(0);
        else
            glyphs.push_back(MapCharacter(code));
        // Continues after the ';'. For "&#65;" at index 0, end is 4, code is 65 and the next
        // character read is at index 5.
        i = end;
    }
    return glyphs;
}

float Font::GetTextWidth(const std::string& text)
{
    float width = 0.0f;
    for (int glyph : GetGlyphList(text))
        width += GetGlyphAdvance(glyph);
    return width;
}

// Greedy word wrap. Glyphs of the current word wait in pending and move to lines at a space or a
// break, so a word that overflows can still be put on the next line whole. With 10-pixel advances
// and spaces and a width of 35, "ab cd" reaches x = 30 after the space; c would end at 40, so a
// break goes in before it and "cd" forms the second line.
std::vector<int> Font::BreakLines(const std::vector<int>& glyphs, int width) const
{
    const int breakGlyph = IsMapped() ? 0 : 32;
    std::vector<int> lines;
    std::vector<int> pending;
    auto commit = [&]() {
        lines.insert(lines.end(), pending.begin(), pending.end());
        pending.clear();
    };
    auto pendingWidth = [&]() {
        float sum = 0.0f;
        for (int glyph : pending)
            sum += GetGlyphAdvance(glyph);
        return sum;
    };

    float x = 0.0f;
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        int glyph = glyphs[i];
        if (glyph == kLineBreak)
        {
            commit();
            lines.push_back(kLineBreak);
            x = 0.0f;
        }
        else if (glyph == 92 && i + 1 < glyphs.size() && glyphs[i + 1] == 110)
        {
            // In an unmapped font 92 and 110 are the bytes of a backslash and an n, so the two
            // typed characters act as one line break; the extra ++i skips the n.
            commit();
            lines.push_back(kLineBreak);
            ++i;
            x = 0.0f;
        }
        else if (glyph == breakGlyph)
        {
            // A space ends the word and is not tested against the width, so it stays at the end of
            // its line and the next word is the one that wraps.
            commit();
            lines.push_back(glyph);
            x += mSpaceWidth;
        }
        else
        {
            float advance = GetGlyphAdvance(glyph);
            if (x + advance <= float(width))
            {
                x += advance;
                pending.push_back(glyph);
                continue;
            }
            if (lines.empty() || lines.back() == kLineBreak)
            {
                // The word alone is too wide: break it before this glyph. A
                // glyph wider than the whole width at the start of a line stays
                // there rather than leaving an empty line above it.
                if (!pending.empty())
                {
                    commit();
                    lines.push_back(kLineBreak);
                }
            }
            else
            {
                lines.push_back(kLineBreak); // the whole word moves down
            }
            pending.push_back(glyph);
            // The word now starts a line, so x is measured again from the glyphs still pending:
            // the whole moved word, or just this glyph if the part before it was committed.
            x = pendingWidth();
        }
    }
    commit();
    return lines;
}

// Without wrap the result is one line's height, whatever the width or the line breaks in the text.
// With wrap, a text that BreakLines splits twice is three lines high.
float Font::GetTextHeight(const std::string& text, int width, bool wrap)
{
    float lineHeight = FontManager::GetTextScale() * mLineHeight;
    if (!wrap)
        return lineHeight;
    int breaks = 0;
    for (int glyph : BreakLines(GetGlyphList(text), width))
        breaks += glyph == kLineBreak;
    return float(1 + breaks) * mLineHeight * FontManager::GetTextScale();
}

int Font::GetFittingLength(const std::string& text, int width)
{
    if (IsMapped())
    {
        // Bytes are cut from the end and the rest is measured afresh, because one glyph may take
        // several bytes as an escape. A cut inside an escape is harmless: the unfinished escape
        // yields no glyph.
        size_t length = text.size();
        while (length > 0 && GetTextWidth(text.substr(0, length)) > float(width))
            --length;
        return int(length);
    }
    int count = 0;
    float left = 0.0f;
    for (unsigned char c : text)
    {
        // Tested before the advance is added, so a glyph counts if it starts inside the width:
        // with 10-pixel advances and a width of 25 the count is 3.
        if (left >= float(width))
            break;
        ++count;
        left += GetGlyphAdvance(c);
    }
    return count;
}

std::string Font::ClipText(const std::string& text, int width)
{
    return text.substr(0, size_t(GetFittingLength(text, width)));
}

int Font::FindBreak(const std::string& text, int width)
{
    std::vector<int> glyphs = GetGlyphList(text);
    float sum = 0.0f;
    int candidate = -1;
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        float advance = GetGlyphAdvance(glyphs[i]);
        if (glyphs[i] == 32)
        {
            sum += advance;
            // Remembers the position just after the latest space. With 10-pixel advances and a
            // width of 35, "ab cd" overflows at c and returns 3, the index of c.
            candidate = int(i) + 1;
            continue;
        }
        if (sum + advance > float(width))
            return candidate >= 0 ? candidate : int(i) - 1;
        sum += advance;
    }
    return int(glyphs.size());
}

void Font::BeginText()
{
    mScreenWidth = 0;
    mScreenHeight = 0;
    if (VX::gRenderer)
        VX::gRenderer->GetScreenSize(&mScreenWidth, &mScreenHeight);
    gBatchPositions.clear();
    gBatchTexCoords.clear();
    gBatchColours.clear();
}

// Leaves the batch arrays filled; the next BeginText empties them. Since glyphs arrive as six
// vertices each, fewer than four means there is nothing to draw.
void Font::FlushText()
{
    if (gBatchPositions.size() < 4 || !VX::gRenderer)
        return;
    VX::gRenderer->SetTexture(mTexture, 0);
    VX::gRenderer->DrawTriangles(gBatchPositions.data(), gBatchTexCoords.data(), gBatchColours.data(),
                                 int(gBatchPositions.size() / 3));
}

// Adds one quad, as wide as the glyph's advance and as high as a line, and moves the pen by that
// advance. The pen moves even when nothing is drawn, so returned widths do not depend on a
// renderer.
void Font::DrawGlyph(int glyph, int px, int py, VX::RenderColor colour, float& pen)
{
    if (glyph < 0 || glyph >= mGlyphCount)
        glyph = 0;
    if (!IsMapped() && !mGlyphs->present[size_t(glyph)])
    {
        pen += GetGlyphAdvance(mGlyphCount > 95 ? 95 : 0);
        return;
    }
    float advance = GetGlyphAdvance(glyph);
    pen += advance;
    if (mScreenWidth <= 0 || mScreenHeight <= 0)
        return; // no screen to place it on (BeginText saw no renderer)

    // Pixels become coordinates from -1 to 1 with y pointing up. On an 800 by 600 screen, px 400
    // gives left 0 and py 150 gives top 0.5.
    float left = float(px) * 2.0f / float(mScreenWidth) - 1.0f;
    float right = (float(px) + advance) * 2.0f / float(mScreenWidth) - 1.0f;
    float top = 1.0f - float(py) * 2.0f / float(mScreenHeight);
    float bottom = 1.0f - (float(py) + GetFontHeight()) * 2.0f / float(mScreenHeight);
    const float* rect = &mGlyphs->rects[size_t(glyph) * 4];
    const float corners[6][4] = {
        {left, top, rect[0], rect[1]},     {left, bottom, rect[0], rect[3]}, {right, bottom, rect[2], rect[3]},
        {right, bottom, rect[2], rect[3]}, {right, top, rect[2], rect[1]},   {left, top, rect[0], rect[1]},
    };
    for (const auto& corner : corners)
    {
        gBatchPositions.emplace_back(corner[0], corner[1], 0.0f);
        gBatchTexCoords.push_back(corner[2]);
        gBatchTexCoords.push_back(corner[3]);
        gBatchColours.push_back(colour);
    }
    // Checked after a complete quad, so a glyph is not split between two draw calls. Vertices come
    // in sixes, so the limit is first passed at 32004, after 5334 glyphs.
    if (gBatchPositions.size() > kMaxBatchVertices)
    {
        FlushText();
        BeginText();
    }
}

VX::Vec2f Font::DrawGlyphList(const std::vector<int>& glyphs, float x, float y, VX::RenderColor colour,
                              bool breakLines)
{
    float penX = x;
    float penY = y;
    for (int glyph : glyphs)
    {
        if (breakLines && glyph == kLineBreak)
        {
            penX = x;
            penY += FontManager::GetTextScale() * mLineHeight;
            continue;
        }
        // The pen keeps its fraction and only the drawn position is cut to whole pixels, so
        // rounding does not add up along the line.
        DrawGlyph(glyph, int(penX), int(penY), colour, penX);
    }
    return VX::Vec2f(penX - x, penY - y);
}

VX::Vec2f Font::DrawWithOutline(int x, int y, const std::vector<int>& glyphs, VX::RenderColor colour,
                                bool breakLines)
{
    // The outline is the text repeated at every offset in a square around it. A width of 2 or 3
    // gives half = 1 and 8 copies, a width of 4 gives 24. The face goes into the batch last so
    // that it lies over them.
    int half = mOutlineWidth / 2;
    for (int dy = -half; dy <= half && mOutlineWidth >= 1; ++dy)
        for (int dx = -half; dx <= half; ++dx)
            if (dx != 0 || dy != 0)
                DrawGlyphList(glyphs, float(x + dx), float(y + dy), mOutlineColour, breakLines);
    return DrawGlyphList(glyphs, float(x), float(y), colour, breakLines);
}

float Font::DrawText(int x, int y, const std::string& text, VX::RenderColor colour)
{
    // DrawGlyph reads the glyph data without a check, so this test and the one in DrawTextWrapped
    // have to stay.
    if (!mGlyphs)
        return 0.0f;
    return DrawWithOutline(x, y, GetGlyphList(text), colour, false).x;
}

VX::Vec2f Font::DrawTextWrapped(int x, int y, int width, const std::string& text, VX::RenderColor colour)
{
    if (!mGlyphs)
        return VX::Vec2f(0.0f, 0.0f);
    return DrawWithOutline(x, y, BreakLines(GetGlyphList(text), width), colour, true);
}
