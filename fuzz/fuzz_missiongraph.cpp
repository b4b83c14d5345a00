// A family's mission graph from outside: the definition file parsed, the graph
// walked forward and back from its root by its guards' answers, its position
// saved and restored into a second graph of the same file. Guards "g.lua"
// (always yes) and "n.lua" (always no) and the mission script "s.lua" (waits)
// lie in the scratch folder for the inputs to name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "game/sim/Archive.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/missions/EventEngine.h"
#include "game/missions/ScriptManager.h"

namespace
{
const char* const kFile = "graph.ini";

struct Scripts
{
    Scripts()
    {
        FuzzSupport::EnterScratchFolder("fuzz_missiongraph");
        FuzzSupport::WriteFile("g.lua", "return 'true'\n");
        FuzzSupport::WriteFile("n.lua", "return 'false'\n");
        FuzzSupport::WriteFile("s.lua", "while true do vx.wait() end\n");
        g_pWorld = &mWorld;
    }
    ~Scripts() { g_pWorld = nullptr; }
    World mWorld;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384)
        return 0;
    static Scripts scripts;
    if (!FuzzSupport::WriteFile(kFile, std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    gScriptManager.Init();
    gRandomGeneral.Seed(1234);
    for (Family& family : gFamilies)
        family.mBossMode = 2;
    {
        EventEngine engine(&gFamilies[0]);
        engine.Load(kFile);
        for (int i = 0; i < 16 && engine.IsRunning(); ++i)
        {
            if (i % 5 == 4)
                engine.retreat();
            else
                engine.advance();
        }
        Archive out;
        EventEngine::WritePosition(out, &engine);
        const std::vector<uint8_t> bytes = out.GetStoredBytes();
        EventEngine again(&gFamilies[0]);
        again.Load(kFile);
        Archive in(bytes.data(), static_cast<int>(bytes.size()));
        try
        {
            EventEngine::ReadPosition(in, &again);
        }
        catch (const Archive::Error&)
        {
        }
        again.Reset();
        engine.Reset();
    }
    gScriptManager.Destroy();
    for (Family& family : gFamilies)
        family.Init();
    return 0;
}
