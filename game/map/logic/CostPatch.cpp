/*
 * Stores the walking cost of one tile as a square grid no finer than the tile's 8 x 8 path cells.
 * Lookups by path cell subtract the origin and divide by the scale to reach a patch cell, so the
 * origin has to be set before they mean anything. Column and row access, byte loading, rotation
 * and resampling work on the grid itself and ignore the origin.
 */
#include "game/map/logic/CostPatch.h"

#include <stdexcept>

const int kPathDirections[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};

namespace
{
// Runs in the initializer of mSize, which is declared first, so a size of 0 throws before 8 /
// mSize is worked out.
int CheckedSize(int size)
{
    if (size <= 0 || size > 8)
        throw std::runtime_error("couldn't create cost map");
    return size;
}

int Abs(int v)
{
    return v < 0 ? -v : v;
}
} // namespace

// The scale is a whole division: size 4 gives 2, and size 3 also gives 2, so it covers only 6 of
// the 8 path cells each way.
CostPatch::CostPatch(int size, const VX::Vec2i& origin, int initialCost)
    : mSize(CheckedSize(size)), mScale(8 / mSize), mCells(static_cast<size_t>(mSize * mSize), initialCost),
      mRoom(-1), mOrigin(origin)
{
}

CostPatch::CostPatch(const CostPatch& other)
    : mSize(CheckedSize(other.mSize)), mScale(other.mScale), mCells(other.mCells), mRoom(other.mRoom),
      mOrigin(other.mOrigin)
{
}

// Changes the cost of every path cell that shares the patch cell. Outside the patch nothing is
// written and 0 comes back.
int CostPatch::SetCost(const VX::Vec2i& cell, int cost)
{
    const int i = CellIndex(cell);
    if (i < 0)
        return 0;
    int old = mCells[static_cast<size_t>(i)];
    mCells[static_cast<size_t>(i)] = cost;
    return old;
}

int CostPatch::GetCellCost(int column, int row) const
{
    if (column < 0 || row < 0 || column >= mSize || row >= mSize)
        return 0;
    return mCells[static_cast<size_t>(column + row * mSize)];
}

void CostPatch::SetCellCost(int column, int row, int cost)
{
    if (column >= 0 && row >= 0 && column < mSize && row < mSize)
        mCells[static_cast<size_t>(column + row * mSize)] = cost;
}

VX::Vec2i CostPatch::GetCellCorner(const VX::Vec2i& cell) const
{
    const int column = (cell.x - mOrigin.x) / mScale;
    const int row = (cell.y - mOrigin.y) / mScale;
    return VX::Vec2i(mOrigin.x + mScale * column, mOrigin.y + mScale * row);
}

// Steps one whole patch cell, not one path cell: at origin (16, 8) and scale 2, cell (21, 11) lies
// in column 2, row 1, and direction 2 gives corner (22, 10). The neighbour's cost is not looked
// at, and out keeps its value on false.
bool CostPatch::GetNeighbourInPatch(const VX::Vec2i& cell, int direction, VX::Vec2i& out) const
{
    if (direction < 0 || direction > 7)
        return false;
    const int column = (cell.x - mOrigin.x) / mScale + kPathDirections[direction][0];
    const int row = (cell.y - mOrigin.y) / mScale + kPathDirections[direction][1];
    if (column < 0 || row < 0 || column >= mSize || row >= mSize)
        return false;
    out = VX::Vec2i(mOrigin.x + mScale * column, mOrigin.y + mScale * row);
    return true;
}

void CostPatch::SetCosts(const std::vector<uint8_t>& bytes)
{
    // Bytes are signed costs in row order, so 0xFF becomes -1, not walkable. Surplus bytes are
    // ignored and cells without a byte keep their cost.
    for (size_t i = 0; i < bytes.size() && i < mCells.size(); ++i)
        mCells[i] = static_cast<int8_t>(bytes[i]);
}

void CostPatch::Rotate(int r)
{
    // Brings negative turns into 0..3: -1 becomes 3. With rows running downward, 1 is a quarter
    // turn counterclockwise (the top right cell moves to the top left) and 3 is clockwise.
    const int t = ((r % 4) + 4) % 4;
    if (t == 0)
        return;
    const int n = mSize;
    std::vector<int> rotated(mCells.size());
    for (int y = 0; y < n; ++y)
    {
        for (int x = 0; x < n; ++x)
        {
            int sx = x;
            int sy = y;
            if (t == 1)
            {
                sx = n - 1 - y;
                sy = x;
            }
            else if (t == 2)
            {
                sx = n - 1 - x;
                sy = n - 1 - y;
            }
            else
            {
                sx = y;
                sy = n - 1 - x;
            }
            rotated[static_cast<size_t>(x + y * n)] = mCells[static_cast<size_t>(sx + sy * n)];
        }
    }
    mCells.swap(rotated);
}

// Compares squared distances in half path cells, measured from the target cell's middle to the
// patch cell's edge, 0 inside it. At scale 2, a patch cell with corner 4 has c = 5; for target 9
// that is |2 * (5 - 9) - 1| - 2 = 7, or 3.5 cells. The caller's best is the limit to beat, so one
// value can be carried through several patches; ties keep the earlier cell.
bool CostPatch::FindNearestWalkable(const VX::Vec2i& target, int& best, VX::Vec2i& out) const
{
    bool improved = false;
    const int h = mScale / 2;
    for (int row = 0; row < mSize; ++row)
    {
        for (int column = 0; column < mSize; ++column)
        {
            if (mCells[static_cast<size_t>(column + row * mSize)] <= 0)
                continue;
            const VX::Vec2i c(mOrigin.x + mScale * column + h, mOrigin.y + mScale * row + h);
            long long dy = Abs(2 * (c.y - target.y) - 1) - mScale;
            long long dx = Abs(2 * (c.x - target.x) - 1) - mScale;
            dy = dy > 0 ? dy : 0;
            dx = dx > 0 ? dx : 0;
            const long long d = dx * dx + dy * dy;
            if (d < best)
            {
                best = static_cast<int>(d);
                out = c;
                improved = true;
            }
        }
    }
    return improved;
}

// Takes one source cell per new cell, without averaging: from size 4 to 8, column 5 reads 5 * 1 /
// 2 = 2. Places the source does not cover become 0, and the room stays -1. The caller owns the
// result.
CostPatch* ResampleCostPatch(const CostPatch& patch, int newSize)
{
    CostPatch* result = new CostPatch(newSize, VX::Vec2i(0, 0), 0);
    const int newScale = result->GetScale();
    for (int k = 0; k < newSize; ++k)
    {
        for (int i = 0; i < newSize; ++i)
            result->SetCellCost(i, k, patch.GetCellCost(i * newScale / patch.GetScale(), k * newScale / patch.GetScale()));
    }
    return result;
}
