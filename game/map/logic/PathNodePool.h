#pragma once

#include <cstddef>
#include <vector>

#include "engine/render/Vec2i.h"

class PathNode;

// The storage of one grid's search nodes: large blocks of cache-line sized
// nodes handed out in order, so that nodes made together by a search lie
// together in memory. Freed nodes are reused; when none is left in use the
// blocks are handed out from the start again.
class PathNodePool
{
public:
    PathNodePool() = default;
    ~PathNodePool();
    PathNodePool(const PathNodePool&) = delete;
    PathNodePool& operator=(const PathNodePool&) = delete;

    PathNode* Make(const VX::Vec2i& cell, int room);
    void Free(PathNode* node);
    // Gives the blocks back to the system; only while no node is in use.
    void Release();
    std::size_t GetLiveCount() const { return mLive; }

private:
    static const std::size_t kBlockNodes = 4096;

    std::vector<PathNode*> mBlocks;
    std::vector<PathNode*> mFree;
    std::size_t mNextBlock = 0;
    std::size_t mNextNode = 0;
    std::size_t mLive = 0;
};
