// Seek-cover map files from outside: a file of any size, magic or timestamp is
// either read whole or regenerated over the city.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "game/map/logic/Map.h"
#include "game/players/SeekCoverMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = FuzzSupport::ScratchFolder("fuzz_scm");
    const std::string path = folder + "/input.scm";
    if (!FuzzSupport::WriteFile(path, data, size))
        return 0;

    // A file of a city's shape (8 + 128 bytes per tile) is read over a city of
    // that many tiles, so real files load; any other size over a small city,
    // which the input fits or not.
    int width = 1 + static_cast<int>(size % 3);
    int height = 1 + static_cast<int>(size / 3 % 3);
    if (size > 8 && (size - 8) % 128 == 0 && (size - 8) / 128 <= 1024)
    {
        const int tiles = static_cast<int>((size - 8) / 128);
        for (width = 32; tiles % width != 0; --width)
        {
        }
        height = tiles / width;
    }
    Map map(width, height);
    Map* saved = gMap;
    gMap = &map;
    SeekCoverMap scm;
    scm.Allocate(width, height);
    scm.LoadOrGenerate(path.c_str());
    for (int c = 0; c < 8; ++c)
        scm.GetValue(0, 0, c, c);
    gMap = saved;
    return 0;
}
