#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/Vec2i.h"

// The walking cost of one tile at a resolution of its own: size x size patch
// cells, each covering scale x scale path cells. A patch cell is always named by
// its corner cell, so it has one identity however many path cells it covers.
class CostPatch
{
public:
    // Throws "couldn't create cost map" for a size outside 1..8.
    CostPatch(int size, const VX::Vec2i& origin, int initialCost);
    CostPatch(const CostPatch& other);
    CostPatch& operator=(const CostPatch&) = delete;

    bool IsWalkable(const VX::Vec2i& cell) const { return GetCost(cell) > 0; }
    // Path cells that the patch does not cover (a size that does not divide 8)
    // cost 0: not walkable.
    int GetCost(const VX::Vec2i& cell) const;
    int SetCost(const VX::Vec2i& cell, int cost);
    VX::Vec2i GetCellCorner(const VX::Vec2i& cell) const;
    bool GetNeighbourInPatch(const VX::Vec2i& cell, int direction, VX::Vec2i& out) const;
    void SetOrigin(const VX::Vec2i& origin) { mOrigin = origin; }
    const VX::Vec2i& GetOrigin() const { return mOrigin; }
    void SetCosts(const std::vector<uint8_t>& bytes);
    void Rotate(int r);
    bool FindNearestWalkable(const VX::Vec2i& target, int& best, VX::Vec2i& out) const;

    int GetSize() const { return mSize; }
    int GetScale() const { return mScale; }
    int GetRoom() const { return mRoom; }
    void SetRoom(int room) { mRoom = room; }
    // Cost of patch cell (column, row); 0 outside the patch.
    int GetCellCost(int column, int row) const;
    void SetCellCost(int column, int row, int cost);

private:
    int CellIndex(const VX::Vec2i& cell) const;

    int mSize;
    int mScale;
    std::vector<int> mCells;
    int mRoom;
    VX::Vec2i mOrigin;
};

// Asked for every edge the navigation graph makes.

inline int CostPatch::CellIndex(const VX::Vec2i& cell) const
{
    const int dx = cell.x - mOrigin.x;
    const int dy = cell.y - mOrigin.y;
    if (dx < 0 || dy < 0)
        return -1;
    const int column = dx / mScale;
    const int row = dy / mScale;
    if (column >= mSize || row >= mSize)
        return -1;
    return column + row * mSize;
}

inline int CostPatch::GetCost(const VX::Vec2i& cell) const
{
    const int i = CellIndex(cell);
    return i >= 0 ? mCells[static_cast<std::size_t>(i)] : 0;
}

// A copy of the patch at another size, origin (0, 0).
CostPatch* ResampleCostPatch(const CostPatch& patch, int newSize);

// The patch-cell steps of the eight directions, 0 up (0, -1) clockwise.
extern const int kPathDirections[8][2];
