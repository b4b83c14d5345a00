#pragma once

namespace FactoryAllocationSupport
{
// While one lives, every non-throwing allocation of the program fails, as
// it would with the memory used up.
class FailingAllocations
{
public:
    FailingAllocations();
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
};
} // namespace FactoryAllocationSupport
