#include "game/map/logic/OpenList.h"

#include <algorithm>

#include "game/map/logic/PathNode.h"

inline void OpenList::Place(std::size_t index, const Entry& entry)
{
    mHeap[index] = entry;
    entry.mNode->mHeapIndex = static_cast<uint32_t>(index);
}

void OpenList::Push(PathNode* node)
{
    if (mHeap.empty())
        mHeap.push_back(Entry{0, nullptr, nullptr});
    const Entry entry{node->mF, node, node->mEdges.begin()};
    std::size_t e = mHeap.size();
    mHeap.push_back(entry);
    while (e > 1 && mHeap[e / 2].mF > entry.mF)
    {
        Place(e, mHeap[e / 2]);
        mWritten.push_back(e);
        e /= 2;
    }
    Place(e, entry);
    mWritten.push_back(e);
}

PathNode* OpenList::Pop()
{
    mWritten.clear();
    if (IsEmpty())
        return nullptr;
    PathNode* top = mHeap[1].mNode;
    top->mHeapIndex = 0;
    const Entry last = mHeap.back();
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
    if (index == 0 || index >= size)
        return;
    // The sinking entry stays in hand and the smaller children move up into
    // the hole: the same array as swapping at every step, with half the writes.
    const Entry moving = mHeap[index];
    std::size_t i = index;
    for (;;)
    {
        std::size_t choice = i;
        int best = moving.mF;
        const std::size_t left = 2 * i;
        const std::size_t right = left + 1;
        if (left < size && mHeap[left].mF < best)
        {
            choice = left;
            best = mHeap[left].mF;
        }
        if (right < size && mHeap[right].mF < best)
            choice = right;
        if (choice == i)
            break;
        Place(i, mHeap[choice]);
        i = choice;
    }
    if (i != index)
        Place(i, moving);
}

void OpenList::Rebuild()
{
    mWritten.clear();
    for (std::size_t i = 1; i < mHeap.size(); ++i)
        mHeap[i].mF = mHeap[i].mNode->mF;
    for (std::size_t i = mHeap.size() / 2; i >= 1; --i)
        SiftDown(i);
}

void OpenList::KeyChanged(PathNode* node)
{
    const std::size_t i = node->mHeapIndex;
    if (i > 0 && i < mHeap.size() && mHeap[i].mNode == node)
    {
        mHeap[i].mF = node->mF;
        mWritten.push_back(i);
    }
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
    std::sort(mCandidates.begin(), mCandidates.end(), [](std::size_t a, std::size_t b) { return a > b; });
    // The parents of moved slots come in decreasing order too (the slots do),
    // so they wait in a queue of their own and the two lists merge.
    mParents.clear();
    std::size_t nextCandidate = 0;
    std::size_t nextParent = 0;
    std::size_t previous = 0;
    for (;;)
    {
        const bool haveCandidate = nextCandidate < mCandidates.size();
        const bool haveParent = nextParent < mParents.size();
        if (!haveCandidate && !haveParent)
            break;
        std::size_t i = 0;
        if (haveCandidate && (!haveParent || mCandidates[nextCandidate] >= mParents[nextParent]))
            i = mCandidates[nextCandidate++];
        else
            i = mParents[nextParent++];
        if (i == 0 || i == previous)
            continue;
        previous = i;
        if (i >= mHeap.size())
            continue;
        const PathNode* before = mHeap[i].mNode;
        SiftDown(i);
        if (mHeap[i].mNode != before)
            mParents.push_back(i / 2);
    }
}

void OpenList::Clear()
{
    mHeap.clear();
    mWritten.clear();
}
