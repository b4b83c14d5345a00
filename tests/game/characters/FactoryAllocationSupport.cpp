#include "tests/game/characters/FactoryAllocationSupport.h"

#include <atomic>
#include <cstddef>
#include <new>

namespace
{
std::atomic<int> gFailing{0};
}

// The program's non-throwing allocation, which the factory uses: it goes to
// the ordinary one, so that the sanitizers pair it with delete as before,
// unless a test makes it fail.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (gFailing.load() > 0)
        return nullptr;
    try
    {
        return ::operator new(size);
    }
    catch (...)
    {
        return nullptr;
    }
}

// The same for the characters, which lie on lines of memory of their own.
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    if (gFailing.load() > 0)
        return nullptr;
    try
    {
        return ::operator new(size, alignment);
    }
    catch (...)
    {
        return nullptr;
    }
}

namespace FactoryAllocationSupport
{
FailingAllocations::FailingAllocations()
{
    ++gFailing;
}

FailingAllocations::~FailingAllocations()
{
    --gFailing;
}
} // namespace FactoryAllocationSupport
