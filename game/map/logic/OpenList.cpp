#include "game/map/logic/OpenList.h"

#include <algorithm>

#include "game/map/logic/PathNode.h"

void OpenList::Place(std::size_t index, PathNode* node)
{
    mHeap[index] = node;
    node->mHeapIndex = index;
}

void OpenList::Push(PathNode* node)
{
    if (mHeap.empty())
        mHeap.push_back(nullptr);
    std::size_t e = mHeap.size();
    mHeap.push_back(node);
    while (e > 1 && mHeap[e / 2]->mF > node->mF)
    {
        Place(e, mHeap[e / 2]);
        mWritten.push_back(e);
        e /= 2;
    }
    Place(e, node);
    mWritten.push_back(e);
}

PathNode* OpenList::Pop()
{
    mWritten.clear();
    if (IsEmpty())
        return nullptr;
    PathNode* top = mHeap[1];
    top->mHeapIndex = 0;
    PathNode* last = mHeap.back();
    mHeap.pop_back();
    if (mHeap.size() > 1)
    {
        Place(1, last);
        SiftDown(1);
    }
    return top;
}

void OpenList::SiftDown(std::size_t index)
{
    const std::size_t size = mHeap.size();
    std::size_t i = index;
    while (i > 0 && i < size)
    {
        std::size_t choice = i;
        const std::size_t left = 2 * i;
        const std::size_t right = left + 1;
        if (left < size && mHeap[left]->mF < mHeap[choice]->mF)
            choice = left;
        if (right < size && mHeap[right]->mF < mHeap[choice]->mF)
            choice = right;
        if (choice == i)
            return;
        PathNode* swap = mHeap[i];
        Place(i, mHeap[choice]);
        Place(choice, swap);
        i = choice;
    }
}

void OpenList::Rebuild()
{
    mWritten.clear();
    for (std::size_t i = mHeap.size() / 2; i >= 1; --i)
        SiftDown(i);
}

void OpenList::KeyChanged(PathNode* node)
{
    const std::size_t i = node->mHeapIndex;
    if (i > 0 && i < mHeap.size() && mHeap[i] == node)
        mWritten.push_back(i);
}

void OpenList::Repair()
{
    // The full re-heapify runs SiftDown from the last parent down to the root.
    // SiftDown(i) can only move something when slot i or one of its children
    // differs from the last whole heap, and a child slot c differs only if it
    // was written or SiftDown(c) moved it. So the same SiftDowns, in the same
    // strictly decreasing order, over the written slots, their parents and the
    // parents of every slot a SiftDown moved, give the same array.
    mCandidates.clear();
    for (std::size_t w : mWritten)
    {
        mCandidates.push_back(w);
        mCandidates.push_back(w / 2);
    }
    mWritten.clear();
    std::make_heap(mCandidates.begin(), mCandidates.end());
    std::size_t previous = 0;
    bool first = true;
    while (!mCandidates.empty())
    {
        std::pop_heap(mCandidates.begin(), mCandidates.end());
        const std::size_t i = mCandidates.back();
        mCandidates.pop_back();
        // Candidates leave in decreasing order, so repeats come together.
        if (i == 0 || (!first && i == previous))
            continue;
        first = false;
        previous = i;
        PathNode* before = i < mHeap.size() ? mHeap[i] : nullptr;
        SiftDown(i);
        if (before != nullptr && mHeap[i] != before)
        {
            mCandidates.push_back(i / 2);
            std::push_heap(mCandidates.begin(), mCandidates.end());
        }
    }
}

void OpenList::Clear()
{
    mHeap.clear();
    mWritten.clear();
}
