// The mission graph's share of a world step: one advance of a family's graph
// over eight successors, every one of them asked its guard script first.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/BenchScratch.h"
#include "game/families/Family.h"
#include "game/missions/CoreScriptLibrary.h"
#include "game/missions/EventEngine.h"
#include "game/missions/ScriptManager.h"

namespace
{
const int kCandidates = 8;

// A folder of its own with a graph of a root and eight ways on.
void UseGraphFolder()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    const std::filesystem::path work = BenchSupport::RunScratchFolder("bench_missions");
    std::filesystem::create_directories(work / "data" / "lua" / "bench");
    std::filesystem::current_path(work);
    std::ofstream("data/lua/bench/guard.lua") << "return 'true'\n";
    std::ofstream("data/lua/bench/mission.lua") << "while true do vx.wait() end\n";
    std::ofstream graph("data/lua/bench/graph.ini");
    auto node = [&](const std::string& name) {
        graph << "[" << name << "]\nScript=data/lua/bench/mission.lua\nGuardScript=data/lua/bench/guard.lua\n"
              << "Description=" << name << "\n";
    };
    node("Root");
    for (int i = 0; i < kCandidates; ++i)
        graph << "To" << i << "=Target=Way" << i << ", Weight=" << (i + 1) * 0.25 << ", Locked=false\n";
    for (int i = 0; i < kCandidates; ++i)
        node("Way" + std::to_string(i));
}

// From the root to one of the eight, which starts its mission script. The
// bar is 4 ms, a sixteenth of the 64 ms step.
void BM_AdvanceOverEightGuardedWays(benchmark::State& state)
{
    UseGraphFolder();
    gScriptManager.Init();
    for (auto _ : state)
    {
        state.PauseTiming();
        EventEngine* engine = new EventEngine(&gFamilies[0]);
        engine->Load("data/lua/bench/graph.ini");
        engine->advance();
        state.ResumeTiming();
        engine->advance();
        state.PauseTiming();
        delete engine;
        state.ResumeTiming();
    }
    gScriptManager.Destroy();
    ClearScriptStores();
}
BENCHMARK(BM_AdvanceOverEightGuardedWays)->Unit(benchmark::kMicrosecond);
} // namespace
