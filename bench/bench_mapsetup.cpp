// The sample city's set-up script, with its purchases and activations, on a
// started game of four families; and the price of a character query from a
// script against a bare C function of the same shape.
// Budgets: the set-up under 2 steps' time (2 x 64 ms = 128 ms); 10,000
// character.getposition calls at most 3 times as long as 10,000 calls of a
// function that returns two numbers, measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/BenchGameFolder.h"
#include "engine/core/IniFile.h"
#include "engine/core/ScriptApi.h"
#include "game/characters/Character.h"
#include "game/core/MapIniFile.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "game/play/Game.h"
#include "game/families/Building.h"
#include "game/families/BusinessProperties.h"
#include "game/families/Family.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/missions/ScriptManager.h"

namespace
{
void WriteFile(const std::string& name, const std::string& text)
{
    std::ofstream(name, std::ios::binary) << text;
}

std::string ReadFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const char* const kSetup = "data/lua/mapsetup/stdsetup.lua";
const double kSetupBudgetMs = 2 * 64.0;
const double kQueryBudgetRatio = 3.0;

bool PrepareGameCopy()
{
    static bool prepared = false;
    if (prepared)
        return true;
    if (!BenchSupport::StartNullRendererInGameCopy("bench_mapsetup"))
        return false;
    // The city's own settings, but a start that leaves the families to the
    // timed call.
    WriteFile("data/lua/bench_nosetup.lua", "\n");
    std::string ini = ReadFile("data/maps/samplecity/samplecity.ini");
    const std::string key = "Setup=data/lua/mapsetup/stdsetup.lua";
    const size_t at = ini.find(key);
    if (at == std::string::npos)
        return false;
    ini.replace(at, key.size(), "Setup=data/lua/bench_nosetup.lua");
    WriteFile("bench_mapsetup.ini", ini + "\n[AIPlayers]\nDisabled=1\n");
    // The city's buildings get their businesses, the safehouses among them,
    // as the launcher loads them.
    if (!BusinessProperties::Load(nullptr))
        return false;
    prepared = true;
    return true;
}

// A started game of four families without their start units.
class StartedCity
{
public:
    StartedCity()
    {
        gTileObjectCatalog = new TileObjectCatalog();
        gMapIniFile = VX::IniFile::Open("bench_mapsetup.ini");
        g_pWorld = new World();
        mGame = new Game();
    }
    ~StartedCity()
    {
        delete mGame;
        delete g_pWorld;
        g_pWorld = nullptr;
        VX::IniFile::Close(gMapIniFile);
        gMapIniFile = nullptr;
        gTileObjectCatalog->Free();
        delete gTileObjectCatalog;
        gTileObjectCatalog = nullptr;
    }
    void Start()
    {
        g_pWorld->GetPlayerSetups() = {PlayerSetup("Boss", 5, false, 0, -1, 0), PlayerSetup("Two", 5, true, 3, -1, 1),
                                       PlayerSetup("Three", 5, true, 3, -1, 2), PlayerSetup("Four", 5, true, 3, -1, 3)};
        mGame->StartGame();
    }
    void Stop() { mGame->StopGame(); }

private:
    Game* mGame;
};

int OwnedSafehouses()
{
    int owned = 0;
    for (int f = 0; f < 4; ++f)
        owned += gFamilies[f].GetNumOwnedBuildings();
    return owned;
}

void BM_SetupScriptOnTheSampleCity(benchmark::State& state)
{
    if (!PrepareGameCopy())
    {
        state.SkipWithError("the game copy could not be prepared");
        return;
    }
    StartedCity city;
    int owned = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        city.Start();
        state.ResumeTiming();
        benchmark::DoNotOptimize(gScriptManager.CallScript(kSetup, {}));
        state.PauseTiming();
        owned = OwnedSafehouses();
        city.Stop();
        state.ResumeTiming();
    }
    if (owned != 4)
        state.SkipWithError(("the set-up did not give every family a safehouse: " + std::to_string(owned)).c_str());
    state.counters["budget_ms"] = kSetupBudgetMs;
}
BENCHMARK(BM_SetupScriptOnTheSampleCity)->Unit(benchmark::kMillisecond)->Iterations(5);

int BarePair(lua_State* state)
{
    ScriptApi::PushNumber(state, 1.5);
    ScriptApi::PushNumber(state, 2.5);
    return 2;
}

void RegisterBare(lua_State* state)
{
    static const ScriptFunctionEntry kBare[] = {{"pair", BarePair}, {nullptr, nullptr}};
    ScriptApi::RegisterLibrary(state, "bench", kBare);
}

double TimedCall(const char* file)
{
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(gScriptManager.CallScript(file, {}, RegisterBare));
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_GetPositionAgainstABareFunction(benchmark::State& state)
{
    if (!PrepareGameCopy())
    {
        state.SkipWithError("the game copy could not be prepared");
        return;
    }
    StartedCity city;
    city.Start();
    gScriptManager.CallScript(kSetup, {});
    const Character* capo = gFamilies[0].GetCapo();
    if (capo == nullptr)
    {
        state.SkipWithError("no capo to ask");
        city.Stop();
        return;
    }
    const std::string id = std::to_string(0x40000000 | capo->GetID());
    // The same loop around each call; the instruction guard allows it.
    WriteFile("data/lua/bench_query.lua",
                           "local c = rk.stringtouserdata('" + id +
                               "')\nlocal s = 0\nfor i = 1, 10000 do local x, y = character.getposition(c) s = s + x end\n"
                               "return s\n");
    WriteFile("data/lua/bench_bare.lua",
                           "local s = 0\nfor i = 1, 10000 do local x, y = bench.pair() s = s + x end\nreturn s\n");
    double query = 0.0;
    double bare = 0.0;
    for (auto _ : state)
    {
        query += TimedCall("data/lua/bench_query.lua");
        bare += TimedCall("data/lua/bench_bare.lua");
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["getposition_ms"] = query / runs;
    state.counters["bare_ms"] = bare / runs;
    state.counters["ratio"] = bare > 0.0 ? query / bare : 0.0;
    state.counters["budget_ratio"] = kQueryBudgetRatio;
    city.Stop();
}
BENCHMARK(BM_GetPositionAgainstABareFunction)->Unit(benchmark::kMillisecond)->Iterations(20);
} // namespace
