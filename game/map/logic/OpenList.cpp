#include "game/map/logic/OpenList.h"

#include "game/map/logic/PathNode.h"

void OpenList::Push(PathNode* node)
{
    if (mHeap.empty())
        mHeap.push_back(nullptr);
    std::size_t e = mHeap.size();
    mHeap.push_back(node);
    while (e > 1 && mHeap[e / 2]->mF > node->mF)
    {
        mHeap[e] = mHeap[e / 2];
        e /= 2;
    }
    mHeap[e] = node;
}

PathNode* OpenList::Pop()
{
    if (IsEmpty())
        return nullptr;
    PathNode* top = mHeap[1];
    mHeap[1] = mHeap.back();
    mHeap.pop_back();
    if (mHeap.size() > 1)
        SiftDown(1);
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
        mHeap[i] = mHeap[choice];
        mHeap[choice] = swap;
        i = choice;
    }
}

void OpenList::Rebuild()
{
    for (std::size_t i = mHeap.size() / 2; i >= 1; --i)
        SiftDown(i);
}
