#include "game/core/CustomMaps.h"

#include "engine/core/File.h"
#include "engine/core/FileManager.h"
#include "engine/core/IniFile.h"
#include "game/core/FileCrc.h"

std::vector<CustomMapInfo> gCustomMaps;

namespace
{
// Everything after the last '.' of the tile map's name replaced by the
// extension; empty when the name has no '.'.
std::string DerivedMapFile(const std::string& tileMap, const char* extension)
{
    size_t dot = tileMap.rfind('.');
    if (dot == std::string::npos)
        return std::string();
    return tileMap.substr(0, dot) + extension;
}

bool IsMapIni(const std::string& path)
{
    size_t slash = path.rfind('/');
    return (slash == std::string::npos ? path : path.substr(slash + 1)) == "map.ini";
}
} // namespace

void ReadMapIni()
{
    // A second call rebuilds the list rather than adding to it.
    gCustomMaps.clear();
    std::vector<std::string> files;
    FileManager::GetFileList("Custom/", files, true);
    FileCrc crc;
    crc.BuildTable();
    for (const std::string& path : files)
    {
        // A custom map's settings name its files; a file they leave out is
        // named after the tile map.
        if (!IsMapIni(path))
            continue;
        std::string tileMap, visibility, seekCover, roomMap, setup;
        VX::IniFile* ini = VX::IniFile::Open(path);
        if (ini)
        {
            tileMap = ini->GetValue("Maps", "TileMap", "");
            visibility = ini->GetValue("Maps", "Visibility", "");
            seekCover = ini->GetValue("Maps", "SeekCoverMap", "");
            roomMap = ini->GetValue("Maps", "RoomMap", "");
            setup = ini->GetValue("Logic", "Setup", "data/lua/mapsetup/stdsetup.lua");
            VX::IniFile::Close(ini);
        }
        if (visibility.empty())
            visibility = DerivedMapFile(tileMap, ".vis");
        if (seekCover.empty())
            seekCover = DerivedMapFile(tileMap, ".scm");
        if (roomMap.empty())
            roomMap = DerivedMapFile(tileMap, ".rmp");

        // One checksum over the settings and every file they name; a file
        // that does not open is left out of it.
        uint32_t value = 0xFFFFFFFFu;
        const std::string parts[] = {path, tileMap, visibility, seekCover, roomMap, setup};
        for (const std::string& part : parts)
        {
            if (part.empty())
                continue;
            VX::File* file = VX::OpenFile(part);
            if (!file)
                continue;
            crc.AddFile(file, value, false);
            delete file;
        }
        // Every custom map is listed with its checksum.
        gCustomMaps.push_back({path, value});
    }
}
