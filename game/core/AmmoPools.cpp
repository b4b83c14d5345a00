/*
 * Counts supplies in fixed slots and lets the three ammunition grades cover for each other. Has
 * and Take follow the same rule: the asked slot alone if it suffices, otherwise, for grades only,
 * the sum of all three.
 */
#include "game/core/AmmoPools.h"

#include <cstdint>
#include <limits>


namespace
{
const int kGrades = 3; // indexes 0..2 share one supply

bool IsValid(int index)
{
    return index >= 0 && index < AmmoPools::kPoolCount;
}
} // namespace

void AmmoPools::Clear()
{
    for (int32_t& count : mCounts)
        count = 0;
}

int AmmoPools::Get(int index) const
{
    return IsValid(index) ? mCounts[index] : 0;
}

void AmmoPools::Add(int index, int amount)
{
    if (!IsValid(index))
        return;
    // Repeated cheats must not wrap a count round to a negative one.
    int64_t sum = static_cast<int64_t>(mCounts[index]) + amount;
    if (sum > std::numeric_limits<int32_t>::max())
        sum = std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min())
        sum = std::numeric_limits<int32_t>::min();
    mCounts[index] = static_cast<int32_t>(sum);
}

bool AmmoPools::Has(int index, int amount) const
{
    if (!IsValid(index))
        return false;
    if (mCounts[index] >= amount)
        return true;
    if (index >= kGrades)
        return false;
    // Summed in 64 bits, because three large counts together can exceed the 32-bit range.
    int64_t total = int64_t(mCounts[0]) + mCounts[1] + mCounts[2];
    return total >= amount;
}

bool AmmoPools::Take(int index, int amount)
{
    if (!IsValid(index))
        return false;
    if (mCounts[index] >= amount)
    {
        mCounts[index] -= amount;
        return true;
    }
    if (index >= kGrades)
        return false;
    int64_t total = int64_t(mCounts[0]) + mCounts[1] + mCounts[2];
    // Tested before any count is touched, so a refused take changes nothing.
    if (total < amount)
        return false;

    // Downward from the asked grade to 0, then upward above it.
    int64_t owed = amount;
    int order[kGrades];
    int n = 0;
    for (int i = index; i >= 0; --i)
        order[n++] = i;
    for (int i = index + 1; i < kGrades; ++i)
        order[n++] = i;
    for (int k = 0; k < n && owed > 0; ++k)
    {
        int32_t& count = mCounts[order[k]];
        if (count < owed)
        {
            owed -= count;
            count = 0;
        }
        else
        {
            count -= static_cast<int32_t>(owed);
            owed = 0;
        }
    }
    return true;
}
