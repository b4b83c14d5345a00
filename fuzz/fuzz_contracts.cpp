// A map's telephone contracts from outside: the list and one kind of offer,
// parsed as a game start parses them, then the offers drawn for a few seconds
// of world steps in a world of two families. The input is the list, then a
// line "%%", then the file "node.ini" that the list may name. The guard
// "g.lua" (always yes) and the scripts "s.lua" (waits) lie in the scratch
// folder for the inputs to name.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/missions/InternationalConnectionsManager.h"
#include "game/missions/ScriptManager.h"

namespace
{
struct City
{
    City() : mMap(new Map(8, 6))
    {
        FuzzSupport::EnterScratchFolder("fuzz_contracts");
        FuzzSupport::WriteFile("g.lua", "return 'true'\n");
        FuzzSupport::WriteFile("s.lua", "while true do vx.wait() end\n");
        gMap = mMap.get();
        g_pWorld = &mWorld;
        mWorld.GetPlayerSetups().push_back(PlayerSetup("me", 5, false, 0, 0, 0));
        mWorld.GetPlayerSetups().push_back(PlayerSetup("rival", 5, false, 0, 1, 1));
    }
    ~City()
    {
        g_pWorld = nullptr;
        gMap = nullptr;
    }
    std::unique_ptr<Map> mMap;
    World mWorld;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384)
        return 0;
    static City city;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find("\n%%\n");
    const std::string list = input.substr(0, split);
    const std::string node = split == std::string::npos ? std::string() : input.substr(split + 4);
    if (!FuzzSupport::WriteFile("list.ini", list) || !FuzzSupport::WriteFile("node.ini", node))
        return 0;
    gScriptManager.Init();
    gRandomGeneral.Seed(99);
    {
        InternationalConnectionsManager manager;
        if (manager.Parse("list.ini"))
        {
            for (int step = 0; step < 64; ++step)
            {
                gGameTime.SetStep(step * 10);
                manager.Update();
            }
        }
        manager.Clear();
    }
    gScriptManager.Destroy();
    gGameTime.SetStep(0);
    return 0;
}
