/*
 * Hands out storage for search nodes and their edge lists from large blocks, reusing freed pieces
 * first. Make constructs a node in a slot, SetEdges copies its edges into storage of their own,
 * and Free takes both back. The live count governs the rest: when it falls to zero the blocks are
 * handed out from the start again, and only at zero does Release delete them.
 */
#include "game/map/logic/PathNodePool.h"

#include <new>

#include "game/map/logic/PathNode.h"

PathNodePool::~PathNodePool()
{
    Release();
}

PathNode* PathNodePool::Make(const VX::Vec2i& cell, int room)
{
    void* memory = nullptr;
    if (!mFree.empty())
    {
        memory = mFree.back();
        mFree.pop_back();
    }
    else
    {
        if (mNextNode == kBlockNodes)
        {
            ++mNextBlock;
            mNextNode = 0;
        }
        if (mNextBlock == mBlocks.size())
            mBlocks.push_back(static_cast<PathNode*>(
                ::operator new(kBlockNodes * sizeof(PathNode), std::align_val_t(alignof(PathNode)))));
        memory = mBlocks[mNextBlock] + mNextNode++;
    }
    ++mLive;
    return new (memory) PathNode(cell, room);
}

PathEdge* PathNodePool::TakeEdges(std::size_t count)
{
    if (count > kPooledEdges)
        return new PathEdge[count];
    // Lists are kept by exact length: a freed list of 5 edges serves only another request for 5.
    if (mFreeEdges.size() <= count)
        mFreeEdges.resize(count + 1);
    std::vector<PathEdge*>& free = mFreeEdges[count];
    if (!free.empty())
    {
        PathEdge* edges = free.back();
        free.pop_back();
        return edges;
    }
    // A list must lie within one block, so a tail too short for it stays unused: at 16380 a list
    // of 8 would end at 16388, past 16384.
    if (mNextEdgeBlock < mEdgeBlocks.size() && mNextEdge + count > kBlockEdges)
    {
        ++mNextEdgeBlock;
        mNextEdge = 0;
    }
    if (mNextEdgeBlock == mEdgeBlocks.size())
    {
        mEdgeBlocks.push_back(new PathEdge[kBlockEdges]);
        mNextEdge = 0;
    }
    PathEdge* edges = mEdgeBlocks[mNextEdgeBlock] + mNextEdge;
    mNextEdge += count;
    return edges;
}

void PathNodePool::GiveEdges(PathEdge* edges, std::size_t count)
{
    if (edges == nullptr || count == 0)
        return;
    if (count > kPooledEdges)
    {
        delete[] edges;
        return;
    }
    if (mFreeEdges.size() <= count)
        mFreeEdges.resize(count + 1);
    mFreeEdges[count].push_back(edges);
}

void PathNodePool::SetEdges(PathNode* node, const PathEdge* edges, std::size_t count)
{
    if (node->mEdges.mData != nullptr || count == 0)
        return;
    PathEdge* data = TakeEdges(count);
    for (std::size_t i = 0; i < count; ++i)
        data[i] = edges[i];
    node->mEdges.mData = data;
    node->mEdges.mSize = static_cast<uint32_t>(count);
}

void PathNodePool::Free(PathNode* node)
{
    if (node == nullptr)
        return;
    GiveEdges(node->mEdges.mData, node->mEdges.mSize);
    node->~PathNode();
    --mLive;
    if (mLive == 0)
    {
        // Nothing in use: hand the blocks out from the start, in order.
        Restart();
        // The slot must not go on the free list as well, or it would be handed out twice, once
        // from there and once from its block.
        return;
    }
    mFree.push_back(node);
}

void PathNodePool::Restart()
{
    mFree.clear();
    mNextBlock = 0;
    mNextNode = 0;
    mFreeEdges.clear();
    mNextEdgeBlock = 0;
    mNextEdge = 0;
}

void PathNodePool::Release()
{
    if (mLive != 0)
        return;
    for (PathNode* block : mBlocks)
        ::operator delete(block, std::align_val_t(alignof(PathNode)));
    mBlocks.clear();
    for (PathEdge* block : mEdgeBlocks)
        delete[] block;
    mEdgeBlocks.clear();
    Restart();
}
