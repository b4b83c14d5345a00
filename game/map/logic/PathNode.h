#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Vec2i.h"

// A step to a neighbouring patch cell, named by its corner cell.
struct PathEdge
{
    VX::Vec2i mCell;
    int mTerrainCost = 0;
    int mUniformCost = 0;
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
    std::vector<PathEdge> mEdges;
};
