// Building floor cost files from outside: loaded, rotated and pasted into the
// city grid, then searched.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/PathFinder.h"
#include "game/map/logic/PathGrid.h"

// Pastes the grid parsed from the input over a uniform 6 by 6 city and runs two path searches
// there, even when the load fails and nothing is pasted.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = FuzzSupport::ScratchFolder("fuzz_floorplan");
    const std::string path = folder + "/input.flr";
    if (!FuzzSupport::WriteFile(path, data, size))
        return 0;

    Map map(6, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            map.SetCost(VX::Vec2i(x, y), 1);
    gMap = &map;
    gPathGrid.BuildFromMap(map);
    // The low two bits give 0 to 3, so a first byte of 7 rotates by 3; an empty input gives 0.
    const int rotation = size > 0 ? data[0] & 3 : 0;
    PathGrid local;
    if (local.LoadFromFile(path, 2, 3, 8, (size > 1 && (data[1] & 1) != 0)))
    {
        local.Rotate(rotation);
        gPathGrid.CopyFrom(local, VX::Vec2i(2, 1));
    }
    PathFinder finder(&gPathGrid);
    std::vector<VX::Vec2f> waypoints;
    finder.FindPath(waypoints, VX::Vec2f(1.0f, 1.0f), VX::Vec2f(28.0f, 28.0f), false, true);
    finder.FindPath(waypoints, VX::Vec2f(17.0f, 12.0f), VX::Vec2f(2.0f, 27.0f), true, false);
    gPathGrid.Clear();
    // map is a local, so gMap must not keep its address after the return.
    gMap = nullptr;
    return 0;
}
