// Savegame slots from outside: loaded as a game start loads a slot (header,
// checkpoints, then every state record), into a world prepared for a loaded
// game on a small city, with the camera placed.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "engine/render/RtsCamera.h"
#include "game/core/SaveGameStore.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"

namespace
{
// Under "profiles", as the slots are.
const char* const kFile = "profiles/slot.dat";

struct City
{
    City() : mMap(new Map(8, 6))
    {
        FuzzSupport::EnterScratchFolder("fuzz_savegameslot");
        gMap = mMap.get();
        gRtsCamera = &mCamera;
        g_pWorld = &mWorld;
    }
    // The program-wide pointers must not outlive what they point at.
    ~City()
    {
        g_pWorld = nullptr;
        gRtsCamera = nullptr;
        gMap = nullptr;
    }
    std::unique_ptr<Map> mMap;
    RtsCamera mCamera;
    World mWorld;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    static City city;
    if (!FuzzSupport::WriteFile(kFile, data, size))
        return 0;
    city.mWorld.Init(true, true);
    SaveGameStore store;
    store.Load(kFile);
    city.mWorld.Clear();
    for (Family& family : gFamilies)
        family.Init();
    return 0;
}
