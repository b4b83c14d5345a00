#pragma once

#include <string>

// The telephone contract offers of a game. The contract definitions and their
// offers come with the missions; until then no definition file is read.
class InternationalConnectionsManager
{
public:
    // False when the definitions could not be loaded.
    bool Parse(const std::string& fileName);
    void Update() {}
    void Clear() {}
};
