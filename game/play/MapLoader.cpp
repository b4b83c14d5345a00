/*
 * Builds a map's run-time data from its files and takes it down again, keeping the results in
 * globals. Each stage of Load feeds on earlier ones: the tile map gives the size, from which the
 * logic map and then the path grid are made, and buildings, seek cover and rooms follow. Only a
 * failed tile map stops the load; the results of the visibility and seek cover stages are not
 * looked at.
 */
#include "game/play/MapLoader.h"

#include "engine/core/ReadLimits.h"
#include "engine/core/System.h"
#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"
#include "game/sim/Archive.h"
#include "game/families/Building.h"
#include "game/map/MapFileNames.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/logic/RoomMap.h"
#include "game/players/SeekCoverMap.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/map/tiles/TileEngine.h"

namespace
{
// A tile's side in world units, as the map's logic lays them.
const float kTileWorldSize = 5.0f;
} // namespace

bool MapLoader::LoadVisibility(const std::string& fileName)
{
    if (gVisibilityMap == nullptr)
        return false;
    if (gVisibilityMap->Load(fileName.c_str()))
        return true;
    VX::System::CPrint("MapLoader::LoadVisibility(): %s did not load", fileName.c_str());
    return false;
}

bool MapLoader::LoadTileMap(const std::string& fileName)
{
    if (gTileEngine == nullptr || gHelperManager == nullptr)
    {
        VX::System::CPrint("MapLoader::LoadTileMap(): no tile engine or helper manager for %s", fileName.c_str());
        return false;
    }
    // A tile map without a closing timestamp, or one that fails to load,
    // leaves 0, never the timestamp of the map loaded before.
    gTileEngine->mTileMapTimestamp = 0;
    Archive ar(fileName, Archive::MODE_LOAD);
    const ReadLimits::Source source(fileName);
    // Both loaders report their own failures.
    if (!gTileEngine->Load(ar))
        return false;
    {
        // The helpers stand on the map the tile map just gave; a tile's
        // width of margin keeps those a map maker set on the very edge.
        const ReadLimits::Ground ground(static_cast<float>(gTileEngine->mWidth) * kTileWorldSize,
                                        static_cast<float>(gTileEngine->mHeight) * kTileWorldSize, kTileWorldSize);
        // Helpers are read from the same archive right behind the tile section, so the two loads
        // cannot change places.
        if (!gHelperManager->Load(ar))
            return false;
    }
    // The timestamp is optional: with fewer than four bytes left it is not read and stays 0.
    if (ar.GetBytesLeft() >= 4)
        gTileEngine->mTileMapTimestamp = ar.ReadInt();
    return true;
}

void MapLoader::BuildMap()
{
    delete gMap;
    // Cleared at once because the return below can leave without a new map, and InitBuildings
    // tests this pointer.
    gMap = nullptr;
    if (gTileEngine == nullptr || gTileEngine->mWidth <= 0 || gTileEngine->mHeight <= 0)
        return;
    gMap = new Map(gTileEngine->mWidth, gTileEngine->mHeight);
    gMap->DetermineCostMap();
    // The order matters: the grid is built from the map after its costs are determined, then
    // refined.
    gPathGrid.BuildFromMap(*gMap);
    gPathGrid.RefineFromTiles();
    for (int y = 0; y < gMap->GetHeight(); ++y)
    {
        for (int x = 0; x < gMap->GetWidth(); ++x)
        {
            const VX::Vec2i tile(x, y);
            // Each tile gets the cost patch of the path cell at its own position, taken after the
            // refinement so that it comes from the finished grid.
            gMap->GetElementTilePos(tile)->mCostPatch =
                gPathGrid.GetCostPatch(WorldToPathCell(gMap->TilePos2DonCoords(tile, false)));
        }
    }
}

void MapLoader::InitBuildings()
{
    if (gMap != nullptr)
        gMap->InitBuildings();
}

bool MapLoader::LoadOrGenerateSeekCover(const std::string& fileName, bool store)
{
    gSeekCoverMap.Allocate();
    return gSeekCoverMap.LoadOrGenerate(fileName.c_str(), store);
}

void MapLoader::LoadOrGenerateRooms(const std::string& fileName, bool store)
{
    delete gRoomMap;
    gRoomMap = new RoomMap();
    gRoomMap->LoadOrGenerate(fileName, store);
}

bool MapLoader::Load(const MapFileNames& files)
{
    LoadVisibility(files.mVisibility);
    // On failure Load returns before BuildMap, so gMap and gRoomMap still hold whatever they held
    // before the call.
    if (!LoadTileMap(files.mTileMap))
    {
        VX::System::CPrint("MapLoader::Load(): %s did not load", files.mTileMap.c_str());
        return false;
    }
    BuildMap();
    InitBuildings();
    LoadOrGenerateSeekCover(files.mSeekCoverMap);
    LoadOrGenerateRooms(files.mRoomMap);
    return true;
}

// Undoes the stages of Load in reverse order, the map last. The tile engine, helpers and
// visibility map are not touched here. Deleting a null pointer does nothing, so the two deletes
// also hold when no map was built.
void MapLoader::Unload()
{
    delete gRoomMap;
    gRoomMap = nullptr;
    gSeekCoverMap.Free();
    Building::DeleteAll();
    gPathGrid.Clear();
    delete gMap;
    gMap = nullptr;
}
