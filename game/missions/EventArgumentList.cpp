/*
 * Linear lookups over the pair list: SetValue, GetValue and RemoveValue each stop at the first
 * matching name, and as SetValue appends only when none matches, a name stands in the list at most
 * once.
 */
#include "game/missions/EventArgumentList.h"

const std::string gArgumentDefault = "nil";

void EventArgumentList::SetValue(const std::string& name, const std::string& value)
{
    for (std::pair<std::string, std::string>& pair : mPairs)
    {
        if (pair.first == name)
        {
            pair.second = value;
            return;
        }
    }
    mPairs.emplace_back(name, value);
}

const std::string& EventArgumentList::GetValue(const std::string& name) const
{
    for (const std::pair<std::string, std::string>& pair : mPairs)
    {
        if (pair.first == name)
            return pair.second;
    }
    // Returns the global itself, so the reference outlives this call.
    return gArgumentDefault;
}

void EventArgumentList::RemoveValue(const std::string& name)
{
    for (size_t i = 0; i < mPairs.size(); ++i)
    {
        if (mPairs[i].first == name)
        {
            mPairs.erase(mPairs.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}
