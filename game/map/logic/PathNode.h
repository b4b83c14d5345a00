#pragma once

#include <cstddef>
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
// mSearchId is the current search's.
class PathNode
{
public:
    enum EState
    {
        STATE_UNTOUCHED = 0,
        STATE_OPEN = 1,
        STATE_CLOSED = 2,
    };

    explicit PathNode(const VX::Vec2i& cell, int room);

    std::vector<PathEdge> mEdges;
    int mRoom;
    int mSearchId;
    PathNode* mParent;
    VX::Vec2i mCell;
    int mG;
    int mF;
    int mState;
    // The node's slot in the open list while it is there; kept by the list.
    std::size_t mHeapIndex;
};
