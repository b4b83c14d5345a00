/*
 * Translates between resource ids and their names, and keeps a count per resource plus a flag for
 * which goods are produced. Take checks through Has before it subtracts, and Add and Take share
 * one limit on the result. Reset starts over: it clears the counts and sets the flags anew.
 */
#include "game/core/ResourceManager.h"

#include <algorithm>
#include <cctype>

#include "game/sim/Archive.h"
#include "game/sim/TypeNames.h"

namespace
{

struct ResourceName
{
    int mId;
    const char* mName;
};

const ResourceName kResourceNames[] = {
    {FOOD, "FOOD"},
    {LIQUOR, "LIQUOR"},
    {JEWELLERY, "JEWELLERY"},
    {STOLEN_GOODS, "STOLEN_GOODS"},
    {VEHICLE_PARTS, "VEHICLE_PARTS"},
    {ANTIQUES, "ANTIQUES"},
    {INFORMATION, "INFORMATION"},
    {CLOTHING, "CLOTHING"},
};

// Counts stay within 32 bits: a sum that would leave them stops at the limit.
int32_t Clamped(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

// An unknown name gives LIQUOR, so the caller cannot tell it from a real match.
int GetResourceType(const std::string& name)
{
    for (const ResourceName& entry : kResourceNames)
        if (SameWordIgnoringCase(name, entry.mName))
            return entry.mId;
    return LIQUOR;
}

const char* GetResourceTypeName(int id)
{
    for (const ResourceName& entry : kResourceNames)
        if (entry.mId == id)
            return entry.mName;
    return "LIQUOR";
}

const char* GetResourceUnitName(int id)
{
    if (id == FOOD)
        return "PACKETS";
    // The range test relies on the id order: each id from JEWELLERY to CLOTHING is counted in
    // pieces.
    if (id >= JEWELLERY && id <= CLOTHING)
        return "PIECES";
    return "GALLONS";
}

ResourceManager::ResourceManager() : mCounts(kCountEntries, 0)
{
    std::fill(std::begin(mAvailable), std::end(mAvailable), false);
}

int ResourceManager::Get(int id) const
{
    return IsCounted(id) ? mCounts[static_cast<size_t>(id)] : 0;
}

bool ResourceManager::Has(int id, int amount) const
{
    // An id that is not counted fails even for an amount of 0.
    return IsCounted(id) && mCounts[static_cast<size_t>(id)] >= amount;
}

bool ResourceManager::Take(int id, int amount)
{
    if (!Has(id, amount))
        return false;
    int32_t& count = mCounts[static_cast<size_t>(id)];
    // The 64-bit operand keeps the subtraction from overflowing before it is limited.
    count = Clamped(int64_t(count) - amount);
    return true;
}

void ResourceManager::Add(int id, int amount)
{
    if (!IsCounted(id))
        return;
    int32_t& count = mCounts[static_cast<size_t>(id)];
    // At 2147483647, adding 1 leaves the count unchanged.
    count = Clamped(int64_t(count) + amount);
}

void ResourceManager::Reset(const std::vector<int>& producedResources)
{
    std::fill(std::begin(mAvailable), std::end(mAvailable), false);
    for (int id : producedResources)
        if (IsGoods(id))
            mAvailable[id - 1] = true;
    std::fill(mCounts.begin(), mCounts.end(), 0);
}

bool ResourceManager::IsResourceAvailable(int id) const
{
    return IsGoods(id) && mAvailable[id - 1];
}
