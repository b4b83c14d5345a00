#pragma once

#include <cstddef>
#include <new>

// The allocator of the particle lists. Particles are born and die by the
// thousand every second; their list nodes go back to a free list of their
// own and are handed out again, instead of through the general heap each
// time. The free list only grows to the most nodes ever alive at once. The
// particle systems live on the main thread only, and so does the free list.
template <class T>
class ParticleAllocator
{
public:
    typedef T value_type;

    ParticleAllocator() = default;
    template <class U>
    ParticleAllocator(const ParticleAllocator<U>&)
    {
    }

    T* allocate(std::size_t count)
    {
        if (count == 1 && FreeList() != nullptr)
        {
            FreeNode* node = FreeList();
            FreeList() = node->mNext;
            return reinterpret_cast<T*>(node);
        }
        return static_cast<T*>(::operator new(count * Size()));
    }

    void deallocate(T* pointer, std::size_t count)
    {
        if (count != 1)
        {
            ::operator delete(pointer);
            return;
        }
        FreeNode* node = reinterpret_cast<FreeNode*>(pointer);
        node->mNext = FreeList();
        FreeList() = node;
    }

    template <class U>
    bool operator==(const ParticleAllocator<U>&) const
    {
        return true;
    }
    template <class U>
    bool operator!=(const ParticleAllocator<U>&) const
    {
        return false;
    }

private:
    struct FreeNode
    {
        FreeNode* mNext;
    };
    // Every block has room for the free list's link.
    static constexpr std::size_t Size() { return sizeof(T) < sizeof(FreeNode) ? sizeof(FreeNode) : sizeof(T); }
    static FreeNode*& FreeList()
    {
        static FreeNode* head = nullptr;
        return head;
    }
};
