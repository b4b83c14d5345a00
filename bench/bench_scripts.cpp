// The script engines' share of a world step, and the price of a new script
// state with every game library against one with the standard libraries only.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchScratch.h"
#include "engine/core/LuaEngine.h"
#include "game/missions/CoreScriptLibrary.h"
#include "game/missions/ScriptManager.h"

namespace
{
// A folder of its own with the scripts the benchmarks run.
void UseScriptFolder()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    const std::filesystem::path work = BenchSupport::RunScratchFolder("bench_scripts");
    std::filesystem::create_directories(work / "data" / "lua" / "bench");
    std::filesystem::current_path(work);
    // A waiting script that does a little each step, as rules and missions do.
    std::ofstream("data/lua/bench/waiting.lua")
        << "local n = 0\nwhile true do\n  n = n + rk.rand() + math.sin(n)\n  vx.wait()\nend\n";
    std::ofstream("data/lua/bench/start.lua") << "local t = rk.gettimestep() rk.definewstag('s' .. t % 4)\n";
    std::ofstream("data/lua/bench/guard.lua") << "return rk.iswstagdefined('s1') or rk.rand() < 2\n";
    std::ofstream("data/lua/bench/empty.lua") << "\n";
    std::ofstream("data/lua/kind5scripts.txt") << "data/lua/bench/start.lua\n";
}

// One world step's script work: 50 scripts waiting are resumed, two scripts
// start and two guard scripts run once. The bar is 3.2 ms, a twentieth of the
// 64 ms step.
void BM_ScriptStepWith50Waiting(benchmark::State& state)
{
    UseScriptFolder();
    gScriptManager.Init();
    for (int i = 0; i < 50; ++i)
        gScriptManager.StartDeterministicScript("data/lua/bench/waiting.lua", {});
    gScriptManager.Update();
    for (auto _ : state)
    {
        gScriptManager.StartDeterministicScript("data/lua/bench/start.lua", {});
        gScriptManager.StartDeterministicScript("data/lua/bench/start.lua", {});
        benchmark::DoNotOptimize(gScriptManager.CallScript("data/lua/bench/guard.lua", {}));
        benchmark::DoNotOptimize(gScriptManager.CallScript("data/lua/bench/guard.lua", {}));
        gScriptManager.Update();
    }
    gScriptManager.Destroy();
    ClearScriptStores();
}
BENCHMARK(BM_ScriptStepWith50Waiting)->Unit(benchmark::kMicrosecond);

// Both kinds of state in one run: the counter "ratio" is the game state's time
// over the bare one's, to stay at 3 or below.
void BM_NewStateWithAllLibraries(benchmark::State& state)
{
    UseScriptFolder();
    LuaEngine bare;
    gScriptManager.Init();
    LuaEngine& full = *gScriptManager.GetDeterministicEngine();
    double bareSeconds = 0.0;
    double fullSeconds = 0.0;
    for (auto _ : state)
    {
        auto a = std::chrono::steady_clock::now();
        bare.KillScript(bare.StartScript("data/lua/bench/empty.lua", {}));
        auto b = std::chrono::steady_clock::now();
        full.KillScript(full.StartScript("data/lua/bench/empty.lua", {}));
        auto c = std::chrono::steady_clock::now();
        bareSeconds += std::chrono::duration<double>(b - a).count();
        fullSeconds += std::chrono::duration<double>(c - b).count();
    }
    state.counters["bare_us"] = benchmark::Counter(bareSeconds * 1e6 / double(state.iterations()));
    state.counters["full_us"] = benchmark::Counter(fullSeconds * 1e6 / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(bareSeconds > 0.0 ? fullSeconds / bareSeconds : 0.0);
    gScriptManager.Destroy();
}
BENCHMARK(BM_NewStateWithAllLibraries)->Unit(benchmark::kMicrosecond);
} // namespace
