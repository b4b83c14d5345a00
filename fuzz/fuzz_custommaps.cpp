// A custom map's settings from outside: a map ini under Custom/ with the files
// it names, listed as the game lists custom maps at every start, and its
// names checked as a start checks them before it reads or writes a map file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/IniFile.h"
#include "game/core/CustomMaps.h"
#include "game/core/MapFilePlace.h"
#include "game/map/MapFileNames.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        FuzzSupport::EnterScratchFolder("fuzz_custommaps");
        // Files the settings may name, a folder and a link among them.
        FuzzSupport::WriteFile("Custom/town/town.rkm", "tiles");
        FuzzSupport::WriteFile("Custom/town/town.vis", "visibility");
        FuzzSupport::WriteFile("data/maps/city/city.rkm", "tiles");
        std::error_code ec;
        std::filesystem::create_symlink("/tmp", "Custom/away", ec);
        return true;
    }();
    (void)ready;
    const std::string ini = "Custom/town/map.ini";
    if (!FuzzSupport::WriteFile(ini, data, size))
        return 0;
    ReadMapIni();
    VX::IniFile* opened = VX::IniFile::Open(ini);
    if (opened == nullptr)
        return 0;
    const MapFileNames files = MapFileNames::FromMapIni(*opened);
    VX::IniFile::Close(opened);
    for (const std::string* name : {&files.mTileMap, &files.mVisibility, &files.mSeekCoverMap, &files.mRoomMap})
    {
        std::string problem;
        MapFilePlace::Readable(*name, ini, problem);
        MapFilePlace::Writable(*name, ini, problem);
    }
    return 0;
}
