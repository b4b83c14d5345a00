#include "game/core/CustomMaps.h"

#include "engine/core/File.h"
#include "engine/core/FileManager.h"
#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "game/core/FileCrc.h"
#include "game/core/MapFilePlace.h"

#include <set>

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

// The list is built at every start and again when the lobby asks: a file that
// does not read is said the first time only.
void SayOnce(const std::string& line)
{
    static std::set<std::string> said;
    if (said.insert(line).second)
        VX::System::CPrint("%s", line.c_str());
}

// The file opened for reading, or null after a line when it is missing, not a
// regular file, or lies where the map may not read.
VX::File* OpenNamedFile(const std::string& file, const std::string& mapIni)
{
    std::string problem;
    if (file != mapIni && !MapFilePlace::Readable(file, mapIni, problem))
    {
        SayOnce("ReadMapIni(): '" + file + "', named by '" + mapIni + "', is not read: " + problem);
        return nullptr;
    }
    VX::File* opened = VX::OpenFile(file);
    if (opened == nullptr)
        SayOnce("ReadMapIni(): '" + file + (file == mapIni ? "'" : "', named by '" + mapIni + "',") +
                " is missing or not a regular file that can be read");
    return opened;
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
        // A map ini that cannot be read (a FIFO, a device) is no map.
        if (VX::File* probe = OpenNamedFile(path, path))
            delete probe;
        else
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
            VX::File* file = OpenNamedFile(part, path);
            if (!file)
                continue;
            crc.AddFile(file, value, false);
            delete file;
        }
        // Every custom map is listed with its checksum.
        gCustomMaps.push_back({path, value});
    }
}
