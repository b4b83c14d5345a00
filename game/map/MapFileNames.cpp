/*
 * Works out the four file names of a city map, either from its ini or from the tile map's name
 * alone. Both ways use Derived for a name that is not given.
 */
#include "game/map/MapFileNames.h"

#include "engine/core/IniFile.h"

namespace
{
std::string OrDerived(const std::string& value, const std::string& tileMap, const char* extension)
{
    return value.empty() ? MapFileNames::Derived(tileMap, extension) : value;
}
} // namespace

MapFileNames MapFileNames::FromMapIni(VX::IniFile& ini)
{
    MapFileNames names;
    names.mTileMap = ini.GetValue("Maps", "TileMap", "");
    // The tile map's name must be read before this, since the three other names may be built from
    // it.
    names.mVisibility = OrDerived(ini.GetValue("Maps", "Visibility", ""), names.mTileMap, ".vis");
    names.mSeekCoverMap = OrDerived(ini.GetValue("Maps", "SeekCoverMap", ""), names.mTileMap, ".scm");
    names.mRoomMap = OrDerived(ini.GetValue("Maps", "RoomMap", ""), names.mTileMap, ".rmp");
    return names;
}

MapFileNames MapFileNames::FromTileMap(const std::string& tileMap)
{
    MapFileNames names;
    names.mTileMap = tileMap;
    names.mVisibility = Derived(tileMap, ".vis");
    names.mSeekCoverMap = Derived(tileMap, ".scm");
    names.mRoomMap = Derived(tileMap, ".rmp");
    return names;
}

std::string MapFileNames::Derived(const std::string& tileMap, const char* extension)
{
    // With ".vis", "maps/city.map" becomes "maps/city.vis", while "my.maps/city" has its dot
    // before the slash and becomes "my.maps/city.vis".
    const size_t dot = tileMap.rfind('.');
    const size_t slash = tileMap.find_last_of("/\\");
    // A dot in a folder's name is no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return tileMap + extension;
    return tileMap.substr(0, dot) + extension;
}
