#pragma once

#include <cstdint>
#include <string>

// The pixel capitals our art tools letter pictures with (the end-of-game
// banner, the bargain cards, the lettered icon plates): 5 x 7 cells a
// letter, wide enough that W, M, N and H each read as themselves.
constexpr int kPixelGlyphWidth = 5;
constexpr int kPixelGlyphHeight = 7;
// One blank column between letters.
constexpr int kPixelGlyphAdvance = kPixelGlyphWidth + 1;

// The rows of a capital (a lower-case letter gives its capital), top first,
// the leftmost cell in bit 4; a blank for any other character.
const uint8_t* PixelGlyph(char c);

// The width in pixels of a text lettered at the given scale, without the
// blank after its last letter.
int PixelTextWidth(const std::string& text, int scale);

// Letters a text into an RGBA picture of the given size with its top-left
// corner at (x, y), each cell a square of scale pixels; cells outside the
// picture are left out.
void DrawPixelText(uint8_t* rgba, int width, int height, const std::string& text, int x, int y, int scale,
                   const uint8_t colour[4]);
