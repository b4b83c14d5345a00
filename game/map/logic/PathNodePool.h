#pragma once

#include <cstddef>
#include <vector>

#include "engine/render/Vec2i.h"

class PathNode;
struct PathEdge;

// The storage of one grid's search nodes and their edges: large blocks handed
// out in order, so that nodes made together by a search lie together in
// memory, with their edges in blocks of their own. Freed nodes and edge lists
// are reused; when no node is left in use the blocks are handed out from the
// start again.
class PathNodePool
{
public:
    PathNodePool() = default;
    ~PathNodePool();
    PathNodePool(const PathNodePool&) = delete;
    PathNodePool& operator=(const PathNodePool&) = delete;

    PathNode* Make(const VX::Vec2i& cell, int room);
    // Gives the node the edges (copied), replacing none: a node gets its edges once.
    void SetEdges(PathNode* node, const PathEdge* edges, std::size_t count);
    void Free(PathNode* node);
    // Gives the blocks back to the system; only while no node is in use.
    void Release();
    std::size_t GetLiveCount() const { return mLive; }

private:
    static const std::size_t kBlockNodes = 4096;
    static const std::size_t kBlockEdges = 16384;
    // Edge lists up to this length come from the blocks, longer ones from the heap.
    static const std::size_t kPooledEdges = 40;

    PathEdge* TakeEdges(std::size_t count);
    void GiveEdges(PathEdge* edges, std::size_t count);
    void Restart();

    std::vector<PathNode*> mBlocks;
    std::vector<PathNode*> mFree;
    std::size_t mNextBlock = 0;
    std::size_t mNextNode = 0;
    std::vector<PathEdge*> mEdgeBlocks;
    // Freed edge lists by length.
    std::vector<std::vector<PathEdge*>> mFreeEdges;
    std::size_t mNextEdgeBlock = 0;
    std::size_t mNextEdge = 0;
    std::size_t mLive = 0;
};
