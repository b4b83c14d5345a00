// Building cost-map files from outside: read plain and mirrored, then scanned
// into a floor plan.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "game/map/logic/BuildingFloorPlan.h"
#include "game/map/logic/Map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        std::string f = (std::filesystem::temp_directory_path() /
                         ("fuzz_costmap_" + std::to_string(std::random_device()())))
                            .string();
        std::filesystem::create_directories(f);
        return f;
    }();
    const std::string path = folder + "/input.cmp";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    for (bool mirror : {false, true})
    {
        Map* local = new Map(16, 24);
        local->LoadCostMap(path.c_str(), true, mirror);
        Map front(16, 8);
        front.LoadCostMap(path.c_str(), true, mirror);
        local->CopyMapTo(&front, 16);
        BuildingFloorPlan plan(local, VX::Vec2i(1, 1), mirror);
    }
    return 0;
}
