// Seek-cover map files from outside: a file of any size, magic or timestamp is
// either read whole or regenerated over the city.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "game/map/logic/Map.h"
#include "game/map/sight/SeekCoverMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        std::string f =
            (std::filesystem::temp_directory_path() / ("fuzz_scm_" + std::to_string(std::random_device()()))).string();
        std::filesystem::create_directories(f);
        return f;
    }();
    const std::string path = folder + "/input.scm";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    Map map(3, 3);
    Map* saved = gMap;
    gMap = &map;
    SeekCoverMap scm;
    // Small sizes, one of which the input may fit (8 + 128 bytes per tile).
    scm.Allocate(1 + static_cast<int>(size % 3), 1 + static_cast<int>(size / 3 % 3));
    scm.LoadOrGenerate(path.c_str());
    for (int c = 0; c < 8; ++c)
        scm.GetValue(0, 0, c, c);
    gMap = saved;
    return 0;
}
