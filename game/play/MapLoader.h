#pragma once

#include <string>

struct MapFileNames;

// Loads a city map and what is derived from it, in the order a game start
// takes: the visibility lists, the tile map (tiles, helpers, timestamp), the
// logical map with its navigation grid, the buildings, the seek-cover map and
// the room map. The tile engine, the helper manager and the visibility map
// belong to the caller, which makes them with the rest of a game; the Map and
// the RoomMap are made here (gMap, gRoomMap) and freed by Unload.
class MapLoader
{
public:
    // False when the lists did not load; the game goes on without them.
    static bool LoadVisibility(const std::string& fileName);
    // One archive: TileEngine::Load, HelperManager::Load, then the tile map's
    // timestamp when the file holds one. False when the tiles or the helpers
    // did not load.
    static bool LoadTileMap(const std::string& fileName);
    // gMap for the tile engine's grid, its costs, and gPathGrid built and
    // refined over it, every element holding its tile's patch.
    static void BuildMap();
    static void InitBuildings();
    // Both keep a file whose timestamp matches the loaded tile map and generate
    // (and store) one otherwise.
    // Without store a generated map is kept only in memory.
    static bool LoadOrGenerateSeekCover(const std::string& fileName, bool store = true);
    static void LoadOrGenerateRooms(const std::string& fileName, bool store = true);

    // Every step above in order; false, after a console line, when the tile
    // map could not be loaded (nothing after it is built then).
    static bool Load(const MapFileNames& files);
    // Frees the room map, the cover values, the buildings, the navigation grid
    // and the Map.
    static void Unload();
};
