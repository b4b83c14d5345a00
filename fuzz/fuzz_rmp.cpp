// Room-map files from outside: loaded over a small city grid.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/logic/RoomMap.h"

// Loads the input from a scratch file against a path grid built over a small map, then asks for
// the path of each room pair. gMap points at a local, so it is cleared before returning.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = FuzzSupport::ScratchFolder("fuzz_rmp");
    const std::string path = folder + "/input.rmp";
    if (!FuzzSupport::WriteFile(path, data, size))
        return 0;

    Map map(6, 5);
    // Sets x 1 to 4 and y 1 to 3, leaving a one-tile rim untouched.
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 5; ++x)
            map.SetCost(VX::Vec2i(x, y), 1);
    gMap = &map;
    gPathGrid.BuildFromMap(map);
    RoomMap rooms;
    rooms.Prepare();
    if (rooms.Load(path))
    {
        for (const auto& pair : rooms.GetPairs())
            rooms.GetRoomPath(pair.first.first, pair.first.second);
    }
    gPathGrid.Clear();
    gMap = nullptr;
    return 0;
}
