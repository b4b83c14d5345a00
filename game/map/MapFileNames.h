#pragma once

#include <string>

namespace VX
{
class IniFile;
}

// The files one city map is made of, as its map ini names them in section
// Maps. A derived file without a key of its own lies beside the tile map and
// takes the tile map's name with its own extension.
struct MapFileNames
{
    std::string mTileMap;
    std::string mVisibility;
    std::string mSeekCoverMap;
    std::string mRoomMap;

    static MapFileNames FromMapIni(VX::IniFile& ini);
    // The names a map ini that names only this tile map gives.
    static MapFileNames FromTileMap(const std::string& tileMap);
    // The tile map's name up to its last "." followed by the extension; a name
    // without "." after its last folder gets the extension appended, so a
    // derived file never takes the tile map's own name.
    static std::string Derived(const std::string& tileMap, const char* extension);
};
