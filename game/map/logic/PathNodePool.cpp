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

void PathNodePool::Free(PathNode* node)
{
    if (node == nullptr)
        return;
    node->~PathNode();
    --mLive;
    if (mLive == 0)
    {
        // Nothing in use: hand the blocks out from the start, in order.
        mFree.clear();
        mNextBlock = 0;
        mNextNode = 0;
        return;
    }
    mFree.push_back(node);
}

void PathNodePool::Release()
{
    if (mLive != 0)
        return;
    for (PathNode* block : mBlocks)
        ::operator delete(block, std::align_val_t(alignof(PathNode)));
    mBlocks.clear();
    mFree.clear();
    mNextBlock = 0;
    mNextNode = 0;
}
