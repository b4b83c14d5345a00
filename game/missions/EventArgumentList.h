#pragma once

#include <string>
#include <utility>
#include <vector>

// An ordered list of (name, value) text pairs: the mission key/value store
// of a family's mission graph. Kept as a list, not a map, so that every walk
// over it goes in the order the scripts set the names on every machine.
class EventArgumentList
{
public:
    // Replaces the value of the first pair of that name, else appends one.
    void SetValue(const std::string& name, const std::string& value);
    // The value of the first pair of that name, else the text "nil".
    const std::string& GetValue(const std::string& name) const;
    // Removes the first pair of that name; the others keep their order.
    void RemoveValue(const std::string& name);
    void Clear() { mPairs.clear(); }
    const std::vector<std::pair<std::string, std::string>>& GetPairs() const { return mPairs; }

private:
    std::vector<std::pair<std::string, std::string>> mPairs;
};

// What GetValue gives for a name never set: scripts compare with "nil".
extern const std::string gArgumentDefault;
