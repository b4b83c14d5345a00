#pragma once

#include <cstddef>
#include <vector>

class PathNode;
struct PathEdge;

// The A* open list: a binary heap on f with 1-based indexing (index 0 holds a
// placeholder). Comparisons are strict, so a node never climbs past an equal f;
// the searches' tie results, and so their paths, depend on that.
class OpenList
{
public:
    void Push(PathNode* node);
    PathNode* Pop();
    void SiftDown(std::size_t index);
    // The bottom-up re-heapify of the whole array; takes every node's f anew.
    void Rebuild();
    // Tells the list that the f of a node it holds has changed.
    void KeyChanged(PathNode* node);
    // Leaves exactly the array that Rebuild would, in time proportional to the
    // slots written since the heap was last whole (the last Pop, Rebuild,
    // Repair or Clear): only those slots and their parents can break the heap
    // order, so every other step of the full re-heapify changes nothing.
    void Repair();
    bool IsEmpty() const { return mHeap.size() <= 1; }
    void Clear();
    std::size_t GetSize() const { return mHeap.empty() ? 0 : mHeap.size() - 1; }
    // The edges of the node on top, the next to be expanded most likely:
    // known without a look at the node, so that they can be fetched early.
    const PathEdge* GetTopEdges() const { return mHeap.size() > 1 ? mHeap[1].mEdges : nullptr; }
    // The heap slot (1-based); for tests that pin the order.
    PathNode* At(std::size_t index) const { return index < mHeap.size() ? mHeap[index].mNode : nullptr; }

private:
    // The key is kept beside the pointer, so the comparisons stay in the array.
    struct Entry
    {
        int mF;
        PathNode* mNode;
        const PathEdge* mEdges;
    };

    void Place(std::size_t index, const Entry& entry);

    std::vector<Entry> mHeap;
    // Slots written since the heap was last whole.
    std::vector<std::size_t> mWritten;
    std::vector<std::size_t> mCandidates;
    std::vector<std::size_t> mParents;
};
