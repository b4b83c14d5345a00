#pragma once

#include <cstdint>
#include <vector>

class Tile;

// Precomputes, for every cell of the tile grid, the cells that can be seen from
// it within radius 8, nearest first; the game reads the lists from the .vis file
// instead of tracing sight lines while it runs.
class VisibilityCalculator
{
public:
    // Low byte dx, high byte dy, both signed.
    typedef std::vector<uint16_t> OffsetList;

    // tiles: width x height pointers, index x + y x width, not owned; they must
    // outlive the calculator when ShowFrom or the tests are used later.
    VisibilityCalculator(Tile* const* tiles, int width, int height);
    ~VisibilityCalculator();
    VisibilityCalculator(const VisibilityCalculator&) = delete;
    VisibilityCalculator& operator=(const VisibilityCalculator&) = delete;

    // False (and nothing written) when the file cannot be opened or written.
    bool Write(const char* fileName) const;
    // Marks what one cell sees: second mark 1 on the visible cells up to the
    // first one beyond distance 5, first mark 0 on the cell itself.
    void ShowFrom(int x, int y);

    bool IsVisible(int x, int y, int dx, int dy) const;
    bool TraceLine(int x, int y, int dx, int dy, int axis) const;
    bool IsClear(int x, int y, int flags) const;
    bool IsBuildingClear(int x, int y, int flags) const;

    // 1 towards -x, 2 towards +x, 4 towards -y, 8 towards +y (a diagonal has two).
    static int DirectionFlags(int dx, int dy);
    static uint16_t PackOffset(int dx, int dy);
    static void UnpackOffset(uint16_t offset, int& dx, int& dy);

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    // Null outside the grid.
    const OffsetList* GetList(int x, int y) const;
    // The debug view's two marks of a cell (-1 when clear or outside the grid);
    // the editor's viewport draws them.
    int GetFirstMark(int x, int y) const;
    int GetSecondMark(int x, int y) const;

private:
    bool Inside(int x, int y) const;
    int Index(int x, int y) const { return x + y * mWidth; }
    Tile* TileAt(int x, int y) const;
    bool SameKind(int x, int y, int dx, int dy) const;
    void ComputeList(int x, int y);
    // IsClear answered from the per-cell table built before the lists.
    bool IsClearCached(int x, int y, int flags) const;
    int KindAt(int x, int y) const;

    Tile* const* mTiles;
    int mWidth;
    int mHeight;
    std::vector<OffsetList> mLists;
    // Per cell, bit f set when the cell is clear for direction flags f; and the
    // tile kind (-1 for no tile). The traces ask these hundreds of times per cell.
    std::vector<uint16_t> mClearMasks;
    std::vector<int> mKinds;
    std::vector<int> mFirstMarks;
    std::vector<int> mSecondMarks;
};
