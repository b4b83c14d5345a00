#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One custom map and the checksum of its files, for the multiplayer map check.
struct CustomMapInfo
{
    std::string mMapIniPath;
    uint32_t mChecksum;
};

// Every "map.ini" under "Custom/", filled by ReadMapIni.
extern std::vector<CustomMapInfo> gCustomMaps;

// Builds the custom map list.
void ReadMapIni();
