// Visibility map files from outside: loaded, walked by the cursor in every
// facing, and used for a building pass over a map of another size.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "game/families/Building.h"
#include "game/map/logic/Map.h"
#include "game/map/sight/VisibilityMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = FuzzSupport::ScratchFolder("fuzz_vis");
    const std::string path = folder + "/input.vis";
    if (!FuzzSupport::WriteFile(path, data, size))
        return 0;

    VisibilityMap vis;
    if (!vis.Load(path.c_str()))
        return 0;
    for (int direction = 0; direction <= 16; ++direction)
        for (int y = 0; y < vis.GetHeight() && y < 4; ++y)
            for (int x = 0; x < vis.GetWidth() && x < 4; ++x)
            {
                vis.BeginQuery(x, y, direction, 12, false, direction == 16);
                while (vis.HasNext())
                    vis.Next();
            }
    Map map(5, 5);
    Building* building = new Building(EBuildingType::NONE, VX::Vec2i(1, 1));
    map.GetElementTilePos(VX::Vec2i(1, 1))->mBuilding = building;
    vis.ComputeAllBuildings(&map);
    Building::DeleteAll();
    return 0;
}
