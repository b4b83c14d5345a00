// The pixel capitals of the end-of-game banner and the bargain cards: the
// alphabet lettered at each size the pictures use reads back letter by letter,
// no two letters alike, and the letters a narrow font confuses (W and H, M
// and N) drawn with the strokes a reader tells them apart by.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "PixelFont.h"

namespace
{
const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

using Cells = std::array<std::array<bool, kPixelGlyphWidth>, kPixelGlyphHeight>;

// The alphabet lettered at one scale, read back cell by cell from the middle
// of each cell's square.
class Lettered
{
public:
    explicit Lettered(int scale)
        : mScale(scale), mWidth(PixelTextWidth(kAlphabet, scale) + 2 * scale),
          mHeight((kPixelGlyphHeight + 2) * scale), mPixels(size_t(mWidth) * mHeight * 4, 0)
    {
        const uint8_t white[4] = {255, 255, 255, 255};
        DrawPixelText(mPixels.data(), mWidth, mHeight, kAlphabet, scale, scale, scale, white);
    }

    bool Lit(int x, int y) const { return mPixels[(size_t(y) * mWidth + x) * 4 + 3] != 0; }

    Cells Letter(size_t index) const
    {
        Cells cells{};
        const int left = mScale + int(index) * kPixelGlyphAdvance * mScale;
        for (int r = 0; r < kPixelGlyphHeight; ++r)
            for (int b = 0; b < kPixelGlyphWidth; ++b)
                cells[r][b] = Lit(left + b * mScale + mScale / 2, mScale + r * mScale + mScale / 2);
        return cells;
    }

    // Whether any pixel of the picture's column is lit.
    bool ColumnLit(int x) const
    {
        for (int y = 0; y < mHeight; ++y)
            if (Lit(x, y))
                return true;
        return false;
    }

private:
    int mScale;
    int mWidth;
    int mHeight;
    std::vector<uint8_t> mPixels;
};

int CellsApart(const Cells& a, const Cells& b)
{
    int apart = 0;
    for (int r = 0; r < kPixelGlyphHeight; ++r)
        for (int c = 0; c < kPixelGlyphWidth; ++c)
            apart += a[r][c] != b[r][c] ? 1 : 0;
    return apart;
}

// The cells of one column, top first, as a string of '#' and '.'.
std::string Column(const Cells& cells, int column)
{
    std::string out;
    for (int r = 0; r < kPixelGlyphHeight; ++r)
        out += cells[r][column] ? '#' : '.';
    return out;
}

// The scales the art lays letters at: the small status icons and the plates
// of three initials, the plates of two, the bargain cards, the banner.
const int kScales[] = {1, 2, 3, 8};
} // namespace

TEST(PixelFontTest, EveryLetterOfTheAlphabetReadsBackAsItselfAndApartFromEveryOther)
{
    for (int scale : kScales)
    {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const Lettered lettered(scale);
        std::vector<Cells> letters;
        for (size_t i = 0; i < kAlphabet.size(); ++i)
        {
            letters.push_back(lettered.Letter(i));
            // The blank column after each letter keeps it from running into the next.
            const int gap = scale + (int(i) * kPixelGlyphAdvance + kPixelGlyphWidth) * scale;
            for (int x = gap; x < gap + scale; ++x)
                EXPECT_FALSE(lettered.ColumnLit(x)) << "after " << kAlphabet[i];
        }
        // Two letters a single misread cell turns into each other cannot be
        // told apart at a glance: every pair differs in at least three cells.
        for (size_t a = 0; a < letters.size(); ++a)
            for (size_t b = a + 1; b < letters.size(); ++b)
                EXPECT_GE(CellsApart(letters[a], letters[b]), 3) << kAlphabet[a] << " and " << kAlphabet[b];
    }
}

TEST(PixelFontTest, TheLettersANarrowFontConfusesHaveTheStrokesTheyAreReadBy)
{
    // The middle column and the cells beside it: H has only its bar in the
    // middle, M's middle strokes hang from the top, W's rise from the bottom,
    // N's stroke runs corner to corner.
    struct Case
    {
        char letter;
        int column;
        const char* cells;
    };
    const Case cases[] = {
        {'H', 2, "...#..."}, {'M', 2, "..##..."}, {'W', 2, "...###."}, {'N', 2, "...#..."},
        {'H', 1, "...#..."}, {'M', 1, ".#....."}, {'W', 1, "......#"}, {'N', 1, "..#...."},
        {'N', 3, "....#.."}, {'H', 0, "#######"}, {'M', 0, "#######"}, {'W', 0, "######."},
    };
    for (int scale : kScales)
    {
        const Lettered lettered(scale);
        for (const Case& c : cases)
            EXPECT_EQ(Column(lettered.Letter(kAlphabet.find(c.letter)), c.column), c.cells)
                << c.letter << " column " << c.column << " at scale " << scale;
    }
}
