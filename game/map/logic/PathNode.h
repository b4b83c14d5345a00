#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/render/Vec2i.h"

// A step to a neighbouring patch cell, named by its corner cell.
struct PathEdge
{
    VX::Vec2i mCell;
    int mTerrainCost = 0;
    int mUniformCost = 0;
};

// A node's edges, in the order they were made. The storage belongs to the
// node pool of the grid, next to the edges of the nodes made before.
class PathEdgeList
{
public:
    std::size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    const PathEdge& operator[](std::size_t i) const { return mData[i]; }
    const PathEdge& back() const { return mData[mSize - 1]; }
    const PathEdge* begin() const { return mData; }
    const PathEdge* end() const { return mData + mSize; }

private:
    friend class PathNodePool;
    PathEdge* mData = nullptr;
    uint32_t mSize = 0;
};

// The search node of one patch cell. g, f and state mean something only while
// mSearchId is the current search's. The fields a search touches for every
// neighbour come first, and the node fills one cache line.
class alignas(64) PathNode
{
public:
    enum EState
    {
        STATE_UNTOUCHED = 0,
        STATE_OPEN = 1,
        STATE_CLOSED = 2,
    };

    explicit PathNode(const VX::Vec2i& cell, int room);

    int mSearchId;
    int mState;
    int mG;
    int mF;
    PathNode* mParent;
    int mRoom;
    // The node's slot in the open list while it is there; kept by the list.
    uint32_t mHeapIndex;
    VX::Vec2i mCell;
    PathEdgeList mEdges;
};
