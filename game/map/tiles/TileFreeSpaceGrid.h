#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/Vec2i.h"
#include "engine/render/Vec3f.h"

namespace VX
{
class Matrix;
}

// The walk-blocking room of one street tile: a fine grid of sub-cells in the
// tile's frame, condensed into a coarse layout of blocked and free blocks.
class TileFreeSpaceGrid
{
public:
    TileFreeSpaceGrid();
    explicit TileFreeSpaceGrid(int n);
    virtual ~TileFreeSpaceGrid();
    TileFreeSpaceGrid(const TileFreeSpaceGrid&) = delete;
    TileFreeSpaceGrid& operator=(const TileFreeSpaceGrid&) = delete;

    // Marks the sub-cells under the object's path layer, placed by the matrix.
    void AddObject(int objectId, const VX::Matrix& placement);
    bool FindFreeLayout(int maxLevel, uint8_t value, int& level, std::vector<uint8_t>& cells) const;
    // The map editor's overlay of the layout of one tile.
    void DrawLayout(const VX::Vec3f& corner, const VX::Vec2i& tilePos) const;

    int GetSize() const { return mN; }
    int& Cell(int i, int j) { return mCells[static_cast<size_t>(i + j * mN)]; }

private:
    int mN;
    std::vector<int> mCells;
};
