#include "tools/mapmaker/DerivedMaps.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "game/families/BusinessProperties.h"
#include "game/map/MapFileNames.h"
#include "game/play/MapLoader.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/logic/RoomMap.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/map/tiles/TileEngine.h"
#include "tools/mapmaker/CityObjects.h"
#include "tools/mapmaker/WorkFolder.h"

namespace fs = std::filesystem;

namespace
{
const char* const kPart = ".part";

// The generators write beside the final names, so a failed run never leaves a
// half-made file under the name the game reads.
bool Publish(const std::string& part, const std::string& final)
{
    std::error_code error;
    if (!fs::is_regular_file(part, error) || fs::file_size(part, error) == 0)
    {
        std::cerr << "mapmaker: " << final << " was not written\n";
        return false;
    }
    fs::rename(part, final, error);
    if (error)
    {
        std::cerr << "mapmaker: cannot write " << final << ": " << error.message() << "\n";
        return false;
    }
    return true;
}

int LoadAndGenerate(const MapFileNames& names)
{
    MapFileNames parts = names;
    parts.mSeekCoverMap += kPart;
    parts.mRoomMap += kPart;
    std::error_code error;
    // A part left by an earlier run would be loaded instead of generated.
    fs::remove(parts.mSeekCoverMap, error);
    fs::remove(parts.mRoomMap, error);
    fs::remove("rooms.txt", error);

    // The city as a game loads it: its buildings stand only where the
    // business tables name their tiles, and a building's tiles belong to the
    // rooms of the streets around it, so that a walk from one door to another
    // may cross the streets between.
    if (!BusinessProperties::Load(nullptr))
    {
        std::cerr << "mapmaker: the business properties did not load\n";
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    if (!MapLoader::Load(parts))
    {
        BusinessProperties::Clear();
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bool rooms = gRoomMap != nullptr && gRoomMap->IsReady();
    MapLoader::Unload();
    BusinessProperties::Clear();
    if (!rooms || !Publish(parts.mSeekCoverMap, names.mSeekCoverMap) || !Publish(parts.mRoomMap, names.mRoomMap))
        return 1;
    const fs::path dump = fs::path(names.mRoomMap).parent_path() / "rooms.txt";
    fs::rename("rooms.txt", dump, error);
    if (error)
        std::cerr << "mapmaker: no room dump: " << error.message() << "\n";
    std::printf("mapmaker: %s and %s made in %.2f s\n", names.mSeekCoverMap.c_str(), names.mRoomMap.c_str(),
                seconds);
    return 0;
}
} // namespace

int MakeDerivedMaps(int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: mapmaker derive GAMEDIR TILEMAP ACCESSORIES WORKDIR\n";
        return 2;
    }
    const fs::path gameDir = fs::absolute(argv[0]);
    const std::string tileMap = argv[1];
    const std::string accessories = argv[2];
    if (!MapMakerWork::Prepare(gameDir, fs::absolute(argv[3])) || !MapMakerWork::StartRenderer())
        return 1;
    int result = 0;
    {
        CityObjects city(accessories);
        VisibilityMap visibility;
        gVisibilityMap = &visibility;
        result = LoadAndGenerate(MapFileNames::FromTileMap(tileMap));
        gVisibilityMap = nullptr;
    }
    MapMakerWork::StopRenderer();
    return result;
}
