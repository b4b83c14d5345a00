#pragma once

#include <cstddef>
#include <vector>

class PathNode;

// The A* open list: a binary heap on f with 1-based indexing (index 0 holds a
// placeholder). Comparisons are strict, so a node never climbs past an equal f;
// the searches' tie results, and so their paths, depend on that.
class OpenList
{
public:
    void Push(PathNode* node);
    PathNode* Pop();
    void SiftDown(std::size_t index);
    void Rebuild();
    bool IsEmpty() const { return mHeap.size() <= 1; }
    void Clear() { mHeap.clear(); }
    std::size_t GetSize() const { return mHeap.empty() ? 0 : mHeap.size() - 1; }
    // The heap slot (1-based); for tests that pin the order.
    PathNode* At(std::size_t index) const { return index < mHeap.size() ? mHeap[index] : nullptr; }

private:
    std::vector<PathNode*> mHeap;
};
