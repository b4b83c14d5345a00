// Building cost-map files from outside: read plain and mirrored, then scanned
// into a floor plan.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "game/map/logic/BuildingFloorPlan.h"
#include "game/map/logic/Map.h"

// Writes the bytes to one scratch file, because the loader takes a path, and builds fresh maps for
// both mirror settings so neither pass sees the other's cells.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = FuzzSupport::ScratchFolder("fuzz_costmap");
    const std::string path = folder + "/input.cmp";
    if (!FuzzSupport::WriteFile(path, data, size))
        return 0;

    for (bool mirror : {false, true})
    {
        Map* local = new Map(16, 24);
        local->LoadCostMap(path.c_str(), true, mirror);
        Map front(16, 8);
        front.LoadCostMap(path.c_str(), true, mirror);
        // Offset 16 plus the 8 of front's second dimension comes to 24, the second dimension of
        // local.
        local->CopyMapTo(&front, 16);
        BuildingFloorPlan plan(local, VX::Vec2i(1, 1), mirror);
    }
    return 0;
}
