#pragma once

#include <string>

// The telephone contract offers of a game. No definition file is read, so
// there are no contracts to offer.
class InternationalConnectionsManager
{
public:
    // False when the definitions could not be loaded.
    bool Parse(const std::string& fileName);
    void Update() {}
    void Clear() {}
};
