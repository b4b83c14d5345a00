// Tile map files from outside: the tile section and the helper block after it,
// read the way the game starts a map.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "game/sim/Archive.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Layer definitions of every kind, so both layer readers see the bytes. The
    // helpers read them from the working folder, so the run moves to a scratch
    // folder of its own (the fuzzer is handed absolute paths).
    static const bool ready = [] {
        FuzzSupport::EnterScratchFolder("fuzz_tilemap");
        FuzzSupport::WriteFile(HelperManager::kHelperLayersFile,
                               "[StartingPosition]\nHelperID=0\n[VehicleGraph]\nHelperID=0 1 2\n[TilesBlocked]\n");
        return true;
    }();
    (void)ready;
    if (size > (1u << 24))
        return 0;
    TileEngine engine;
    gTileEngine = &engine;
    {
        HelperManager helpers;
        gHelperManager = &helpers;
        Archive ar(data, static_cast<int>(size));
        if (engine.Load(ar) && helpers.Load(ar))
        {
            // What the game asks of a loaded map.
            for (int y = 0; y < engine.mHeight; ++y)
                for (int x = 0; x < engine.mWidth; ++x)
                    if (Tile* tile = engine.GetTile(VX::Vec2i(x, y)))
                    {
                        tile->GetHeightAt(VX::Vec3f(x * 5.0f + 1.0f, 0.0f, y * 5.0f + 4.0f));
                        float t = 0.0f;
                        tile->IntersectSegment(VX::Vec3f(x * 5.0f, 10.0f, y * 5.0f), VX::Vec3f(0.0f, -1.0f, 0.0f),
                                               &t, 1000000000 + x + y * 1000, 0x40, 0.0f, 100.0f);
                    }
            Archive out;
            engine.Save(out);
            helpers.Store(out);
        }
        gHelperManager = nullptr;
    }
    gTileEngine = nullptr;
    return 0;
}
